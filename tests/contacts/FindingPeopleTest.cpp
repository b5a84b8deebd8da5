// Finding people against the local server, signed in as demo01 (10001, friends 10002 "小李",
// 10003, 10006; 10004 blacklisted): the friend picker, the phone search, the add-friend
// menus, the phone address book with SMS invitations, the colleague page with its settings
// and remark editor, and friend categories.
#include "NavigationStack.h"
#include "ServerSuite.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOTabBarController.h"
#include "chat/TOChatFileTableViewCell.h"
#include "chat/TOChatToolManager.h"
#include "contacts/AddContactVc.h"
#include "contacts/TOAddPeopleViewController.h"
#include "contacts/TOChooseFriendsViewController.h"
#include "contacts/TOContactTableViewCell.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOContactsNewFriendTableViewCell.h"
#include "contacts/TOContactsNewFriendViewController.h"
#include "contacts/TOCreatFriendGroupViewController.h"
#include "contacts/TODetailInfoSetViewController.h"
#include "contacts/TODetailViewController.h"
#include "contacts/TOFriendsInfoModel.h"
#include "contacts/TONoteViewController.h"
#include "contacts/TOOtherTableViewCell.h"
#include "contacts/TOPhoneContactsDetailViewController.h"
#include "contacts/TOSearchPeopleViewController.h"
#include "contacts/TOSearchView.h"
#include "contacts/TODetailInfoTableViewCell.h"
#include "contacts/TOStarDetailInfoViewController.h"
#include "discover/VideoPreviewView.h"
#include "groups/TOGroupTableViewCell.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/media/CaptureSession.h"
#include "platform/sdk/MessageComposeViewController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "redpackets/TONewTransferViewController.h"
#include "redpackets/TOSendSingleRedPacketViewController.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Builds a friend record in memory; nothing is stored until a test passes it to the contacts
// store. The picture address contains the id, so each person gets a different one: id "3" gives a
// name ending in a3.png.
std::shared_ptr<TOContactsModel> pickerPerson(const QString& id, const QString& nick, const QString& black = QStringLiteral("0"))
{
    auto p = std::make_shared<TOContactsModel>();
    p->contactId = id;
    p->nickName = nick;
    p->headUrl = QStringLiteral("http://127.0.0.1:1/a%1.png").arg(id);
    // The flag is text, not a bool: "0", the default, marks an ordinary friend and "1" a
    // blacklisted one.
    p->isBlack = black;
    return p;
}

// Fixture for the tests that need the server. Each of them starts from a reset server with demo01
// already signed in, so users, referrals and categories made by one test are not seen by the next.
class FindingPeople : public ServerSuite {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper leaves just that helper, so the wrapper is needed to
        // stop SetUp as well. The reset comes before the sign-in, which must happen against the
        // fresh server state.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        const auto outcome = signIn(QStringLiteral("13800000001"));
        // The null test comes first, so a sign-in that gives no outcome fails the assertion
        // instead of being dereferenced.
        ASSERT_TRUE(outcome && outcome->result == 1);
    }

    NavigationController* show(ViewController* root) { return showInNavigation(root); }

    // Asks the server anew on each call, so it can be polled inside waitUntil. It is static so
    // that lambdas which capture nothing can call it too.
    static QJsonObject serverState() { return s_server->control("GET", "state").toObject(); }

    // Creates a user directly on the server, past the app, and returns the id it was given, or 0
    // if the answer carries no id.
    qint64 addUser(const QJsonObject& fields)
    {
        return s_server->control("POST", "users", fields).toObject().value(QStringLiteral("id")).toInteger();
    }

    // The search screen presented from a root, as the add-friend entries present it.
    TOSearchPeopleViewController* presentSearch(ViewController* from)
    {
        auto* search = new TOSearchPeopleViewController;
        // The search screen is wrapped in a navigation controller of its own, and that wrapper is
        // what gets presented. A caller looking at presentedViewController therefore finds the
        // wrapper, with the search as its top screen.
        from->presentViewController(new NavigationController(search), false);
        settle();
        return search;
    }
};

// ---- Friend picker ----

TEST_F(FindingPeople, PickerListsFriendsUnderLettersHashFirstWithoutBlacklisted)
{
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    // The picker reads its friends from this shared store, so friends left in it would add rows
    // and letters to the counts below.
    store.deleteDataBase();
    // The names cover lower and upper case, a leading digit, a leading symbol and one blacklisted
    // person, saved in an order that is not alphabetical, so the sorting must come from the
    // picker.
    for (const auto& p : {pickerPerson("1", "bob"), pickerPerson("2", "9lives"), pickerPerson("3", "alice"),
                          pickerPerson("4", "blocked", QStringLiteral("1")), pickerPerson("5", "Anna"), pickerPerson("6", "#tag")})
        store.upDataToDataBaseWithContactsModel(*p);
    auto* root = new BaseViewController;
    NavigationController* navigation = show(root);
    auto* picker = new TOChooseFriendsViewController;
    navigation->pushViewController(picker, false);
    settle();
    EXPECT_EQ(picker->title(), AppLocalizedString(QStringLiteral("选择好友")));
    // "9lives" and "#tag" share "#", "alice" and "Anna" share "A" whatever their case, and "bob"
    // stands under "B". "#" comes before the letters.
    EXPECT_EQ(picker->contactsArray(), (QStringList{"#", "A", "B"}));
    ASSERT_EQ(picker->tableView()->numberOfSections(), 3);
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(1), 2) << "the blacklisted friend is left out";
    screenshot(QStringLiteral("contacts_choose_friends"));

    // Friends added later are not shown until the picker is opened again.
    store.upDataToDataBaseWithContactsModel(*pickerPerson("7", "carl"));
    // Gives a refresh the chance to run before the check. If the open picker followed the store,
    // "carl" would now add a "C".
    settle();
    EXPECT_EQ(picker->contactsArray(), (QStringList{"#", "A", "B"}));

    // No friends: an empty table under the title.
    navigation->popViewController(false);
    // The store is emptied before the next picker is created, because a picker keeps the list it
    // has read. A new object is used for the same reason.
    store.deleteDataBase();
    auto* empty = new TOChooseFriendsViewController;
    navigation->pushViewController(empty, false);
    settle();
    EXPECT_EQ(empty->tableView()->numberOfSections(), 0);
    screenshot(QStringLiteral("contacts_choose_friends_empty"));
}

