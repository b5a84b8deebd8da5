/*
 * Drives the account list, its add form and its leave sheet on the fixture's navigation stack, and
 * tries a device cell on its own. Opening the list turns the configured test accounts into rows of
 * the account database, and the tests compare the setting, the screen's array, the table and the
 * database with one another. Each account has its own table section, so IndexPath::forRow(0, 1)
 * means the second account, and sections move up after a deletion. A row or setting that should
 * affect loading has to be in place before the screen loads.
 */
#include "AccountFlowFixture.h"

#include "login/TOAccountManagerFooterView.h"
#include "login/TOAccountManagerTableViewCell.h"
#include "login/TOAccountManagerViewController.h"
#include "login/TOAddNewAccountViewController.h"
#include "login/TOAuthorizationDeviceCell.h"
#include "platform/foundation/Config.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBAccountDataModel.h"

using accountflow::AccountFlowTest;
using accountflow::ScreensIntegration;

namespace {

class Accounts : public AccountFlowTest {
protected:
    // push() settles before returning, so callers can read the loaded accounts at once.
    TOAccountManagerViewController* open()
    {
        auto* screen = new TOAccountManagerViewController;
        push(screen);
        return screen;
    }

    // Keeps the screen's order, so comparing the result checks the order as well as the ids.
    static QStringList uids(const TOAccountManagerViewController* screen)
    {
        QStringList ids;
        for (const TOAccountModel& account : screen->accountManagerArray())
            ids << account.uid;
        return ids;
    }
    // Reads the database and not the screen's array, which lets a test see when the two differ.
    static bool stored(const QString& uid)
    {
        return !TOSQDBAccountDataModel::sharedInstance().queryDataFromDataBaseWithAccountUid(QString(), uid).isEmpty();
    }
    // The button is the bar item's custom view. The cast gives null for any other kind of widget,
    // so the result is checked before it is used.
    static Button* editButton(TOAccountManagerViewController* screen)
    {
        return qobject_cast<Button*>(screen->navigationItem()->rightBarButtonItem()->customView());
    }
};

}  // namespace

TEST_F(Accounts, ListsTheConfiguredTestAccountsAndStoresThem)
{
    TOAccountManagerViewController* screen = open();
    EXPECT_EQ(screen->title(), QStringLiteral("账号管理"));
    EXPECT_EQ(uids(screen), (QStringList{"1", "2", "3"}));
    TableView* table = screen->tableView();
    EXPECT_EQ(table->numberOfSections(), 3);
    // Only the first section has a header gap; the ones below it follow without any.
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(table, 0), 10);
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(table, 1), 0);
    const TOAccountModel first = screen->accountManagerArray().first();
    EXPECT_EQ(first.nickName, QStringLiteral("账户580"));
    EXPECT_EQ(first.account, QStringLiteral("580"));
    for (const char* uid : {"1", "2", "3"})
        EXPECT_TRUE(stored(QString::fromLatin1(uid))) << uid;
    // The stored password is the MD5 text, never the plain one.
    const auto rows = TOSQDBAccountDataModel::sharedInstance().queryDataFromDataBaseWithAccountUid(QString(), "1");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().password, QStringLiteral("068a6244501dafa23f2429879f9d583f"));
    auto* cell = dynamic_cast<TOAccountManagerTableViewCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 1)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nickNameLabel()->text(), QStringLiteral("账户914"));
    EXPECT_EQ(cell->idLabel()->text(), QStringLiteral("2"));
    // isVisibleTo() asks whether the mark would show if the cell were shown, so the answer does
    // not depend on the window's state.
    EXPECT_FALSE(cell->currentChooseImgView()->isVisibleTo(cell));
    testsupport::screenshot(QStringLiteral("login_accounts"));
}