TEST_F(FindingPeople, PickerHandsBackOneNameCardOrOpensTheMoneyScreens)
{
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    store.deleteDataBase();
    store.upDataToDataBaseWithContactsModel(*pickerPerson("10002", "小李"));
    auto noPicture = pickerPerson("10003", "Zed");
    // A null picture address must still appear in the card, under its key. The comparison below
    // accepts it because a null QString equals an empty one.
    noPicture->headUrl = QString();
    store.upDataToDataBaseWithContactsModel(*noPicture);
    auto* root = new BaseViewController;
    NavigationController* navigation = show(root);

    // Name-card mode, opened by the chat's name-card tool: one friend, once; the picker leaves.
    QList<QVariantMap> cards;
    // The callback appends to a list instead of setting a flag, so a card delivered twice would be
    // noticed.
    TOChatToolManager::sendNameCardWithController(root, [&](const QVariantMap& card) { cards.append(card); });
    settle();
    auto* picker = dynamic_cast<TOChooseFriendsViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    // The section is looked up by its letter, not fixed, because its position depends on which
    // other letters are in the list.
    const IndexPath zed = IndexPath::forRow(0, int(picker->contactsArray().indexOf(QStringLiteral("Z"))));
    picker->tableView()->tapRow(zed);
    // The second tap comes before the event loop has run, while the picker is still there. It must
    // not deliver a second card or pop another screen.
    picker->tableView()->tapRow(zed);
    settle();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first(), (QVariantMap{{"nickName", "Zed"}, {"contactId", "10003"}, {"headUrl", ""}}));
    EXPECT_EQ(navigation->topViewController(), root);

    // Transfer and red-packet modes open their screens with the friend's id, the picker beneath.
    struct Mode {
        // One money mode: the view tag that selects it, and a function that reads the friend's id
        // from the screen it opened.
        QString tag;
        std::function<QString(ViewController*)> openedId;
    };
    const QList<Mode> modes{
        {QStringLiteral("转账"), [](ViewController* c) {
             // A screen of another class, or one not marked as pushed, gives a null string. That
             // never equals "10002", so a wrong screen fails the comparison below without being
             // dereferenced.
             auto* s = dynamic_cast<TONewTransferViewController*>(c);
             return s && s->pushVC() ? s->preaToId() : QString();
         }},
        {QStringLiteral("红包"), [](ViewController* c) {
             auto* s = dynamic_cast<TOSendSingleRedPacketViewController*>(c);
             return s && s->pushVC() ? s->preaToId() : QString();
         }},
    };
    for (const Mode& mode : modes) {
        auto* moneyPicker = new TOChooseFriendsViewController;
        // The tag is set before the push, so the mode is known by the time the picker is loaded
        // and tapped.
        moneyPicker->setViewTag(mode.tag);
        navigation->pushViewController(moneyPicker, false);
        settle();
        // "小李" is listed under "X".
        const int section = int(moneyPicker->contactsArray().indexOf(QStringLiteral("X")));
        // indexOf gives -1 when the letter is missing; the test stops here instead of tapping a
        // section that does not exist.
        ASSERT_GE(section, 0);
        moneyPicker->tableView()->tapRow(IndexPath::forRow(0, section));
        settle();
        EXPECT_EQ(mode.openedId(navigation->topViewController()), QStringLiteral("10002")) << mode.tag.toStdString();
        const auto stack = navigation->viewControllers();
        // The stack is root, picker, money screen, so with size 3 index 1 is the picker. value()
        // returns null for an index out of range, which makes a short stack a plain failure.
        EXPECT_EQ(stack.value(stack.size() - 2), moneyPicker) << mode.tag.toStdString();
        screenshot(mode.tag == QStringLiteral("转账") ? QStringLiteral("contacts_choose_friends_transfer")
                                                       : QStringLiteral("contacts_choose_friends_red_packet"));
        // Removes both the money screen and the picker, so the next mode starts again with the
        // root alone.
        navigation->popToRootViewController(false);
        settle();
    }
}

// ---- User search by phone ----

TEST_F(FindingPeople, SearchFindsWholeNumbersOnlyAndHighlightsTheTypedText)
{
    addUser({{"account", "findme"}, {"name", "找到我"}, {"mobile", "13912345678"}});
    // searchMobile "0" hides this user from the phone search. The number shares its first seven
    // digits with the other user's, so a prefix search would have two candidates.
    addUser({{"account", "hidden"}, {"name", "隐身"}, {"mobile", "13912340000"}, {"searchMobile", "0"}});
    auto* root = new BaseViewController;
    show(root);
    TOSearchPeopleViewController* search = presentSearch(root);
    TextField* field = search->searchView()->searchTextFiled();
    // The result table stays hidden as long as nothing has been typed.
    EXPECT_TRUE(search->mainTable()->isHidden());
    EXPECT_EQ(field->placeholder(), AppLocalizedString(QStringLiteral("搜索手机号")));
    screenshot(QStringLiteral("contacts_search_people_empty"));

    // Digit by digit: part of a number lists nobody, the whole number one user.
    tap(field);
    // Ten of the eleven digits are typed one at a time, with the event loop run between them, so
    // that each keystroke is handled on its own as with a real user.
    for (const QChar digit : QStringLiteral("1391234567")) {
        typeText(QString(digit));
        pump(30);
    }
    settle();
    // A condition that never holds turns waitUntil into a fixed delay. It is needed before
    // checking that something did not happen, because a late reply could otherwise arrive after
    // the check.
    waitUntil([&] { return false; }, 300);
    EXPECT_TRUE(search->userInfoArray().isEmpty());
    // The table is shown because text has been typed, even though the result is empty.
    EXPECT_FALSE(search->mainTable()->isHidden());
    typeText(QStringLiteral("8"));
    // The eighth digit of the last block completes 13912345678, and the reply comes
    // asynchronously, so the result is waited for and not read at once.
    ASSERT_TRUE(waitUntil([&] { return search->userInfoArray().size() == 1; }));
    settle();
    auto* row = dynamic_cast<TOContactTableViewCell*>(search->mainTable()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLable()->text(), QStringLiteral("找到我"));
    EXPECT_EQ(row->phoneNumber()->text(), QStringLiteral("13912345678"));
    screenshot(QStringLiteral("contacts_search_people_found"));

    // A user who hides his number is not found.
    search->clickTodelete();
    // Clearing brings back the starting state: no text and a hidden table.
    EXPECT_TRUE(search->mainTable()->isHidden());
    EXPECT_TRUE(field->text().isEmpty());
    typeText(QStringLiteral("13912340000"));
    // The number is complete this time, so an empty result after the delay comes from the user's
    // hidden number and not from a partial text.
    waitUntil([&] { return false; }, 500);
    EXPECT_TRUE(search->userInfoArray().isEmpty());

    // Cancel closes the whole presented search.
    tap(search->searchView()->cancelBtn());
    settle();
    // Checked on the presenting root: Cancel must take away the navigation controller around the
    // search, not just the search screen inside it.
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(FindingPeople, SearchDropsARepliesForATextNoLongerTyped)
{
    addUser({{"account", "findme"}, {"name", "找到我"}, {"mobile", "13912345678"}});
    auto* root = new BaseViewController;
    show(root);
    TOSearchPeopleViewController* search = presentSearch(root);
    TextField* field = search->searchView()->searchTextFiled();
    field->setText(QStringLiteral("13912345678"));
    // Starts a request for the full number. The event loop does not run before the text changes on
    // the next line, so the reply is handled when the field already holds the shorter text.
    search->searchContactsList();
    // No search is started for this text, so a result appearing in the list could come just from
    // the earlier request.
    field->setText(QStringLiteral("1391234567"));
    waitUntil([&] { return false; }, 600);
    EXPECT_TRUE(search->userInfoArray().isEmpty()) << "the reply for the older text is dropped";
    field->setText(QStringLiteral("13912345678"));
    // Control step: the same number, still in the field when the reply arrives, does give its
    // user. The empty list above was therefore due to the changed text and not to a missing user.
    search->searchContactsList();
    EXPECT_TRUE(waitUntil([&] { return search->userInfoArray().size() == 1; }));
}

// highlightRange returns the start and length of the typed text within the number, or -1 and 0
// when there is nothing to highlight. It is tested without a window or a server.
TEST(ContactRowHighlight, FirstOccurrenceOnly)
{
    struct Case {
        QString number, typed;
        int start, length;
    };
    // "139" occurs in "13913913900" at 0, 3 and 6, and the first wins; "345" starts at index 5 of
    // "13912345678". An empty typed text needs its own handling, because a plain QString search
    // would find it at 0.
    for (const Case& c : QList<Case>{{"13912345678", "139", 0, 3},
                                     {"13913913900", "139", 0, 3},
                                     {"13912345678", "345", 5, 3},
                                     {"13912345678", "999", -1, 0},
                                     {"13912345678", "", -1, 0},
                                     {"", "1", -1, 0}}) {
        const auto [start, length] = TOContactTableViewCell::highlightRange(c.number, c.typed);
        EXPECT_EQ(start, c.start) << c.number.toStdString() << " " << c.typed.toStdString();
        EXPECT_EQ(length, c.length);
    }
    // Server dictionaries are read tolerantly: the number 7 becomes the text "7", an unknown key
    // is passed over, and a list where text is expected leaves the field null.
    const auto entry = TOFriendsInfoModel::initWithDic(
        {{"friend_id", 7}, {"mobile", "123"}, {"unknown", "x"}, {"mark_name", QVariantList{1}}});
    EXPECT_EQ(entry->friend_id, QStringLiteral("7"));
    EXPECT_EQ(entry->mobile, QStringLiteral("123"));
    EXPECT_TRUE(entry->mark_name.isNull());
}

// ---- Add-friend entries ----

TEST_F(FindingPeople, AddContactScreenShowsTheAccountAndOpensItsEntries)
{
    // The login screen keeps the signed-in profile; this test signs in without it.
    UserDefaults::standard().setObject(QVariantMap{{"account", "demo01"}}, QStringLiteral("myInfo"));
    auto* screen = new AddContactVc;
    NavigationController* navigation = show(screen);
    EXPECT_EQ(screen->title(), AppLocalizedString(QStringLiteral("添加新朋友")));
    // The label joins the translated caption, a colon and the account from the stored profile.
    EXPECT_EQ(screen->accountLabel()->text(), AppLocalizedString(QStringLiteral("我的用户名")) + QStringLiteral(":demo01"));
    screenshot(QStringLiteral("contacts_add_contact"));

    // The header presents the search over the navigation controller, while the row tapped further
    // down pushes onto its stack. That is why the two results are looked for in different places.
    tap(findByName(QStringLiteral("addContactSearchHeader")));
    settle();
    auto* presented = dynamic_cast<NavigationController*>(navigation->presentedViewController());
    ASSERT_NE(presented, nullptr);
    EXPECT_NE(dynamic_cast<TOSearchPeopleViewController*>(presented->topViewController()), nullptr);
    // The presented search must go before the next tap, which is meant for a row of the screen
    // underneath.
    presented->dismissViewController(false);
    settle();

    tap(findByName(QStringLiteral("addContactRow0")));
    settle();
    auto* menu = dynamic_cast<TOAddPeopleViewController*>(navigation->topViewController());
    ASSERT_NE(menu, nullptr) << "the first row opens the two-row menu";
    EXPECT_EQ(menu->title(), AppLocalizedString(QStringLiteral("添加联系人")));
    ASSERT_EQ(menu->tableView()->numberOfSections(), 2);
    screenshot(QStringLiteral("contacts_add_people_menu"));
    menu->tableView()->tapRow(IndexPath::forRow(0, 0));
    settle();
    // The tapped row does not stay selected: a default IndexPath means no selection.
    EXPECT_EQ(menu->tableView()->indexPathForSelectedRow(), IndexPath());
    // Here the search is presented by the menu itself, so it is read from the menu and not from
    // the surrounding navigation controller.
    auto* searchNavigation = dynamic_cast<NavigationController*>(menu->presentedViewController());
    ASSERT_NE(searchNavigation, nullptr);
    EXPECT_NE(dynamic_cast<TOSearchPeopleViewController*>(searchNavigation->topViewController()), nullptr);
    searchNavigation->dismissViewController(false);
    settle();
    menu->tableView()->tapRow(IndexPath::forRow(0, 1));
    settle();
    EXPECT_NE(dynamic_cast<TOContactsNewFriendViewController*>(navigation->topViewController()), nullptr);
}

// Checks who deletes the capture session and the preview. QPointer turns null when its object is
// deleted, so it shows the moment of deletion without keeping anything alive.
TEST(AddPeopleMenu, HoldsItsCameraPipelineAndPreviewStrongly)
{
    QWidget host;
    auto* screen = new TOAddPeopleViewController;
    QPointer<CaptureSession> session = new CaptureSession;
    screen->setSession(session);
    // Without a parent widget this preview has no owner but the screen it is handed to.
    QPointer<VideoPreviewView> loose = new VideoPreviewView(session);
    screen->setPreviewLayer(loose);
    EXPECT_EQ(screen->previewLayer(), loose.data());
    // This preview is a child of host, so its lifetime belongs to host even while the screen
    // refers to it.
    QPointer<VideoPreviewView> shown = new VideoPreviewView(session, &host);
    screen->setPreviewLayer(shown);
    EXPECT_TRUE(loose.isNull()) << "a preview only the screen held goes when it is replaced";
    QPointer<VideoPreviewView> last = new VideoPreviewView(session);
    // Replacing the parented preview must just drop the reference. Deleting it would remove a
    // widget that host still shows.
    screen->setPreviewLayer(last);
    EXPECT_FALSE(shown.isNull()) << "a preview a view shows stays with that view";
    // The screen was never shown, so the test deletes it itself. The session and the last,
    // parentless preview go with it, while the preview inside host remains until host is destroyed
    // at the end of the test.
    delete screen;
    EXPECT_TRUE(session.isNull());
    EXPECT_TRUE(last.isNull());
    EXPECT_FALSE(shown.isNull());
}

// ---- Phone address book and SMS invitation ----

const QByteArray kInviteBook =
    "BEGIN:VCARD\nVERSION:3.0\nN:李;小\nTEL:13800000002\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:3.0\nN:王;五\nTEL:15500000001\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:3.0\nN:;Anna\nEND:VCARD\n";

TEST_F(FindingPeople, AddressBookRowsFollowTheServerAndInvitationsRecordReferrals)
{
    // The book has three cards: a number the server knows, one it does not know, and a person
    // without a number. The override is set before the list is created, since loading the list
    // starts the import.
    Config::setOverride(QStringLiteral("addressBook/vcard"), writeSandboxFile(QStringLiteral("book.vcf"), kInviteBook));
    const QString outbox = QDir(sandboxHome()).filePath(QStringLiteral("outbox"));
    Config::setOverride(QStringLiteral("sms/outbox"), outbox);
    auto* list = new TOContactsNewFriendViewController;
    NavigationController* navigation = show(list);
    // The rows depend on the server's answer about the uploaded numbers, so nothing about them is
    // checked until the import has finished.
    ASSERT_TRUE(waitUntil([&] { return list->importFinished(); }));
    settle();
    ASSERT_EQ(list->contacts().size(), 3);
    // The rows keep the order of the book, and isRegflag is the server's answer as text: "1" for a
    // registered number, "0" for an unregistered one.
    EXPECT_EQ(list->contacts().at(0)->isRegflag, QStringLiteral("1"));
    EXPECT_EQ(list->contacts().at(1)->isRegflag, QStringLiteral("0"));
    EXPECT_TRUE(list->contacts().at(2)->mobile.isEmpty());
    auto* registered = dynamic_cast<TOContactsNewFriendTableViewCell*>(list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    auto* unregistered = dynamic_cast<TOContactsNewFriendTableViewCell*>(list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 1)));
    ASSERT_TRUE(registered && unregistered);
    // A person who already has an account cannot be invited, so that button is disabled.
    EXPECT_FALSE(registered->addBtn()->isEnabled());
    EXPECT_TRUE(unregistered->addBtn()->isEnabled());
    // The vCard field "王;五" holds the family name first; the two parts are joined without a blank.
    EXPECT_EQ(unregistered->namelabe()->text(), QStringLiteral("王五"));
    screenshot(QStringLiteral("contacts_phone_contacts"));

    // Cancel records nothing.
    tap(unregistered->addBtn());
    settle();
    auto* composer = dynamic_cast<MessageComposeViewController*>(navigation->presentedViewController());
    ASSERT_NE(composer, nullptr);
    // The message goes to the number as the book has it. The 86 prefix appears just in the
    // referral recorded on the server.
    EXPECT_EQ(composer->recipients(), QStringList{QStringLiteral("15500000001")});
    EXPECT_TRUE(composer->body().startsWith(AppLocalizedString(QStringLiteral("我正在使用BriselAPP，邀请你下载使用，点击下载"))));
    // Invitations from a row end with the link set under invite/storeLink; those from the person's
    // page, further down, use invite/storeLinkOther.
    EXPECT_TRUE(composer->body().endsWith(Config::string(QStringLiteral("invite/storeLink"))));
    screenshot(QStringLiteral("contacts_sms_composer"));
    tap(findByName(QStringLiteral("messageComposeCancel")));
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    // Allows time for a referral request to reach the server, so that finding none really means
    // none was sent.
    waitUntil([&] { return false; }, 300);
    EXPECT_TRUE(serverState().value(QStringLiteral("referrals")).toObject().isEmpty());

    // Send: the message is written to the outbox and the referral recorded.
    tap(unregistered->addBtn());
    settle();
    tap(findByName(QStringLiteral("messageComposeSend")));
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    ASSERT_TRUE(waitUntil([&] {
        // Referrals are keyed by the invited number with 86 in front, 15500000001 becoming
        // 8615500000001, and hold the inviter's id. A missing key reads as 0, so the polling
        // simply goes on until the entry appears.
        return serverState().value(QStringLiteral("referrals")).toObject().value(QStringLiteral("8615500000001")).toInteger() == 10001;
    }));
    // One file after one cancelled and one sent message: the cancelled one left nothing behind.
    EXPECT_EQ(QDir(outbox).entryList(QDir::Files).size(), 1);

    // The person without a number cannot be invited.
    auto* nobody = dynamic_cast<TOContactsNewFriendTableViewCell*>(list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 2)));
    ASSERT_NE(nobody, nullptr);
    // The third row has no number to send to, so no composer may open, even with an outbox
    // configured.
    tap(nobody->addBtn());
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);

    // The page of a registered person: "已开通", no invite button; of another: the button.
    list->tableView()->tapRow(IndexPath::forRow(0, 0));
    settle();
    auto* page = dynamic_cast<TOPhoneContactsDetailViewController*>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), AppLocalizedString(QStringLiteral("邀请")));
    // The line is the name, a blank and the translated state.
    EXPECT_EQ(page->showInfoLabel()->text(), QStringLiteral("李小 ") + AppLocalizedString(QStringLiteral("已开通")));
    EXPECT_TRUE(page->sendInviteBtn()->isHidden());
    screenshot(QStringLiteral("contacts_phone_contact_registered"));
    navigation->popViewController(false);
    list->tableView()->tapRow(IndexPath::forRow(0, 1));
    settle();
    // The variable is assigned again because the first page was popped; the second tap opens a
    // page of its own.
    page = dynamic_cast<TOPhoneContactsDetailViewController*>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->sendInviteBtn()->isHidden());
    EXPECT_EQ(page->showInfoLabel()->text(), QStringLiteral("王五 ") + AppLocalizedString(QStringLiteral("还未开通")));
    screenshot(QStringLiteral("contacts_phone_contact_unregistered"));
    tap(page->sendInviteBtn());
    settle();
    composer = dynamic_cast<MessageComposeViewController*>(navigation->presentedViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(composer->body().endsWith(Config::string(QStringLiteral("invite/storeLinkOther"))));
    // Closes the composer without sending, so this last step adds neither a message nor a
    // referral.
    composer->cancel();
    settle();
}