// Proves that nothing else happens by taking the server's request record and the visible messages
// before the tap and comparing them afterwards.
TEST_F(Accounts, TappingARowOnlySelectsIt)
{
    TOAccountManagerViewController* screen = open();
    TableView* table = screen->tableView();
    const IndexPath second = IndexPath::forRow(0, 1);
    const QJsonValue requestsBefore = s_server->control("GET", "requests").toObject().value("requests");
    const QStringList shown = messages();

    table->tapRow(second);
    testsupport::settle();
    // Gives a request or message that starts late time to appear before the comparisons.
    testsupport::pump(300);

    EXPECT_TRUE(table->indexPathForSelectedRow() == second);
    ASSERT_TRUE(table->cellForRowAtIndexPath(second));
    EXPECT_TRUE(table->cellForRowAtIndexPath(second)->isSelected());
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(uids(screen), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(messages(), shown);
    EXPECT_EQ(s_server->control("GET", "requests").toObject().value("requests"), requestsBefore);
    EXPECT_EQ(ScreensIntegration::loginPages, 0);
    testsupport::screenshot(QStringLiteral("login_accounts_row_tapped"));
}

TEST_F(Accounts, RealAccountUnderATestIdIsNotOverwritten)
{
    // Stored before the screen opens, so loading meets an existing row under the id "2" of a test
    // account.
    TOSQDBAccountDataModel::sharedInstance().upDataToDataBaseWithDic(
        {{"id", "2"}, {"account", "realuser"}, {"nickName", "真实用户"}, {"password", "stored-hash"}});
    TOAccountManagerViewController* screen = open();
    const auto rows = TOSQDBAccountDataModel::sharedInstance().queryDataFromDataBaseWithAccountUid(QString(), "2");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().account, QStringLiteral("realuser"));
    EXPECT_EQ(rows.first().nickName, QStringLiteral("真实用户"));
    EXPECT_EQ(rows.first().password, QStringLiteral("stored-hash"));
    // The list must show the stored name too, not the configured "账户914" of that id.
    EXPECT_EQ(screen->accountManagerArray().at(1).nickName, QStringLiteral("真实用户"));
}

TEST_F(Accounts, SettingDecidesTheTestAccounts)
{
    struct Case {
        QVariant setting;
        QStringList ids;
    };
    // A usable entry has five parts separated by "|", the first being the id. In the last case
    // "8|missing fields" has only two parts and "|x|y|z|w" has no id, so both are dropped and only
    // "9" remains. An empty list gives no accounts at all.
    const Case cases[] = {
        {QStringList{}, {}},
        {QStringList{"7|a7|hash|girl|七"}, {"7"}},
        {QStringList{"8|missing fields", "|x|y|z|w", "9|a9|h|girl|九"}, {"9"}},
    };
    for (const Case& c : cases) {
        Config::setOverride(QStringLiteral("accountManager/testAccounts"), c.setting);
        // The screen is never pushed: loadTestData() is called directly, with a new screen for
        // each setting.
        TOAccountManagerViewController screen;
        screen.loadTestData();
        QStringList ids;
        for (const QVariant& account : screen.testDataArray())
            ids << account.toMap().value("id").toString();
        EXPECT_EQ(ids, c.ids);
    }
    // The override is shared by all tests in the process. Left in place, the last case would give
    // later tests account "9" instead of the expected three.
    Config::clearOverrides();
}