TEST_F(FindingPeople, WithoutOutboxOrBookTheInvitationAndListFallBack)
{
    // No outbox: the invite button does nothing.
    Config::setOverride(QStringLiteral("addressBook/vcard"), writeSandboxFile(QStringLiteral("book.vcf"), kInviteBook));
    // An empty path means there is no outbox, and without one no message can be composed.
    Config::setOverride(QStringLiteral("sms/outbox"), QString());
    auto* list = new TOContactsNewFriendViewController;
    NavigationController* navigation = show(list);
    ASSERT_TRUE(waitUntil([&] { return list->importFinished(); }));
    settle();
    // The handler is called directly with the row's button. Row 1 is unregistered and has a
    // number, so the missing outbox is what keeps the composer from opening.
    list->tapInvigateBtn(dynamic_cast<TOContactsNewFriendTableViewCell*>(
                             list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 1)))->addBtn());
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);

    // No address book: the refusal alert, an empty list, and the import is still made.
    resetScreen();
    // The old list has been cleared from the screen first, so the alert found below belongs to the
    // new one. An empty path stands for an address book the app may not read.
    Config::setOverride(QStringLiteral("addressBook/vcard"), QString());
    auto* refused = new TOContactsNewFriendViewController;
    show(refused);
    // Even without a book the import must run to its end; otherwise code waiting for
    // importFinished would wait for good.
    ASSERT_TRUE(waitUntil([&] { return refused->importFinished(); }));
    settle();
    EXPECT_TRUE(refused->contacts().isEmpty());
    EXPECT_NE(findByText(AppLocalizedString(QStringLiteral("温馨提示"))), nullptr);
    screenshot(QStringLiteral("contacts_phone_contacts_refused"));
}

TEST(AddressBookUpload, EntriesAndAnswerRows)
{
    // Builds an address book person from number, name and picture bytes; the picture is left empty
    // where a case does not need it.
    auto person = [](const QString& mobile, const QString& name, const QByteArray& photo = {}) {
        auto p = std::make_shared<TOContactsModel>();
        p->mobile = mobile;
        p->nickName = name;
        p->contactImgData = photo;
        return p;
    };
    struct Case {
        TOContactsModel::Contacts people;
        QString text;
    };
    // Each person becomes number|name|nickname followed by a comma, the last one included. Missing
    // values are replaced by filler words, and "|" or "," inside a value becomes a blank so that
    // it cannot split the entry: "1|2" and "a,b" give "1 2|a b|no_nickName,".
    for (const Case& c : QList<Case>{
             {{}, QString()},
             {{person("138", "李")}, "138|李|no_nickName,"},
             {{person({}, "李"), person("139", {})}, "no_phoneNum|李|no_nickName,139|no_nickName|no_nickName,"},
             {{person("1|2", "a,b")}, "1 2|a b|no_nickName,"},
         }) {
        EXPECT_EQ(TOContactsNewFriendViewController::phonesText(c.people), c.text);
    }
    const TOContactsModel::Contacts book{person("138", "李", "first"), person("138", "李", "second"), person("139", "王", "w")};
    // The first answer matches two book entries, the second has a matching number but another
    // name, and the third is a bare number instead of a dictionary.
    const QVariantList info{QVariantMap{{"nickName", "李"}, {"phone", "138"}, {"isreg", 1}},
                            QVariantMap{{"nickName", "老王"}, {"phone", "139"}, {"isreg", 0}}, QVariant(5)};
    const auto rows = TOContactsNewFriendViewController::rowsFromAnswer(info, book);
    // Three answers give two rows, because the entry that is not a dictionary is skipped. A
    // picture is taken over when both name and number agree with a book entry.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->contactImgData, QByteArray("first")) << "the first of two equal entries gives the picture";
    EXPECT_EQ(rows[0]->isRegflag, QStringLiteral("1"));
    EXPECT_TRUE(rows[1]->contactImgData.isEmpty()) << "a different name takes no picture";
    // The server answers with a name or number as it went, its separators sent as blanks: the
    // entry still finds its picture.
    const TOContactsModel::Contacts marked{person("138", "李,四", "comma"), person("1|39", "王|五", "bar")};
    // For the match the book's own values need the same replacement as in the upload: "李,四" is
    // compared as "李 四" and "1|39" as "1 39". Comparing the raw values would lose both pictures.
    const auto echoed = TOContactsNewFriendViewController::rowsFromAnswer(
        QVariantList{QVariantMap{{"nickName", "李 四"}, {"phone", "138"}, {"isreg", 0}},
                     QVariantMap{{"nickName", "王 五"}, {"phone", "1 39"}, {"isreg", 0}}},
        marked);
    ASSERT_EQ(echoed.size(), 2);
    EXPECT_EQ(echoed[0]->contactImgData, QByteArray("comma"));
    EXPECT_EQ(echoed[1]->contactImgData, QByteArray("bar"));
    // The store link follows the text directly; it is the app's own setting.
    for (const QString& link : {QStringLiteral("https://apps.example.com/brisel"), QStringLiteral("store://app/brisel"), QStringLiteral(" http://x/y "), QString()}) {
        Config::setOverride(QStringLiteral("invite/storeLink"), link);
        // The link is used as configured apart from blanks around it, whatever its scheme. A null
        // setting leaves the invitation text on its own.
        EXPECT_EQ(TOContactsNewFriendViewController::invitationBody(QStringLiteral("invite/storeLink")),
                  AppLocalizedString(QStringLiteral("我正在使用BriselAPP，邀请你下载使用，点击下载")) + link.trimmed());
    }
    // A plain TEST has no fixture to tidy up after it, so the overrides are removed here; they
    // would otherwise carry over to later tests.
    Config::clearOverrides();
}