TEST_F(Accounts, EditModeAndDeletion)
{
    TOAccountManagerViewController* screen = open();
    ASSERT_TRUE(editButton(screen));
    EXPECT_EQ(editButton(screen)->currentTitle(), QStringLiteral("编辑"));
    editButton(screen)->tap();
    testsupport::settle();
    EXPECT_TRUE(screen->isEditing());
    EXPECT_TRUE(screen->tableView()->isEditing());
    EXPECT_EQ(editButton(screen)->currentTitle(), QStringLiteral("完成"));
    testsupport::screenshot(QStringLiteral("login_accounts_editing"));

    // Calls the table's commit handler directly, as a confirmed delete would. Section 1 is account
    // "2" here.
    screen->tableViewCommitEditingStyle(screen->tableView(), TableViewCellEditingStyle::Delete, IndexPath::forRow(0, 1));
    EXPECT_TRUE(waitForMessage(QStringLiteral("删除成功")));
    EXPECT_EQ(uids(screen), (QStringList{"1", "3"}));
    EXPECT_FALSE(stored("2"));
    EXPECT_EQ(screen->tableView()->numberOfSections(), 2);

    // The store's delete succeeds also when no row matched: an account already gone from the
    // store leaves the list as well.
    clearMessages();
    TOSQDBAccountDataModel::sharedInstance().deleteDataFromDataBaseWithUid("3");
    ASSERT_FALSE(stored("3"));
    // Section 1 is account "3" now, because the list has shrunk to "1" and "3".
    screen->tableViewCommitEditingStyle(screen->tableView(), TableViewCellEditingStyle::Delete, IndexPath::forRow(0, 1));
    EXPECT_TRUE(waitForMessage(QStringLiteral("删除成功")));
    EXPECT_FALSE(messages().contains(QStringLiteral("删除失败")));
    EXPECT_EQ(uids(screen), (QStringList{"1"}));
    EXPECT_EQ(screen->tableView()->numberOfSections(), 1);
    // One account is left, so 7 and -1 are both out of range and must be refused without touching
    // the list.
    EXPECT_FALSE(screen->deleteAccountInSection(7));
    EXPECT_FALSE(screen->deleteAccountInSection(-1));

    editButton(screen)->tap();
    testsupport::settle();
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(editButton(screen)->currentTitle(), QStringLiteral("编辑"));
}

TEST_F(Accounts, AddFormAndLeavingTheAccount)
{
    TOAccountManagerViewController* screen = open();
    screen->accountManagerFooterView()->tapAccountManagerBtn()->tap();
    testsupport::settle();
    auto* form = dynamic_cast<TOAddNewAccountViewController*>(navigation->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), QStringLiteral("添加账号"));
    EXPECT_EQ(form->accountTF()->placeholder(), QStringLiteral("账号"));
    EXPECT_TRUE(form->pwdTF()->isSecureTextEntry());
    testsupport::screenshot(QStringLiteral("login_accounts_add"));
    navigation->popViewController(false);
    testsupport::settle();

    // The leave sheet is tested with a signed-in user, so that there is a "userInfo" entry which
    // cancelling keeps and confirming removes.
    ASSERT_EQ(signIn(QStringLiteral("13800000001"))->result, 1);
    screen->accountManagerFooterView()->exitCurrentAccountBtn()->tap();
    testsupport::settle();
    ASSERT_TRUE(testsupport::findByText(QStringLiteral("退出后，你将不再收到来自Brisel的消息")));
    testsupport::screenshot(QStringLiteral("login_accounts_leave_sheet"));
    testsupport::tap(testsupport::findByText(QStringLiteral("取消")));
    testsupport::settle();
    EXPECT_EQ(ScreensIntegration::loginPages, 0);
    EXPECT_TRUE(UserDefaults::standard().contains(QStringLiteral("userInfo")));

    screen->accountManagerFooterView()->exitCurrentAccountBtn()->tap();
    testsupport::settle();
    testsupport::tap(testsupport::findByText(QStringLiteral("确定")));
    // The fixture's integration counts each switch to the login page. Logging out may finish after
    // the tap returns, so the count is waited for.
    EXPECT_TRUE(testsupport::waitUntil([] { return ScreensIntegration::loginPages == 1; }));
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("userInfo")));
}

TEST(AuthorizationDeviceCell, FillsFromANonEmptyDictionary)
{
    TOAuthorizationDeviceCell cell;
    cell.setDataDict({{"name", "iPhone"}, {"type", "手机"}});
    EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("iPhone"));
    EXPECT_EQ(cell.typeLabel()->text(), QStringLiteral("手机"));
    // An empty dictionary replaces the stored one but leaves the labels alone, so "iPhone" stays
    // visible.
    cell.setDataDict({});
    EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("iPhone"));
    EXPECT_TRUE(cell.dataDict().isEmpty());
    // This dictionary is not empty, so the labels are filled again. It has no "type", and the
    // earlier "手机" must give way to empty text.
    cell.setDataDict({{"name", QVariantList{1}}, {"other", 2}});
    EXPECT_EQ(cell.typeLabel()->text(), QString());
}