// ---- Colleague page, settings and remark editor ----

TEST_F(FindingPeople, ColleaguePageShowsParsedDataAndButtonsByFriendState)
{
    // The data is uneven on purpose: a nickname sent as a number, company 7 listed for two
    // departments, and company 9 without an entry in companyInfo.
    const QVariantMap colleague{
        {"userInfo", QVariantMap{{"name", "周工"}, {"sex", 1}, {"mail", "z@example.com"}, {"mobile", "+8601234567"}, {"nick_name", 3}}},
        {"friendStatus", QVariantMap{{"start_mark", 2}}},
        {"headImg", QVariantMap{{"head_url", "http://127.0.0.1:1/h.png"}}},
        {"companyAndDeptInfo", QVariantList{QVariantMap{{"company_id", "7"}, {"dept_id", 1}, {"role_id", 2}, {"title", "工程师"}},
                                            QVariantMap{{"company_id", "7"}, {"dept_id", 2}, {"role_id", 3}, {"title", "经理"}},
                                            QVariantMap{{"company_id", "9"}, {"title", "顾问"}}}},
        {"companyInfo", QVariantList{QVariantMap{{"id", "7"}, {"name", "星河公司"}, {"addr", "北京"}}}},
    };
    // One run of the page: the data, whether it is parsed before the page loads or after, and what
    // must then be visible.
    struct Case {
        QVariantMap data;
        bool beforeLoad;
        bool addFriendShown;
        bool starShown;
        int sections;
    };
    QVariantMap star = colleague;
    // insert replaces the value already under this key, so the copy differs from the colleague in
    // its star mark alone.
    star.insert("friendStatus", QVariantMap{{"start_mark", 1}});
    // Mark 2 given before loading shows the add button, mark 1 shows the star instead. Data parsed
    // after loading fills the sections but leaves the button hidden. The page has two fixed
    // sections and one per known company, so 2 + 1 = 3 with a company and 2 without data.
    for (const Case& c : QList<Case>{{colleague, true, true, false, 3}, {star, true, false, true, 3},
                                     {colleague, false, false, false, 3}, {{}, false, false, false, 2}}) {
        resetScreen();
        auto* page = new TOStarDetailInfoViewController;
        page->setPersonId(10002);
        // The push below loads the page, so this branch and its counterpart after settle() put the
        // same call on either side of loading.
        if (c.beforeLoad)
            page->parsingDataWithDic(c.data);
        auto* root = new BaseViewController;
        NavigationController* navigation = show(root);
        navigation->pushViewController(page, false);
        settle();
        if (!c.beforeLoad)
            page->parsingDataWithDic(c.data);
        settle();
        EXPECT_EQ(page->title(), AppLocalizedString(QStringLiteral("详细资料")));
        EXPECT_EQ(page->tableView()->numberOfSections(), c.sections);
        EXPECT_EQ(page->addFriendButton()->isHidden(), !c.addFriendShown);
        ASSERT_NE(page->detailInfoTableViewCell(), nullptr);
        EXPECT_EQ(!page->detailInfoTableViewCell()->starImageView()->isHidden(), c.starShown);
        auto* phone = dynamic_cast<TOOtherTableViewCell*>(page->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 1)));
        ASSERT_NE(phone, nullptr);
        // The number must keep its plus sign, which would be lost if the value were converted to a
        // number on the way.
        EXPECT_EQ(phone->detailLable()->text(), c.data.isEmpty() ? QString() : QStringLiteral("+8601234567")) << "kept as text";
        if (c.data.isEmpty()) {
            EXPECT_EQ(page->detailInfoTableViewCell()->nameLable()->text(), QString());
            screenshot(QStringLiteral("contacts_colleague_empty"));
        } else {
            ASSERT_EQ(page->companyArray().size(), 1) << "one section for a company named twice, none without its entry";
            // Of the two positions held in company 7, the first one listed is shown.
            EXPECT_EQ(page->companyArray().first().position, QStringLiteral("工程师"));
            // The 60-pt person row holds its avatar and both lines whole.
            TODetailInfoTableViewCell* row = page->detailInfoTableViewCell();
            const QRectF inside = Geometry::bounds(row->contentView());
            EXPECT_EQ(inside.height(), 60);
            // The three parts have different classes, and a braced list in a range-for needs one
            // common type, hence the casts to QWidget.
            for (QWidget* part : {static_cast<QWidget*>(row->hearImage()), static_cast<QWidget*>(row->nameLable()),
                                  static_cast<QWidget*>(row->positionLable())})
                EXPECT_TRUE(inside.contains(Geometry::frame(part))) << part->objectName().toStdString();
            // True for the first case alone, so the picture is taken once and not overwritten by
            // the later runs.
            if (c.addFriendShown)
                screenshot(QStringLiteral("contacts_colleague"));
        }
    }
}

TEST_F(FindingPeople, FriendSettingsRemarkStarAndDelete)
{
    // Starts from the other style, so that finding LightContent further down shows that the pages
    // changed it.
    Screen::main().setStatusBarStyle(Screen::StatusBarStyle::Default);
    auto* colleague = new TOStarDetailInfoViewController;
    colleague->setPersonId(10002);
    colleague->parsingDataWithDic({{"userInfo", QVariantMap{{"name", "小李"}}}, {"friendStatus", QVariantMap{{"start_mark", 1}}}});
    // An optional tells a callback that was never called from one that reported false.
    std::optional<bool> starHidden;
    colleague->setMyStarFriend([&](bool hidden) { starHidden = hidden; });
    auto* root = new BaseViewController;
    NavigationController* navigation = show(root);
    navigation->pushViewController(colleague, false);
    settle();
    colleague->clickToDetailSet();
    settle();
    auto* settings = dynamic_cast<TODetailInfoSetViewController*>(navigation->topViewController());
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->groupTableViewCell(), nullptr);
    // Without a remark the row shows the translated text for "no remark" in place of a name.
    EXPECT_EQ(settings->groupTableViewCell()->groupName()->text(), AppLocalizedString(QStringLiteral("未备注")));
    auto* starRow = dynamic_cast<TOChatFileTableViewCell*>(settings->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 1)));
    ASSERT_NE(starRow, nullptr);
    // The switch starts from the star mark passed along from the colleague page, which was 1.
    EXPECT_TRUE(starRow->switchBtn()->isOn());
    {
        // The row (with its switch) and the "删除" band do not cover each other.
        TableView* table = settings->tableView();
        // Brings the positions up to date first; the rectangles compared below would otherwise be
        // those of an older layout.
        table->layoutIfNeeded();
        // The row, the switch and the footer have different parents, so their positions are
        // converted to the table's coordinates before they are compared.
        const auto inTable = [table](QWidget* w) { return QRectF(w->mapTo(table, QPoint()), QSizeF(w->size())); };
        const QRectF footer = inTable(settings->detailInfoSetFooterView());
        EXPECT_FALSE(inTable(starRow).intersects(footer));
        EXPECT_FALSE(inTable(starRow->switchBtn()).intersects(footer));
        EXPECT_FALSE(inTable(settings->groupTableViewCell()).intersects(inTable(starRow)));
    }
    screenshot(QStringLiteral("contacts_friend_settings"));

    // The star switch shows or hides the colleague page's star.
    tap(starRow->switchBtn());
    settle();
    // The colleague page lies beneath the settings on the stack, yet its star must change at once
    // and not just when the user returns.
    EXPECT_TRUE(colleague->detailInfoTableViewCell()->starImageView()->isHidden());

    // The remark editor: starts with the row's text, rejects empty and 11 characters.
    settings->tableView()->tapRow(IndexPath::forRow(0, 0));
    settle();
    auto* editor = dynamic_cast<TONoteViewController*>(navigation->topViewController());
    ASSERT_NE(editor, nullptr);
    // The editor takes over the row's text as it stands, so without a remark it starts with the
    // "no remark" text.
    EXPECT_EQ(editor->changeGroupNameFiled()->text(), AppLocalizedString(QStringLiteral("未备注")));
    screenshot(QStringLiteral("contacts_note_editor"));
    // The two refusals: no text at all, and 11 characters, one more than the limit of 10.
    for (const auto& [text, message] : QList<std::pair<QString, QString>>{{QString(), QStringLiteral("内容不能为空")},
                                                                          {QStringLiteral("12345678901"), QStringLiteral("名称不能超过10个字符")}}) {
        editor->changeGroupNameFiled()->setText(text);
        editor->clickToDetermine();
        settle();
        EXPECT_NE(findByText(AppLocalizedString(message)), nullptr) << message.toStdString();
        // The alert has to be closed before the next attempt. The editor stays open afterwards, so
        // the text can be corrected.
        tap(findByText(AppLocalizedString(QStringLiteral("确定"))));
        settle();
        EXPECT_EQ(navigation->topViewController(), editor);
    }
    // Four Chinese characters and four digits count as 8, within the limit of 10. The limit is on
    // characters: in UTF-8 the same text takes 16 bytes.
    editor->changeGroupNameFiled()->setText(QStringLiteral("小李同学1234"));
    editor->clickToDetermine();
    // The editor closes itself once the remark is accepted, which does not happen at once, so its
    // departure is waited for.
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == settings; }));
    settle();
    EXPECT_EQ(settings->groupTableViewCell()->groupName()->text(), QStringLiteral("小李同学1234"));
    // The remark must also reach the local contacts store, not just the label on the settings
    // page.
    EXPECT_EQ(TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId("10002").value(0)->markName,
              QStringLiteral("小李同学1234"));

    // Leaving the colleague page tells the opener whether the star is hidden.
    navigation->popToViewController(colleague, false);
    settle();
    EXPECT_EQ(Screen::main().statusBarStyle(), Screen::StatusBarStyle::LightContent);
    // Going back is what triggers the callback, so the opener hears the final state once. Here the
    // star was switched off above, so it is told true, meaning hidden.
    colleague->clickToBack();
    ASSERT_TRUE(starHidden.has_value());
    EXPECT_TRUE(*starHidden);
    settle();
    EXPECT_EQ(Screen::main().statusBarStyle(), Screen::StatusBarStyle::LightContent) << "the page's light style stays";

    // "删除": the server removes the friend; the alert's second button opens a new shell on contacts.
    auto* again = new TODetailInfoSetViewController;
    // This settings page is opened with just the user id and no data passed on from a colleague
    // page; that must be enough for deleting.
    again->setUser_id(10002);
    navigation->pushViewController(again, false);
    settle();
    tap(again->detailInfoSetFooterView()->deleteButton());
    ASSERT_TRUE(waitUntil([&] { return findByText(AppLocalizedString(QStringLiteral("删除成功"))) != nullptr; }));
    // By the time the success alert is visible the friend is already gone from the local store;
    // the removal does not wait for the alert's button.
    EXPECT_FALSE(TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(QStringLiteral("10002")));
    screenshot(QStringLiteral("contacts_friend_deleted_alert"));
    tap(findByText(AppLocalizedString(QStringLiteral("确定"))));
    settle();
    // Confirming replaces the window's root controller, so the new shell is looked up from the key
    // window and the old navigation stack is no longer used.
    auto* shell = dynamic_cast<TOTabBarController*>(Window::keyWindow()->rootViewController());
    ASSERT_NE(shell, nullptr);
    // Index 1 is the contacts tab, where the user continues after deleting a friend.
    EXPECT_EQ(shell->selectedIndex(), 1);
}

// ---- Friend categories ----

TEST_F(FindingPeople, CategoryNameIsSentAndAnEmptyOneFails)
{
    auto* screen = new TOCreatFriendGroupViewController;
    NavigationController* navigation = show(screen);
    EXPECT_EQ(screen->title(), AppLocalizedString(QStringLiteral("分组管理")));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 24);
    screenshot(QStringLiteral("contacts_friend_categories"));
    // Reads demo01's categories from the server; they are stored under the owner's id. If there is
    // no entry yet, the result is an empty array and not an error.
    const auto groupsOf = [] {
        return serverState().value(QStringLiteral("friendGroups")).toObject().value(QStringLiteral("10001")).toArray();
    };

    // Cancel sends nothing.
    tap(screen->addButton());
    settle();
    ASSERT_NE(dynamic_cast<AlertController*>(navigation->presentedViewController()), nullptr);
    screenshot(QStringLiteral("contacts_friend_category_alert"));
    tap(findByText(AppLocalizedString(QStringLiteral("取消"))));
    settle();
    // Gives a request sent by mistake the time to arrive before the server is asked.
    waitUntil([&] { return false; }, 300);
    EXPECT_TRUE(groupsOf().isEmpty());

    // A name is sent silently.
    tap(screen->addButton());
    settle();
    // The field is found by its object name, because it belongs to the alert and the screen offers
    // no access to it.
    auto* nameField = dynamic_cast<TextField*>(findByName(QStringLiteral("friendGroupNameField")));
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(nameField->placeholder(), AppLocalizedString(QStringLiteral("请输入新的分组名称")));
    tap(nameField);
    // The Chinese text is put in as one piece and not typed key by key.
    nameField->insertText(QStringLiteral("同事"));
    tap(findByText(AppLocalizedString(QStringLiteral("确定"))));
    ASSERT_TRUE(waitUntil([&] { return groupsOf().size() == 1; }));
    EXPECT_EQ(groupsOf().at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("同事"));
    // Success shows no message, so the test waits a moment and then makes sure that the failure
    // alert has not appeared.
    waitUntil([&] { return false; }, 300);
    EXPECT_EQ(findByText(AppLocalizedString(QStringLiteral("设置失败"))), nullptr);

    // An empty name is refused: "设置失败".
    tap(screen->addButton());
    settle();
    tap(findByText(AppLocalizedString(QStringLiteral("确定"))));
    // The name field is new and empty in each alert, so confirming at once submits an empty name.
    ASSERT_TRUE(waitUntil([&] { return findByText(AppLocalizedString(QStringLiteral("设置失败"))) != nullptr; }));
    screenshot(QStringLiteral("contacts_friend_category_failed"));
    // Still the one category from before: the refused name has added nothing on the server.
    EXPECT_EQ(groupsOf().size(), 1);
}

}  // namespace
