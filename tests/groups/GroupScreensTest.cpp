// The group screens against the local server, signed in as demo01 (friends 10002 "小李", 10003,
// 10006; 10004 blacklisted). Seed groups: 20001 "周末爬山群" owned by demo01 with 10002, 10003 and
// 10006; 20002 "工作小组" owned by 10002 with demo01 and 10004.
#include "NavigationStack.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "chat/TOGroupChatViewController.h"
#include "conversations/TOMessageViewController.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "groups/DeleteGroupMemberVC.h"
#include "groups/TOAloneLineTextFieldViewController.h"
#include "groups/TOAnnouncementTableViewCell.h"
#include "groups/TOChooseGroupsViewController.h"
#include "groups/TOCreatGroupViewController.h"
#include "groups/TOGroupMemberCell.h"
#include "groups/TOGroupMemberCollectionViewCell.h"
#include "groups/TOGroupMemberView.h"
#include "groups/TOGroupModel.h"
#include "groups/TOGroupNameViewController.h"
#include "groups/TOGroupSituationViewController.h"
#include "groups/ToSetUpGroupMemberVC.h"
#include "messaging/TOMessageListModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "redpackets/TOSendGroupRedPacketViewController.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "platform/foundation/ClockTimer.h"

#include <QJsonArray>
#include <QJsonObject>

// Defined ahead of the ZXing header because the header reads the macro as it is included. With it
// the result's text() is a UTF-8 std::string, which the QR check passes to QString::fromStdString;
// defined after the include it would have no effect.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Looks the group up in the local database, not on the server, and gives null when there is no
// row. Tests use the null to prove that a group is gone. Those that read a field straight from the
// result need the group to be stored at that point, as there is no check in between.
std::shared_ptr<TOGroupModel> storedGroup(const QString& id)
{
    const auto rows = TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(id);
    return rows.isEmpty() ? nullptr : rows.first();
}

// Reads the ids from the local member table, in the order of the query. The tests rely on its size
// and on contains(), not on that order. An empty list means that no member is stored, whether or
// not the group itself has a row.
QStringList memberIds(const QString& groupId)
{
    QStringList ids;
    for (const auto& m : TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupId(groupId))
        ids.append(m->contactId);
    return ids;
}

// A localised text on screen and shown.
bool visible(const char* key)
{
    // The key is translated before the search, so the check follows the language in use. A widget
    // can be in the tree and still be hidden, so finding it is not enough; the null test comes
    // first because isShown is given the found widget.
    QWidget* shown = findByText(AppLocalizedString(QString::fromUtf8(key)));
    return shown && isShown(shown);
}

// The ways a group request fails: refused by the server, a server error, a dropped connection.
struct Failure {
    // Goes into SCOPED_TRACE, so that a failed check inside the loop names the kind of failure it
    // ran under.
    const char* what;
    // The reply without its path. A test copies it and inserts the path of the request that is to
    // fail, which lets the rename test and the add test share one table.
    QJsonObject reply;
};
// Just the first entry has a "body" key, and the loops use that to take their screenshot in the
// refused round alone. A new entry with a body would write the same screenshot name again.
const Failure kFailures[] = {
    {"refused", {{"contentType", "application/json"}, {"body", QJsonObject{{"code", 0}, {"data", "no"}}}}},
    {"server error", {{"status", 500}}},
    {"connection dropped", {{"drop", true}}},
};

// Navigation moves animated while one lives, as on the phone.
struct Animations {
    // Tests run with animation off unless one of these is alive. The destructor switches it off
    // instead of restoring an earlier value, so two of them must not overlap: the end of the inner
    // one would stop the animations of the outer one.
    Animations() { Animation::setEnabled(true); }
    ~Animations() { Animation::setEnabled(false); }
    // Copying is ruled out because the destructor of a copy would turn animation off while the
    // first object still needs it.
    Animations(const Animations&) = delete;
    Animations& operator=(const Animations&) = delete;
};

// Shared ground for the tests below. Each starts from a reset server and a fresh sign-in, drives a
// real screen by taps, and then compares up to three places that must agree: the screen, the local
// database (storedGroup, memberIds) and the server's own state (serverGroup, serverMembers).
class GroupScreens : public ServerSuite {
protected:
    void SetUp() override
    {
        // A fatal failure inside resetServer would end just that helper. The wrapper ends SetUp as
        // well, so that no test signs in against a server in an unknown state.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        const auto outcome = signIn(QStringLiteral("13800000001"));
        // The outcome can be empty, so it is tested before its result is read. Everything after
        // this depends on the signed-in user, 10001, and on the friends and groups that belong to
        // him.
        ASSERT_TRUE(outcome && outcome->result == 1);
    }

    // The given page is pushed above a root. This is why a stack of size 1 means, in the tests
    // below, that the page has left, and a stack of size 2 that one page is still open over the
    // root.
    NavigationController* show(ViewController* pushed) { return showPushed(pushed); }

    // Asks the server for its whole state on each call, so the answer is current. The id is turned
    // into text before it is compared, as the JSON may hold it as a number. An unknown group gives
    // an empty object, whose fields then read as empty values instead of failing.
    static QJsonObject serverGroup(const QString& id)
    {
        for (const auto& g : s_server->control("GET", "state").toObject().value("groups").toArray())
            if (Values::describe(g.toObject().value("id").toVariant()) == id)
                return g.toObject();
        return {};
    }

    // Keeps the server's order, which the creation test compares in full: the creator first, then
    // the friends as they were ticked. For a group the server does not have the list is empty, so
    // a check that someone is absent also holds when the whole group is gone.
    static QStringList serverMembers(const QString& id)
    {
        QStringList ids;
        for (const auto& m : serverGroup(id).value("members").toArray())
            ids.append(QString::number(m.toObject().value("userId").toInteger()));
        return ids;
    }

    // Replaces the answer to the next request on this path by the given JSON. It serves one
    // request: the tests tap again afterwards and get the real answer. A dropped, held or 500
    // reply has no body to give here, so tests that need one call the control themselves.
    void arm(const char* path, const QJsonObject& reply)
    {
        s_server->control("POST", "failNext",
                          {{"path", QLatin1String(path)}, {"contentType", "application/json"}, {"body", reply}});
    }

    // Taps a row the way a finger would, so the cell has to exist on screen first. The table is
    // scrolled just far enough, then laid out, since a cell for a row outside the visible part may
    // not have been made. A failed assertion here leaves this helper, but the calling test goes
    // on.
    static void tapRow(TableView* table, int section, int row)
    {
        const IndexPath path = IndexPath::forRow(row, section);
        table->scrollToRowAtIndexPath(path, TableViewScrollPosition::None, false);
        table->layoutIfNeeded();
        QWidget* cell = table->cellForRowAtIndexPath(path);
        ASSERT_NE(cell, nullptr);
        tap(cell);
        settle();
    }

    // Looks for the translated text anywhere in the widget tree and, unlike visible(), does not
    // ask whether it is shown.
    static bool toastShown(const QString& key) { return findByText(AppLocalizedString(key)) != nullptr; }
    // Toasts and timed messages take the touches while they are up.
    static void waitForToasts() { EXPECT_TRUE(waitForToastsGone()); }

    // Opens the detail page of a group on a new stack, which is handed back through the first
    // argument. The session id is the group id behind a fixed prefix, so group 20001 gets
    // "20000020001". The stack owns the page: the raw pointer is good until the page is popped.
    TOGroupSituationViewController* openDetail(NavigationController*& navigation, const QString& groupId)
    {
        auto* page = new TOGroupSituationViewController;
        page->setFromType(2);
        page->setDestId(groupId.toLongLong());
        page->setSessionId(QStringLiteral("200000") + groupId);
        navigation = show(page);
        // Members may come from the local table or from the server, so the page can be empty at
        // first. The result of the wait is not checked here; callers assert the number of members
        // they expect, which also catches a wait that ran out.
        waitUntil([&] { return !page->groupMemberArray().isEmpty(); }, 8000);
        settle();
        return page;
    }
};

// Walks through the whole creation: picker, refusal with too few friends, set-up screen, refusal
// without a name, then the real request. At the end the server's member list, the local member
// table and the stored mute flag are compared.
TEST_F(GroupScreens, CreatingNeedsThreeFriendsAndStoresTheGroupMuted)
{
    auto* picker = new TOCreatGroupViewController;
    // The title selects the mode. With this one the picker creates a group; another test sets
    // "添加群成员" and nothing else, and finds isAddMode() true.
    picker->setTitle(AppLocalizedString(QStringLiteral("选择联系人")));
    NavigationController* navigation = show(picker);
    ASSERT_FALSE(picker->isAddMode());
    QStringList listed;
    for (const auto& section : picker->contactsDic())
        for (const auto& person : section)
            listed.append(person->contactId);
    // The sections come in the order of the dictionary's keys, which says nothing about the ids,
    // so the list is sorted before it is compared.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("10002"), QStringLiteral("10003"), QStringLiteral("10006")}))
        << "the blacklisted friend is not offered";

    // Tick every friend from the last section up, so the ids go in ticking order.
    QList<IndexPath> order;
    for (int s = picker->numberOfSectionsInTableView(picker->tableView()) - 1; s >= 0; --s)
        for (int r = 0; r < picker->tableViewNumberOfRowsInSection(picker->tableView(), s); ++r)
            order.append(IndexPath::forRow(r, s));
    // A hard stop, because the steps below index order[0] to order[2] directly.
    ASSERT_EQ(order.size(), 3);
    tapRow(picker->tableView(), order[0].section, order[0].row);
    // Ticked, unticked and ticked again: the row ends up selected, and as the first in the list,
    // so the expected order of ids still begins with order[0].
    tapRow(picker->tableView(), order[0].section, order[0].row);
    EXPECT_TRUE(picker->selectedArray().isEmpty()) << "a second tap unticks";
    tapRow(picker->tableView(), order[0].section, order[0].row);
    tapRow(picker->tableView(), order[1].section, order[1].row);
    // Two friends are ticked, so the label reads the number 2 followed by the translated unit.
    EXPECT_EQ(picker->totalMember()->text(), QStringLiteral("2") + AppLocalizedString(QStringLiteral("人")));
    tap(findByName(QStringLiteral("creatGroupConfirm")));
    settle();
    // Two friends are too few although the creator would make three people. The limit counts the
    // ticked friends alone, so the smallest group that can be created here has four members.
    EXPECT_TRUE(toastShown(QStringLiteral("群成员数量不能小于三人")));
    screenshot(QStringLiteral("groups_picker_two_ticked"));
    waitForToasts();
    tapRow(picker->tableView(), order[2].section, order[2].row);
    // The expected ids are worked out from the rows that were tapped: the section number gives the
    // key in indexPathArray, the key gives the people in contactsDic, and the row picks one of
    // them. They stay in ticking order, not in the order of the list.
    QStringList expectedIds;
    for (const auto& p : order)
        expectedIds.append(picker->contactsDic().value(picker->indexPathArray().value(p.section)).value(p.row)->contactId);
    EXPECT_EQ(picker->allSelectedID(), expectedIds.join(QLatin1Char(',')));
    tap(findByName(QStringLiteral("creatGroupConfirm")));
    settle();
    auto* setUp = dynamic_cast<ToSetUpGroupMemberVC*>(navigation->topViewController());
    ASSERT_NE(setUp, nullptr);
    // The lists hold shared pointers, so this compares the very records and their order, not just
    // equal ids.
    EXPECT_EQ(setUp->selectedArray(), picker->selectedArray());
    EXPECT_EQ(textOf(findByName(QStringLiteral("setUpCount"))), QStringLiteral("3人"));

    // Empty name first.
    tap(findByName(QStringLiteral("setUpCreate")));
    // No text has been entered yet. The tap must end in a message and leave the screen up, since
    // the next lines go on using setUp.
    settle();
    EXPECT_TRUE(toastShown(QStringLiteral("请输入新的群名称")));
    waitForToasts();
    setUp->groupNameTextF()->setText(QStringLiteral("新群"));
    tap(setUp->switchBtn());
    ASSERT_TRUE(setUp->switchBtn()->isOn());
    // The remove screen hands back its list: the content is built anew, the name field empty
    // and the switch off.
    NotificationCenter::defaultCenter().post(QStringLiteral("memberArrayChangedNoti"),
                                             QVariant::fromValue(setUp->selectedArray()));
    settle();
    EXPECT_EQ(setUp->groupNameTextF()->text(), QString());
    EXPECT_FALSE(setUp->switchBtn()->isOn());
    EXPECT_EQ(textOf(findByName(QStringLiteral("setUpCount"))), QStringLiteral("3人"));
    setUp->groupNameTextF()->setText(QStringLiteral("新群"));
    tap(setUp->switchBtn());
    // The switch has to be on when the group is created. The last check of the test reads its
    // effect in the stored group, where receiveTip is "0" for a muted one.
    ASSERT_TRUE(setUp->switchBtn()->isOn());
    screenshot(QStringLiteral("groups_set_up"));

    tap(findByName(QStringLiteral("setUpCreate")));
    ASSERT_TRUE(waitUntil([&] { return !setUp->createdGroupId().isEmpty(); }, 8000));
    // The id is copied while the screen still lives. Once the stack is back at its root the set-up
    // screen may be deleted, and setUp must not be read after the next line.
    const QString id = setUp->createdGroupId();
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; }, 8000));
    // The creator is not among the ticked friends but heads the server's list, followed by the
    // three in ticking order. A picker that sent them in list order would fail here.
    EXPECT_EQ(serverMembers(id), QStringList{QStringLiteral("10001")} + expectedIds);
    // The member table is filled after the creation has been answered, so it is waited for instead
    // of being read at once. Four rows are the creator and the three friends.
    ASSERT_TRUE(waitUntil([&] { return memberIds(id).size() == 4; }, 8000));
    ASSERT_NE(storedGroup(id), nullptr);
    EXPECT_EQ(storedGroup(id)->receiveTip, QStringLiteral("0")) << "created muted, stored muted";
}

TEST_F(GroupScreens, ReturnInTheGroupNameClosesTheKeyboard)
{
    auto* setUp = new ToSetUpGroupMemberVC;
    // One friend is enough here, although three are needed to create a group, because the test
    // does not press the create button.
    setUp->setSelectedArray(TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(QStringLiteral("10002")));
    show(setUp);
    TextField* field = setUp->groupNameTextF();
    tap(field);
    typeInto(field, "Hike");
    // A precondition for the check after Return: if the tap had not given the field the focus,
    // "not first responder" would hold without the key doing anything.
    ASSERT_TRUE(field->isFirstResponder());
    pressReturn();
    settle();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->text(), QStringLiteral("Hike"));
}

// A mute the server refuses, or that gets no answer, says so; the group is stored and the next
// tap sends only the mute, never a second group.
TEST_F(GroupScreens, RefusedOrUnansweredMuteKeepsTheGroupAndNeverCreatesTwice)
{
    // The two ways in which the mute request can fail while the creation before it succeeds.
    struct Case {
        const char* what;
        bool dropped;
    };
    for (const Case& c : {Case{"refused", false}, Case{"unanswered", true}}) {
        SCOPED_TRACE(c.what);
        auto* setUp = new ToSetUpGroupMemberVC;
        QList<std::shared_ptr<TOContactsModel>> people;
        // The people are read from the stored contacts, and first() needs a row for each of the
        // three ids. The blacklisted 10004 is left out, as the picker would not offer him either.
        for (const QString& id : {QStringLiteral("10002"), QStringLiteral("10003"), QStringLiteral("10006")})
            people.append(TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(id).first());
        setUp->setSelectedArray(people);
        NavigationController* navigation = show(setUp);
        setUp->groupNameTextF()->setText(QStringLiteral("又一群"));
        // Counted anew in each round, since the group of the first round stays on the server. With
        // the two seed groups the first round goes from 2 to 3 and the second from 3 to 4.
        const int groupsBefore = int(s_server->control("GET", "state").toObject().value("groups").toArray().size());
        // arm() sends a JSON body, which a dropped connection does not have, so this case speaks
        // to the control directly. The mute switch is not touched in this test, and the mute
        // request is expected all the same.
        if (c.dropped)
            s_server->control("POST", "failNext", {{"path", "/chat/setIgonre"}, {"drop", true}});
        else
            arm("/chat/setIgonre", {{"code", 0}, {"data", "no"}});
        tap(findByName(QStringLiteral("setUpCreate")));
        ASSERT_TRUE(waitUntil([&] { return toastShown(QStringLiteral("消息免打扰设置失败")); }, 8000));
        // A filled id next to the mute message proves that the creation itself succeeded. It is
        // also what lets the second tap skip the creation.
        const QString id = setUp->createdGroupId();
        ASSERT_FALSE(id.isEmpty());
        EXPECT_TRUE(waitUntil([&] { return storedGroup(id) != nullptr; }));
        // The screen has to stay up, as this is the user's way to try the mute again.
        EXPECT_EQ(navigation->topViewController(), setUp);
        waitForToasts();
        // The prepared failure was used up by the first mute, so this one gets a real answer and
        // the screen closes.
        tap(findByName(QStringLiteral("setUpCreate")));
        ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; }, 8000));
        // One more than at the start of the round, although the button was pressed twice. A second
        // creation would give two more.
        EXPECT_EQ(s_server->control("GET", "state").toObject().value("groups").toArray().size(), groupsBefore + 1);
    }
}

// Follows the owner's view of a group from the member grid over the QR card to the rename. The
// steps build on each other: the card is closed and the warning dismissed before the next tap,
// since either would cover what is tapped next.
TEST_F(GroupScreens, DetailPageShowsTheGroupAndTheOwnerRenamesIt)
{
    NavigationController* navigation = nullptr;
    auto* page = openDetail(navigation, QStringLiteral("20001"));
    ASSERT_EQ(page->groupMemberArray().size(), 4);
    ASSERT_NE(page->groupModel(), nullptr);
    EXPECT_EQ(page->groupMemberView()->contentArray().size(), 4);
    // Four members, then the add entry at index 4 and the remove entry at index 5. The remove
    // entry is for the owner: in group 20002, where the user is an ordinary member, there are
    // three members and one entry more.
    EXPECT_EQ(page->groupMemberView()->groupMemberCollectionView()->numberOfItemsInSection(0), 6);
    // The members came from the server on this first visit: the caption counts them from the next refresh.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS"));
    settle();
    EXPECT_EQ(page->seeAllMemberBtn()->title(),
              AppLocalizedString(QStringLiteral("共")) + QStringLiteral("4") + AppLocalizedString(QStringLiteral("人")) + QStringLiteral(">"));
    EXPECT_NE(findByText(QStringLiteral("周末爬山群")), nullptr);
    EXPECT_NE(findByText(QStringLiteral("小李")), nullptr) << "a friend shows by his remark";
    screenshot(QStringLiteral("groups_detail"));
    // Asks the table for a cell by its reuse identifier. The cast fails both when the table gives
    // none and when the identifier is bound to another cell class.
    EXPECT_NE(dynamic_cast<TOAnnouncementTableViewCell*>(page->tableView()->dequeueReusableCell(QStringLiteral("Announcement"))),
              nullptr);

    // The first line holds four members and the round add entry inside the grid's width; the remove
    // entry starts the second line, reached by scrolling the grid.
    CollectionView* grid = page->groupMemberView()->groupMemberCollectionView();
    // Items 0 to 4 are the four members and the add entry. Their right edges are checked one by
    // one, with the item number in the message, so that a failure tells which of them leaves the
    // grid.
    for (int item = 0; item < 5; ++item)
        EXPECT_LE(grid->frameForItemAtIndexPath(IndexPath::forItem(item, 0)).right(), Geometry::bounds(grid).width()) << item;
    // Gives the cell of an item, or null when the grid has none for it at the moment. Item 5 is
    // therefore asked for after the grid was scrolled to it.
    const auto entry = [&](int item) {
        return dynamic_cast<TOGroupMemberCollectionViewCell*>(grid->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
    };
    ASSERT_NE(entry(4), nullptr);
    EXPECT_EQ(entry(4)->headImgView()->image(), Images::named(QStringLiteral("images/groups/add")));
    grid->scrollToItemAtIndexPath(IndexPath::forItem(5, 0), CollectionViewScrollPosition::Top, false);
    settle();
    ASSERT_NE(entry(5), nullptr);
    EXPECT_EQ(entry(5)->headImgView()->image(), Images::named(QStringLiteral("images/groups/reduce")));
    // The frame is in content coordinates; subtracting the scroll offset gives the place inside
    // the visible grid. A cell at 90 with an offset of 88, for example, is 2 below the top edge.
    // Half a point above the edge is allowed for rounding, and less than 10 below it counts as
    // aligned.
    const double removeTop = grid->frameForItemAtIndexPath(IndexPath::forItem(5, 0)).top() - grid->contentOffset().y();
    EXPECT_GE(removeTop, -0.5);
    EXPECT_LT(removeTop, 10);
    screenshot(QStringLiteral("groups_detail_grid_second_line"));
    // Back to the start, so that the later steps meet the grid as the user first saw it.
    grid->setContentOffset(QPointF(0, 0));
    settle();

    // QR card: the payload reads back from the screen.
    tapRow(page->tableView(), 0, 1);
    ASSERT_NE(page->codeView(), nullptr);
    const QString shot = screenshot(QStringLiteral("groups_detail_qr"));
    QImage image(shot);
    // One byte for each pixel, which is the layout that ImageFormat::Lum tells the reader to
    // expect. The screenshot is decoded from its file, so the check covers what is drawn and not
    // just what the page meant to encode.
    image = image.convertToFormat(QImage::Format_Grayscale8);
    // The row length in bytes is passed along because QImage pads each row to a multiple of four.
    // An image 375 pixels wide has rows of 376 bytes, and without the stride each row would be
    // read one byte further off than the one before.
    const auto read = ZXing::ReadBarcode({image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                          int(image.bytesPerLine())});
    ASSERT_TRUE(read.isValid());
    // The payload is the prefix "b_" and the group id.
    EXPECT_EQ(QString::fromStdString(read.text()), QStringLiteral("b_20001"));
    tap(findByName(QStringLiteral("groupCodeCard")));
    settle();
    EXPECT_EQ(page->codeView(), nullptr) << "a tap on the card closes it";

    tapRow(page->tableView(), 0, 0);
    auto* rename = dynamic_cast<TOGroupNameViewController*>(navigation->topViewController());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->changeGroupNameFiled()->text(), QStringLiteral("周末爬山群"));
    // Seven characters, one over the limit of six, so the save has to end in the warning instead
    // of a request.
    rename->changeGroupNameFiled()->setText(QStringLiteral("七个字的群名字"));
    tap(findByName(QStringLiteral("groupNameSave")));
    settle();
    EXPECT_NE(findByText(AppLocalizedString(QStringLiteral("群名称不能超过6个字符"))), nullptr);
    screenshot(QStringLiteral("groups_rename_too_long"));
    // The warning must be closed first, or the later tap on save would not reach the button.
    tap(findByText(AppLocalizedString(QStringLiteral("确定"))));
    settle();
    QObject owner;
    QString announced;
    // The observer keeps the name that the notice carries. It is compared after the page has come
    // back, which shows that other screens are told the new name and not merely that something
    // changed.
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME"),
                                                    [&](const Notification& n) { announced = n.userInfo.value("name").toString(); });
    rename->changeGroupNameFiled()->setText(QStringLiteral("山友"));
    tap(findByName(QStringLiteral("groupNameSave")));
    // The editor leaves after the server has accepted the name, so its return to the page is the
    // signal that the notice, the server and the local row can be compared.
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == page; }, 5000));
    EXPECT_EQ(announced, QStringLiteral("山友"));
    EXPECT_EQ(serverGroup(QStringLiteral("20001")).value("name").toString(), QStringLiteral("山友"));
    EXPECT_EQ(storedGroup(QStringLiteral("20001"))->name, QStringLiteral("山友"));
    settle();
    EXPECT_NE(findByText(QStringLiteral("山友")), nullptr) << "the page follows the rename";
}

// The same page seen by someone who does not own the group: no remove entry, no rename, but the
// full member list stays open to him.
TEST_F(GroupScreens, OthersCannotRenameAndTheLastMemberViewShowsEveryone)
{
    NavigationController* navigation = nullptr;
    auto* page = openDetail(navigation, QStringLiteral("20002"));
    ASSERT_EQ(page->groupMemberArray().size(), 3);
    // Three members and the add entry. The remove entry of the owner's view is missing, which is
    // why the count is 4 and not 5.
    EXPECT_EQ(page->groupMemberView()->groupMemberCollectionView()->numberOfItemsInSection(0), 4);
    tapRow(page->tableView(), 0, 0);
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_TRUE(toastShown(QStringLiteral("不是群主不能修改群名称")));
    // The refusal is still on screen and takes touches, so the tap on the member list waits for it
    // to go.
    waitForToasts();
    tap(page->seeAllMemberBtn());
    settle();
    EXPECT_EQ(navigation->topViewController()->title(), AppLocalizedString(QStringLiteral("群成员")));
    screenshot(QStringLiteral("groups_member_list"));
}

// A member tap opens the person page with the friend's record; a blacklisted friend has none, and
// the page knows him by his id: a friend (blacklisted) with the friend buttons, not a stranger.
TEST_F(GroupScreens, MemberTapsOpenThePersonPageWithTheFriendRecordOrNoneForABlacklistedFriend)
{
    NavigationController* navigation = nullptr;
    auto* page = openDetail(navigation, QStringLiteral("20002"));
    const auto shown = page->groupMemberView()->contentArray();
    // Finds the position in the grid's own content, because the call below takes a grid position.
    // An id that is not there gives -1, which the assertion on the item stops before it is used as
    // an index.
    const auto itemOf = [&shown](const char* id) {
        for (int i = 0; i < shown.size(); ++i)
            if (shown.at(i)->contactId == QLatin1String(id))
                return i;
        return -1;
    };
    struct Case {
        const char* id;
        // Whether the person page is expected to be handed a friend record.
        bool record;
    };
    for (const Case& c : {Case{"10002", true}, Case{"10004", false}}) {
        SCOPED_TRACE(c.id);
        const int item = itemOf(c.id);
        ASSERT_GE(item, 0);
        // Calls the page's handler for a chosen item directly, so the test does not depend on
        // whether the member's cell is scrolled into view.
        page->groupMemberViewBeCollection(IndexPath::forItem(item, 0));
        auto* person = dynamic_cast<TODetailViewController*>(navigation->topViewController());
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(QString::number(person->userId()), QLatin1String(c.id));
        if (c.record) {
            // The record must belong to the person who was tapped; a record of someone else would
            // pass a plain test for null.
            ASSERT_NE(person->preFriend(), nullptr);
            EXPECT_EQ(person->preFriend()->contactId, QLatin1String(c.id));
        } else {
            EXPECT_EQ(person->preFriend(), nullptr);
        }
        // The page loads the person's data after it has opened. The friend status is read once the
        // data is there, or it would be read too early.
        ASSERT_TRUE(waitUntil([&] { return person->hasDic(); }, 8000));
        settle();
        // Both rounds expect the same status. For 10004 it can't have come from a handed-over
        // record, as he has none.
        EXPECT_EQ(person->friendStatus(), QStringLiteral("1"));
        EXPECT_TRUE(isShown(person->chatBtn()));
        // Popped without animation, so that the next round starts from the detail page. The person
        // pointer is not used after this line.
        navigation->popViewController(false);
        settle();
    }
}

// Goes through the possible ends of a removal on one open screen: refused with a message, answered
// with an unknown code, cancelled, sent twice, and at last blocked in the client because three are
// left. The numbers checked on the way show that a failed attempt changes nothing.
TEST_F(GroupScreens, OwnerRemovesMembersUntilThreeAreLeft)
{
    NavigationController* navigation = nullptr;
    auto* page = openDetail(navigation, QStringLiteral("20001"));
    ASSERT_EQ(page->groupMemberArray().size(), 4);
    // The remove entry follows the add entry.
    page->groupMemberViewBeCollection(IndexPath::forItem(5, 0));
    settle();
    auto* remove = dynamic_cast<DeleteGroupMemberVC*>(navigation->topViewController());
    ASSERT_NE(remove, nullptr);
    // True means that removals are sent to the server. The same screen opened from the group
    // set-up has it false and works on its list alone.
    ASSERT_TRUE(remove->isDeleteGroupMember());
    screenshot(QStringLiteral("groups_remove_members"));
    // Counted from before the first attempt, so that a notice posted by a refused removal would
    // show up in the final count as well.
    int refreshes = 0;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_REFRESH_GROUPS"),
                                                    [&](const Notification&) { ++refreshes; });
    const int target = int(remove->selectedArray().indexOf(
        *std::find_if(remove->selectedArray().begin(), remove->selectedArray().end(),
                      [](const auto& m) { return m->contactId == QStringLiteral("10003"); })));
    // Refusals close the dialog with their message and change nothing.
    struct Refusal {
        int code;
        const char* message;
    };
    // The index found above is used again in each round. That is right as long as a refusal leaves
    // the list as it was, which the size check at the end of the round confirms.
    for (const Refusal r : {Refusal{-2, "非群主不能删除群成员"}, Refusal{-3, "该群数量还剩三人不能再删了"}}) {
        // Opens the confirmation for the person at this index and sends nothing yet. The reply is
        // prepared while the dialog is up, and the tap on confirm then uses it.
        remove->deleteMember(target);
        ASSERT_NE(remove->coverView(), nullptr);
        arm("/chat/deleteGroupMember", {{"code", r.code}, {"data", "x"}});
        tap(findByName(QStringLiteral("removeConfirm")));
        ASSERT_TRUE(waitUntil([&] { return remove->coverView() == nullptr; }, 5000)) << r.code;
        EXPECT_NE(findByText(QString::fromUtf8(r.message)), nullptr) << r.code;
        EXPECT_EQ(remove->selectedArray().size(), 4);
        waitForToasts();
    }
    // Any other answer leaves the dialog up with no message; "取消" closes it.
    remove->deleteMember(target);
    arm("/chat/deleteGroupMember", {{"code", 7}, {"data", "x"}});
    tap(findByName(QStringLiteral("removeConfirm")));
    // Waits until the server has no prepared reply left, which means that the request has arrived
    // and got its code 7. Without this the next check could pass just because nothing had been
    // answered yet.
    ASSERT_TRUE(waitUntil([&] {
        return s_server->control("GET", "failNext").toObject().value("armed").toArray().isEmpty();
    }, 5000));
    // Here running out of time is the success: for the full 1.5 seconds the dialog must stay and
    // no failure text may appear.
    EXPECT_FALSE(waitUntil([&] { return remove->coverView() == nullptr || findByText(QStringLiteral("删除失败")); }, 1500));
    ASSERT_NE(remove->coverView(), nullptr);
    EXPECT_TRUE(isShown(findByName(QStringLiteral("removeCancel"))));
    EXPECT_EQ(remove->selectedArray().size(), 4);
    screenshot(QStringLiteral("groups_remove_confirm"));
    tap(findByName(QStringLiteral("removeCancel")));
    settle();
    EXPECT_EQ(remove->coverView(), nullptr);
    EXPECT_EQ(serverMembers(QStringLiteral("20001")).size(), 4);

    // "删除" twice while the removal runs: both go to the server, which refuses the second.
    const QString path = QStringLiteral("/chat/deleteGroupMember");
    // Reads from the server's log how many removals have been sent. The refused attempts above are
    // in that number too, so the test compares it with a count taken shortly before.
    const auto removals = [&] {
        return s_server->control("GET", "requests", QJsonObject{{"path", path}}).toObject().value("count").toInt();
    };
    const int before = removals();
    remove->deleteMember(target);
    // Both replies are held back. Otherwise the first answer could close the dialog before the
    // second tap, and the case of two running requests would not come up.
    s_server->control("POST", "failNext", QJsonObject{{"path", path}, {"hold", true}, {"count", 2}});
    tap(findByName(QStringLiteral("removeConfirm")));
    tap(findByName(QStringLiteral("removeConfirm")));
    ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 2; }, 5000)) << "the second tap is sent too";
    EXPECT_EQ(removals(), before + 2);
    releaseReply(path);
    // Both answers are let go together. The list drops from four to three and not to two, so the
    // refused second answer takes nobody else out.
    ASSERT_TRUE(waitUntil([&] { return remove->selectedArray().size() == 3; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 0; }, 5000));
    settle();
    // One notice for two requests: the accepted removal posts it, while the refused twin and the
    // three failed attempts before it post none.
    EXPECT_EQ(refreshes, 1) << "every removal tells the screens at once";
    EXPECT_FALSE(memberIds(QStringLiteral("20001")).contains(QStringLiteral("10003")));
    EXPECT_FALSE(serverMembers(QStringLiteral("20001")).contains(QStringLiteral("10003")));
    settle();
    EXPECT_EQ(textOf(findByName(QStringLiteral("removeMembersCount"))), QStringLiteral("3人"));
    // With three left the screen refuses by itself: no dialog opens, so there is nothing to
    // confirm and nothing to send.
    remove->deleteMember(0);
    settle();
    EXPECT_EQ(remove->coverView(), nullptr);
    EXPECT_TRUE(toastShown(QStringLiteral("群成员数量不能小于三人")));
    // Leaving by the back button: the page already shows three.
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(page->groupMemberArray().size(), 3);
}

// The set-up screen's remove entry opens the remove screen on its chosen friends (local mode):
// "取消" changes nothing, "删除" takes the person out of the grid and asks no server, three are
// kept; "确定" hands the list back, which the set-up screen shows, the back button hands nothing.
TEST_F(GroupScreens, LocalRemovalsGoBackToTheSetUpScreenOnlyThroughSure)
{
    QList<std::shared_ptr<TOContactsModel>> chosen;
    for (const char* id : {"10002", "10003", "10006"})
        chosen.append(TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(QString::fromLatin1(id)).first());
    for (const char* nick : {"Ann", "Bo"}) {
        auto p = std::make_shared<TOContactsModel>();
        // The ids are made from the current length of the list: Ann is added when it holds three
        // people and becomes 10093, Bo when it holds four and becomes 10094. For the picture they
        // borrow from the people at index 0 and 1, as length minus 3 gives 0 and then 1.
        p->contactId = QStringLiteral("1009") + QString::number(chosen.size());
        p->nickName = QString::fromLatin1(nick);
        p->headUrl = chosen.at(chosen.size() - 3)->headUrl;
        chosen.append(p);
    }
    auto* setUp = new ToSetUpGroupMemberVC;
    setUp->setSelectedArray(chosen);
    NavigationController* navigation = show(setUp);
    settle();
    const QString path = QStringLiteral("/chat/deleteGroupMember");
    const auto removals = [&] {
        return s_server->control("GET", "requests", QJsonObject{{"path", path}}).toObject().value("count").toInt();
    };
    // Each call opens a new remove screen through the entry on the set-up screen, so the pointer
    // from an earlier call must be replaced. It is null when another screen is on top.
    const auto openRemove = [&] {
        tap(findByName(QStringLiteral("setUpRemove")));
        settle();
        return dynamic_cast<DeleteGroupMemberVC*>(navigation->topViewController());
    };
    // The badges share one name and differ by their tag, which is the position in the list. After
    // a removal the positions shift, so the badge is looked up again for each tap and not kept.
    const auto badge = [](DeleteGroupMemberVC* screen, int i) -> QWidget* {
        for (auto* b : findAllByType<Button>(screen->view()))
            if (b->objectName() == QLatin1String("removeBadge") && b->tag() == i)
                return b;
        return nullptr;
    };
    const auto shownCount = [] { return textOf(findByName(QStringLiteral("removeMembersCount"))); };

    // Removed, then left by the back button: the set-up screen keeps its five.
    DeleteGroupMemberVC* remove = openRemove();
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isDeleteGroupMember());
    EXPECT_EQ(remove->title(), AppLocalizedString(QStringLiteral("减少群成员")));
    EXPECT_EQ(shownCount(), QStringLiteral("5人"));
    screenshot(QStringLiteral("groups_remove_local"));
    // Position 4 is the last of the five, Bo. The text of the dialog is then checked for that
    // name.
    tap(badge(remove, 4));
    settle();
    EXPECT_NE(findByText(QStringLiteral("将Bo从群组列表中删除")), nullptr);
    tap(findByName(QStringLiteral("removeConfirm")));
    settle();
    EXPECT_EQ(shownCount(), QStringLiteral("4人"));
    tap(findByName(QStringLiteral("backButton"), navigation->navigationBar()));
    settle();
    ASSERT_EQ(navigation->topViewController(), setUp);
    // The remove screen works on a list of its own. It went down to four, but leaving by the back
    // button hands nothing over, so the set-up screen still has five.
    EXPECT_EQ(setUp->selectedArray().size(), 5);
    EXPECT_EQ(textOf(findByName(QStringLiteral("setUpCount"))), QStringLiteral("5人"));

    // "取消", two removals, a refused third; "确定" hands back the three left.
    remove = openRemove();
    ASSERT_NE(remove, nullptr);
    tap(badge(remove, 0));
    settle();
    ASSERT_NE(remove->coverView(), nullptr);
    screenshot(QStringLiteral("groups_remove_local_confirm"));
    tap(findByName(QStringLiteral("removeCancel")));
    settle();
    EXPECT_EQ(remove->coverView(), nullptr);
    EXPECT_EQ(remove->selectedArray().size(), 5);
    // The positions count in the list as it is at that moment. From 10002, 10003, 10006, 10093,
    // 10094 the first removal takes position 3, which is 10093, and the second takes position 0,
    // which is 10002. What is left is 10003, 10006 and 10094.
    for (int i : {3, 0}) {
        tap(badge(remove, i));
        settle();
        tap(findByName(QStringLiteral("removeConfirm")));
        settle();
    }
    EXPECT_EQ(shownCount(), QStringLiteral("3人"));
    QStringList left;
    for (const auto& p : remove->selectedArray())
        left.append(p->contactId);
    EXPECT_EQ(left, (QStringList{QStringLiteral("10003"), QStringLiteral("10006"), QStringLiteral("10094")}));
    // The third removal would leave two people, so it is turned down before any dialog opens.
    tap(badge(remove, 0));
    settle();
    EXPECT_EQ(remove->coverView(), nullptr);
    EXPECT_TRUE(toastShown(QStringLiteral("群成员数量不能小于三人")));
    waitForToasts();
    screenshot(QStringLiteral("groups_remove_local_three"));
    // Compared with zero and not with an earlier count, because nothing before it in this test may
    // send such a request, and that includes the removal that was dropped by going back.
    EXPECT_EQ(removals(), 0) << "local removals ask no server";
    tap(findByName(QStringLiteral("removeMembersSure")));
    settle();
    ASSERT_EQ(navigation->topViewController(), setUp);
    QStringList handedBack;
    for (const auto& p : setUp->selectedArray())
        handedBack.append(p->contactId);
    // The order counts too: the set-up screen must show the people just as the remove screen left
    // them.
    EXPECT_EQ(handedBack, left);
    EXPECT_EQ(textOf(findByName(QStringLiteral("setUpCount"))), QStringLiteral("3人"));
    screenshot(QStringLiteral("groups_set_up_after_removal"));
}

// A second save of a nickname or a group name while the first runs goes to the server too; when
// both are taken the editor leaves once, and the detail page under it stays, also when the second
// return comes while the first pop still moves.
TEST_F(GroupScreens, ASecondSaveIsSentAndTheEditorLeavesOnce)
{
    // One row for each editor: where its request goes, which button sends it, which notice tells
    // of success, and how to build it.
    struct Case {
        const char* what;
        const char* path;
        const char* save;
        const char* signal;  // posted once for each save the server took
        // A factory and not a ready editor, because the editor is pushed onto the stack of its own
        // round and is deleted when it leaves.
        std::function<BaseViewController*()> make;
    };
    const Case cases[] = {
        {"nickname", "/chat/updateGroupMemberMark", "nicknameSave", "NOTIFICATION_REFRESH_GROUPS",
         [] {
             auto* editor = new TOAloneLineTextFieldViewController;
             editor->setGroupId(QStringLiteral("20001"));
             return static_cast<BaseViewController*>(editor);
         }},
        {"group name", "/chat/updateGroup", "groupNameSave", "NOTIFICATION_REFRESH_GROUPS_NAME",
         [] {
             auto* editor = new TOGroupNameViewController;
             editor->setGroupId(20001);
             editor->setGroupName(QStringLiteral("周末爬山群"));
             return static_cast<BaseViewController*>(editor);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavigationController* navigation = nullptr;
        auto* page = openDetail(navigation, QStringLiteral("20001"));
        BaseViewController* editor = c.make();
        navigation->pushViewController(editor, false);
        settle();
        // value(0) gives null when the editor has no text field, so the assertion on the next line
        // can report it.
        auto* field = findAllByType<TextField>(editor->view()).value(0);
        ASSERT_NE(field, nullptr);
        // Three characters without a space, within the limit of both editors: ten for the nickname
        // and six for the group name.
        field->setText(QStringLiteral("新名字"));
        const QString path = QString::fromLatin1(c.path);
        s_server->control("POST", "failNext", QJsonObject{{"path", path}, {"hold", true}, {"count", 2}});
        QObject owner;
        int taken = 0;
        NotificationCenter::defaultCenter().addObserver(&owner, QString::fromLatin1(c.signal), [&](const Notification&) { ++taken; });
        // Turns null when the editor is deleted. The plain pointer could not tell this and must
        // not be used after the pop.
        QPointer<ViewController> left(editor);
        {
            // This scope ends both helpers before the last waits: the clock goes first, then the
            // animation is turned off again. The opening of the detail page in the next round
            // therefore runs without animation, as everywhere else.
            const Animations moving;
            // Made before the taps, so that the delay between an accepted save and the editor's
            // return is started under this clock. It then stands still until the test moves it,
            // and both returns can be made due in one step.
            ManualClock clock;
            QWidget* save = findByName(QString::fromLatin1(c.save));
            ASSERT_NE(save, nullptr);
            tap(save);
            tap(save);
            ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 2; }, 8000)) << "the second save is sent too";
            releaseReply(path);
            // One notice for each accepted save. Waiting for both makes sure that both answers
            // have been handled before time moves on.
            ASSERT_TRUE(waitUntil([&] { return taken == 2; }, 8000));
            // Both returns are due at once: the first pop starts moving, the second finds it under way.
            clock.advance(1000);
            pump(0);
        }
        ASSERT_TRUE(waitUntil([&] { return left.isNull(); }, 8000));
        EXPECT_EQ(navigation->topViewController(), page);
        // The root and the detail page. Had the second return popped once more, the detail page
        // would be gone and just one would remain.
        EXPECT_EQ(navigation->viewControllers().size(), 2);
        // The observer refers to the counter and the owner of this round, so it is taken out
        // before they go out of scope.
        NotificationCenter::defaultCenter().removeObserver(&owner);
        resetScreen();
    }
}

// In add mode a second "确定" while the add runs goes to the server too (which refuses it, the
// friend being a member by then); the picker leaves once, to the detail page.
TEST_F(GroupScreens, AddModeSendsASecondConfirmAndLeavesOnce)
{
    NavigationController* navigation = nullptr;
    auto* page = openDetail(navigation, QStringLiteral("20002"));
    // Group 20002 has three members at the positions 0 to 2, so position 3 is the add entry.
    page->groupMemberViewBeCollection(IndexPath::forItem(3, 0));
    settle();
    auto* picker = dynamic_cast<TOCreatGroupViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    // The friend's row depends on how the names are sorted into sections, so it is searched by id
    // instead of being fixed in the test.
    for (int s = 0; s < picker->indexPathArray().size(); ++s)
        for (int r = 0; r < picker->tableViewNumberOfRowsInSection(picker->tableView(), s); ++r)
            if (picker->contactsDic().value(picker->indexPathArray().at(s)).at(r)->contactId == QStringLiteral("10003"))
                tapRow(picker->tableView(), s, r);
    const QString path = QStringLiteral("/chat/addGroupMember");
    // Both answers are held so that the picker is sure to be there still for the second tap. With
    // a quick first answer it could have left already.
    s_server->control("POST", "failNext", QJsonObject{{"path", path}, {"hold", true}, {"count", 2}});
    tap(findByName(QStringLiteral("creatGroupConfirm")));
    tap(findByName(QStringLiteral("creatGroupConfirm")));
    ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 2; }, 8000)) << "the second confirm is sent too";
    // Taken while the answers are still held, so the picker is certain to be alive at this point.
    QPointer<ViewController> left(picker);
    releaseReply(path);
    ASSERT_TRUE(waitUntil([&] { return left.isNull(); }, 8000));
    EXPECT_EQ(navigation->topViewController(), page);
    // Counts the entries instead of asking whether there is one, since a second accepted add would
    // show as the same id twice.
    EXPECT_EQ(serverMembers(QStringLiteral("20002")).count(QStringLiteral("10003")), 1);
}

TEST_F(GroupScreens, NicknameEditorChecksAndWritesEverywhere)
{
    // Prepares the entry that the save has to update. The extra key memberNum is there to show
    // which keys survive: after the save it must be gone while the name stays.
    UserDefaults::standard().setObject(QVariantList{QVariantMap{{QStringLiteral("id"), 20001},
                                                                {QStringLiteral("memberNum"), 4},
                                                                {QStringLiteral("name"), QStringLiteral("周末爬山群")}}},
                                       QStringLiteral("groupsInfo"));
    // The user's row of the member table, as the group's fetch stores it.
    TOSQDBGroupDataModel::sharedInstance().uploadGroupDataWithDic({{QStringLiteral("destId"), QStringLiteral("20001")}});
    // The editor takes its first text from this row, so the row must be there before the editor is
    // built.
    ASSERT_TRUE(waitUntil([] { return memberIds(QStringLiteral("20001")).contains(QStringLiteral("10001")); }, 8000));
    // Queries the table again on each call, so the same lambda gives the old row before the save
    // and the new one after it.
    const auto myRow = [] {
        return TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(QStringLiteral("20001"),
                                                                                                   QStringLiteral("10001"));
    };
    ASSERT_FALSE(myRow().isEmpty());
    // The name in the group comes first, and the person's own nickname stands in when it is empty.
    // The editor is expected to choose in the same way.
    const QString shownFirst = !myRow().first()->markName.isEmpty() ? myRow().first()->markName : myRow().first()->nickName;
    ASSERT_FALSE(shownFirst.isEmpty());
    auto* editor = new TOAloneLineTextFieldViewController;
    editor->setTitle(AppLocalizedString(QStringLiteral("修改群昵称")));
    editor->setGroupId(QStringLiteral("20001"));
    NavigationController* navigation = show(editor);
    EXPECT_EQ(editor->titleTF()->text(), shownFirst) << "the field starts with the user's name in the group";
    EXPECT_EQ(editor->titleTF()->placeholder(), AppLocalizedString(QStringLiteral("请输入群昵称")));
    struct Bad {
        QString text;
        QString message;
    };
    // One input for each rule: a space inside, no text at all, and eleven characters where ten are
    // allowed. None of them may leave the editor, as each next round types into the same field.
    for (const Bad& bad : {Bad{QStringLiteral("a b"), QStringLiteral("内容不能有空格")}, Bad{QString(), QStringLiteral("内容不能为空")},
                           Bad{QStringLiteral("十一个字的群昵称太长了"), QStringLiteral("群名称不能超过10个字符")}}) {
        editor->titleTF()->setText(bad.text);
        tap(findByName(QStringLiteral("nicknameSave")));
        settle();
        EXPECT_NE(findByText(AppLocalizedString(bad.message)), nullptr) << bad.text.toStdString();
        // Each warning is closed before the next input, or it would lie over the save button.
        tap(findByText(AppLocalizedString(QStringLiteral("确定"))));
        settle();
    }
    editor->titleTF()->setText(QStringLiteral("安娜"));
    screenshot(QStringLiteral("groups_nickname_editor"));
    tap(findByName(QStringLiteral("nicknameSave")));
    // From here on the editor may be deleted. Its address is compared but nothing is read from it
    // any more.
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() != editor; }, 5000));
    ASSERT_FALSE(myRow().isEmpty());
    EXPECT_EQ(myRow().first()->markName, QStringLiteral("安娜"));
    const QVariantMap entry = UserDefaults::standard().objectForKey(QStringLiteral("groupsInfo")).toList().value(0).toMap();
    EXPECT_EQ(entry.value(QStringLiteral("markName")).toString(), QStringLiteral("安娜"));
    EXPECT_EQ(entry.value(QStringLiteral("name")).toString(), QStringLiteral("周末爬山群")) << "the group's own fields stay";
    EXPECT_FALSE(entry.contains(QStringLiteral("memberNum"))) << "keys outside them go";
    // The first member is the user himself, since he created the group and the server lists its
    // creator first.
    const auto members = serverGroup(QStringLiteral("20001")).value("members").toArray();
    EXPECT_EQ(members.at(0).toObject().value("markName").toString(), QStringLiteral("安娜"));
}

// Leaves a group that belongs to someone else. Afterwards it must be missing from the local
// database and the user from the server's member list, and the stack must be back at its root.
TEST_F(GroupScreens, QuittingRemovesTheGroupAndReturnsToTheRoot)
{
    NavigationController* navigation = nullptr;
    auto* page = openDetail(navigation, QStringLiteral("20002"));
    // Makes sure that there is something to remove, or the null check at the end would prove
    // nothing.
    ASSERT_NE(storedGroup(QStringLiteral("20002")), nullptr);
    // The quit button lies at the lower end of the page. The last rows are scrolled up so that the
    // button is on screen and can be tapped.
    page->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(1, 3), TableViewScrollPosition::Top, false);
    settle();
    screenshot(QStringLiteral("groups_detail_bottom"));
    ASSERT_TRUE(isShown(page->delteBtn()));
    tap(page->delteBtn());
    settle();
    screenshot(QStringLiteral("groups_quit_confirm"));
    tap(findByName(QStringLiteral("sureBtn")));
    // The confirmation sends the request. The return to the root is waited for, because the local
    // rows are read right after it.
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; }, 5000));
    EXPECT_EQ(storedGroup(QStringLiteral("20002")), nullptr);
    EXPECT_FALSE(serverMembers(QStringLiteral("20002")).contains(QStringLiteral("10001")));
}

// One picker serves two purposes, and its tag decides which: with "Chat" a tapped group opens its
// chat, with "红包" it opens the page for sending a red packet to that group.
TEST_F(GroupScreens, PickerListsGroupsAndOpensWhatItsTagSays)
{
    struct Case {
        QString tag;
        bool chat;
    };
    // The footer's sentence is looked up in the chosen language's table.
    UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    for (const Case& c : {Case{QStringLiteral("Chat"), true}, Case{QStringLiteral("红包"), false}}) {
        auto* picker = new TOChooseGroupsViewController;
        picker->setViewTag(c.tag);
        NavigationController* navigation = show(picker);
        ASSERT_EQ(picker->groups().size(), 2);
        // The member count and the picture in a row are made from the member table, so the rows of
        // both groups have to arrive before a cell is examined.
        ASSERT_TRUE(waitUntil([&] { return !memberIds(QStringLiteral("20001")).isEmpty() &&
                                           !memberIds(QStringLiteral("20002")).isEmpty(); }, 8000));
        settle();
        auto* cell = dynamic_cast<TOGroupMemberCell*>(picker->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_NE(cell, nullptr);
        const int members = int(memberIds(picker->groups().first()->groupId).size());
        EXPECT_EQ(cell->countLabel()->text(), QStringLiteral("(%1 人)").arg(members));
        // The group picture is put together from the members' pictures, four at most. Group 20001
        // with four members gets four, group 20002 with three gets three.
        EXPECT_EQ(cell->headerImage()->findChildren<ImageView*>().size(), qMin(members, 4));
        if (c.chat) {
            EXPECT_NE(findByText(QStringLiteral("二个群聊")), nullptr);
            screenshot(QStringLiteral("groups_picker"));
        }
        tapRow(picker->tableView(), 0, 0);
        if (c.chat) {
            auto* chat = dynamic_cast<TOGroupChatViewController*>(navigation->topViewController());
            ASSERT_NE(chat, nullptr);
            EXPECT_EQ(chat->groupName(), picker->groups().first()->name);
            // The session id is built from the group id behind the same prefix that openDetail
            // uses, so the chat and the detail page speak of the same conversation.
            EXPECT_EQ(chat->preSession()->sessionId, QStringLiteral("200000") + picker->groups().first()->groupId);
        } else {
            auto* packet = dynamic_cast<TOSendGroupRedPacketViewController*>(navigation->topViewController());
            ASSERT_NE(packet, nullptr);
            // Both purposes must act on the row that was tapped, so the target is compared with
            // the first group of the picker and not with a fixed id.
            EXPECT_EQ(packet->preaToId(), picker->groups().first()->groupId);
            EXPECT_TRUE(packet->pushVC());
        }
        // Clears the window before the next round pushes another picker.
        resetScreen();
    }
}

TEST_F(GroupScreens, AddModeOffersNonMembersAndCopiesNoRemark)
{
    // The friend gets a remark before he is added. This is what makes the last check meaningful,
    // since without a remark there would be nothing that could be copied by mistake.
    TOSQDBContactsDataModel::sharedInstance().updateRemarkWithUid(QStringLiteral("10003"), QStringLiteral("小王"));
    NavigationController* navigation = nullptr;
    auto* page = openDetail(navigation, QStringLiteral("20002"));
    page->groupMemberViewBeCollection(IndexPath::forItem(3, 0));
    settle();
    auto* picker = dynamic_cast<TOCreatGroupViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isAddMode());
    QStringList listed;
    for (const auto& section : picker->contactsDic())
        for (const auto& person : section)
            listed.append(person->contactId);
    listed.sort();
    // 10002 is missing because he is already in the group, and 10004 because he is blacklisted and
    // a member as well.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("10003"), QStringLiteral("10006")}));
    screenshot(QStringLiteral("groups_add_members"));
    // Pressed with nobody ticked. The picker must answer with a message and stay, as the test goes
    // on with it.
    tap(findByName(QStringLiteral("creatGroupConfirm")));
    settle();
    EXPECT_TRUE(toastShown(QStringLiteral("您还未选择群成员哦")));
    waitForToasts();
    for (int s = 0; s < picker->indexPathArray().size(); ++s)
        for (int r = 0; r < picker->tableViewNumberOfRowsInSection(picker->tableView(), s); ++r)
            if (picker->contactsDic().value(picker->indexPathArray().at(s)).at(r)->contactId == QStringLiteral("10003"))
                tapRow(picker->tableView(), s, r);
    tap(findByName(QStringLiteral("creatGroupConfirm")));
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == page; }, 5000));
    EXPECT_TRUE(serverMembers(QStringLiteral("20002")).contains(QStringLiteral("10003")));
    // The page underneath has to reload by itself after the add: three members before, four now.
    ASSERT_TRUE(waitUntil([&] { return page->groupMemberArray().size() == 4; }, 5000));
    const auto added = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(
        QStringLiteral("20002"), QStringLiteral("10003"));
    ASSERT_FALSE(added.isEmpty());
    EXPECT_TRUE(added.first()->markName.isEmpty()) << "the user's remark is not the member's group nickname";
}

// Without the group's stored record the add-mode picker lists every friend who is not
// blacklisted; an add then names no group, and the server's refusal is told.
TEST_F(GroupScreens, AddModeWithoutAStoredGroupListsEveryFriendAndTellsTheRefusal)
{
    // Set up by its title alone, without a group, which is how the add mode behaves when there is
    // no record to compare the friends with.
    auto* picker = new TOCreatGroupViewController;
    picker->setTitle(AppLocalizedString(QStringLiteral("添加群成员")));
    NavigationController* navigation = show(picker);
    ASSERT_TRUE(picker->isAddMode());
    QStringList listed;
    for (const auto& section : picker->contactsDic())
        for (const auto& person : section)
            listed.append(person->contactId);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("10002"), QStringLiteral("10003"), QStringLiteral("10006")}));
    // Any friend will do here, so the first row is taken without a search.
    tapRow(picker->tableView(), 0, 0);
    ASSERT_EQ(picker->selectedArray().size(), 1);
    tap(findByName(QStringLiteral("creatGroupConfirm")));
    ASSERT_TRUE(waitUntil([&] { return visible("添加群成员失败"); }, 8000));
    EXPECT_EQ(navigation->topViewController(), picker);
    // Reads the fields of the last add request. toString() is empty for a missing field too, so
    // this holds whether the group id was sent empty or left out.
    EXPECT_EQ(lastFields(QStringLiteral("/chat/addGroupMember")).value("groupId").toString(), QString());
}

// An add the server refuses, or that gets no good answer, says so and leaves the picker, its
// ticks and both member lists as they were; an accepted add closes the picker only half a
// second later, after the two notices.
TEST_F(GroupScreens, AddModeRefusalKeepsThePickerAndASuccessLeavesAfterHalfASecond)
{
    NavigationController* navigation = nullptr;
    auto* page = openDetail(navigation, QStringLiteral("20002"));
    page->groupMemberViewBeCollection(IndexPath::forItem(3, 0));
    settle();
    auto* picker = dynamic_cast<TOCreatGroupViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isAddMode());
    for (int s = 0; s < picker->indexPathArray().size(); ++s)
        for (int r = 0; r < picker->tableViewNumberOfRowsInSection(picker->tableView(), s); ++r)
            if (picker->contactsDic().value(picker->indexPathArray().at(s)).at(r)->contactId == QStringLiteral("10003"))
                tapRow(picker->tableView(), s, r);
    ASSERT_EQ(picker->selectedArray().size(), 1);
    // Remembered before the failures, so that the label can be compared with its own earlier text
    // in each round.
    const QString count = picker->totalMember()->text();
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.what);
        // A copy, because the table of failures is constant and shared with the rename test.
        QJsonObject spec = f.reply;
        spec.insert("path", "/chat/addGroupMember");
        s_server->control("POST", "failNext", spec);
        tap(findByName(QStringLiteral("creatGroupConfirm")));
        ASSERT_TRUE(waitUntil([&] { return visible("添加群成员失败"); }, 8000));
        EXPECT_EQ(navigation->topViewController(), picker);
        // The tick stays after each failure. The later rounds and the successful add at the end
        // depend on it, since the friend is not ticked again.
        EXPECT_EQ(picker->selectedArray().size(), 1);
        EXPECT_EQ(picker->totalMember()->text(), count);
        EXPECT_FALSE(serverMembers(QStringLiteral("20002")).contains(QStringLiteral("10003")));
        EXPECT_FALSE(memberIds(QStringLiteral("20002")).contains(QStringLiteral("10003")));
        if (f.reply.contains("body"))
            screenshot(QStringLiteral("groups_add_members_refused"));
        // The old message must be gone before the next round. Otherwise visible() could find it at
        // once and the check would pass without a new failure.
        waitForToasts();
    }

    QObject owner;
    QStringList posted;
    auto& center = NotificationCenter::defaultCenter();
    // The name is captured by value because the loop variable changes, while the list is captured
    // by reference. It thus records which of the two notices came and in which order.
    for (const char* name : {"NOTIFICATION_REFRESH_GROUPS", "NOTIFICATION_REFRESH_GROUPS_NAME"})
        center.addObserver(&owner, QString::fromLatin1(name), [&posted, name](const Notification&) { posted << QString::fromLatin1(name); });
    // Started after the failures and before the successful tap, so that the picker's half second
    // is measured by this clock alone.
    ManualClock clock;
    tap(findByName(QStringLiteral("creatGroupConfirm")));
    // The answer and the storing go on while the clock stands still. Just the delayed leaving
    // waits for it.
    ASSERT_TRUE(waitUntil([&] { return memberIds(QStringLiteral("20002")).contains(QStringLiteral("10003")); }, 8000));
    EXPECT_TRUE(serverMembers(QStringLiteral("20002")).contains(QStringLiteral("10003")));
    pump(50);
    EXPECT_EQ(navigation->topViewController(), picker);
    EXPECT_TRUE(posted.isEmpty());
    // The limit is tested from both sides: at 499 milliseconds the picker is still on top and
    // nothing has been posted, and one more millisecond makes it 500 and releases the notices and
    // the return.
    clock.advance(499);
    pump(0);
    EXPECT_EQ(navigation->topViewController(), picker);
    EXPECT_TRUE(posted.isEmpty());
    clock.advance(1);
    pump(0);
    // Exactly one of each, and the group refresh before the refresh of the name.
    EXPECT_EQ(posted, (QStringList{QStringLiteral("NOTIFICATION_REFRESH_GROUPS"), QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME")}));
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == page; }, 2000));
}

// A rename the server refuses, or that gets no good answer, says "修改失败" and changes nothing;
// a saved name reaches the group's conversation row too.
TEST_F(GroupScreens, RenameFailureKeepsTheTextAndASavedNameRenamesTheConversation)
{
    const QString sessionId = QStringLiteral("20000020001");
    // A conversation for the group is written by hand so that there is a row to rename. Its
    // session id must be the prefix followed by the group id, or the rename would not find it.
    TOMessageListModel row;
    row.sessionId = sessionId;
    row.destId = QStringLiteral("20001");
    row.fromType = QStringLiteral("2");
    row.name = QStringLiteral("周末爬山群");
    row.lastMsg = QStringLiteral("明天见");
    row.lastTime = QStringLiteral("1700000000000");
    row.hidden = QStringLiteral("0");
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(row);
    // Reads the name from the stored conversation, which is a different thing from what the list
    // shows. Both are checked after the save.
    const auto conversationName = [&] {
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(sessionId);
        return rows.isEmpty() ? QString() : rows.first()->name;
    };
    ASSERT_EQ(conversationName(), QStringLiteral("周末爬山群"));
    // Opened over the conversation list, which shows the row.
    auto* list = new TOMessageViewController;
    // Built here instead of through show(), because the conversation list itself has to be the
    // root that the editor returns to.
    auto* navigation = new RCDNavigationViewController(list);
    showInWindow(navigation);
    settle();
    // Searches inside the list's own view, so that the same name in the editor's text field above
    // it does not count.
    const auto listShows = [&](const QString& name) {
        QWidget* shown = findByText(name, list->view());
        return shown && isShown(shown);
    };
    ASSERT_TRUE(waitUntil([&] { return listShows(QStringLiteral("周末爬山群")); }, 5000));
    auto* rename = new TOGroupNameViewController;
    rename->setGroupId(20001);
    rename->setGroupName(QStringLiteral("周末爬山群"));
    navigation->pushViewController(rename, false);
    settle();
    QObject owner;
    int renamed = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME"),
                                                    [&](const Notification&) { ++renamed; });
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.what);
        QJsonObject spec = f.reply;
        spec.insert("path", "/chat/updateGroup");
        s_server->control("POST", "failNext", spec);
        rename->changeGroupNameFiled()->setText(QStringLiteral("山友"));
        tap(findByName(QStringLiteral("groupNameSave")));
        ASSERT_TRUE(waitUntil([&] { return visible("修改失败"); }, 8000));
        if (f.reply.contains("body"))
            screenshot(QStringLiteral("groups_rename_refused"));
        EXPECT_EQ(navigation->topViewController(), rename);
        EXPECT_EQ(rename->changeGroupNameFiled()->text(), QStringLiteral("山友"));
        EXPECT_EQ(storedGroup(QStringLiteral("20001"))->name, QStringLiteral("周末爬山群"));
        EXPECT_EQ(conversationName(), QStringLiteral("周末爬山群"));
        EXPECT_EQ(serverGroup(QStringLiteral("20001")).value("name").toString(), QStringLiteral("周末爬山群"));
        // Counted over all rounds so far, so a notice from any failed attempt would be seen.
        EXPECT_EQ(renamed, 0);
        waitForToasts();
    }
    // The text is still in the field from the last failed round, so saving again is enough. No
    // failure is prepared now and the server accepts it.
    tap(findByName(QStringLiteral("groupNameSave")));
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == list; }, 5000));
    EXPECT_EQ(conversationName(), QStringLiteral("山友"));
    // The list redraws after the notice, so its row is waited for. The stored conversation could
    // be read as soon as the editor had left.
    EXPECT_TRUE(waitUntil([&] { return listShows(QStringLiteral("山友")); }, 5000));
    EXPECT_FALSE(listShows(QStringLiteral("周末爬山群")));
    screenshot(QStringLiteral("groups_renamed_conversation"));
    EXPECT_EQ(storedGroup(QStringLiteral("20001"))->name, QStringLiteral("山友"));
    EXPECT_EQ(renamed, 1);
}

// Plays the group notices that arrive from other people straight into the store while the detail
// page is open: a nickname, a rename, a member who left, and in the end the user's own removal.
// The page must follow each of them without being touched.
TEST_F(GroupScreens, NoticesKeepOpenScreensAndListsInStep)
{
    NavigationController* navigation = nullptr;
    auto* page = openDetail(navigation, QStringLiteral("20001"));
    ASSERT_EQ(page->groupMemberArray().size(), 4);
    QObject owner;
    QVariantMap renamed;
    int quits = 0;
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(&owner, QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME"),
                       [&](const Notification& n) { renamed = n.userInfo; });
    center.addObserver(&owner, QStringLiteral("NOTIFICATION_REFRESH_QUITGROUPS"), [&](const Notification&) { ++quits; });
    auto& store = TOSQDBGroupDataModel::sharedInstance();

    // Another member's nickname: the page redraws with it.
    store.upDateGroupMemberDataWithGroupNameChangeDic({{QStringLiteral("destId"), QStringLiteral("20001")},
                                                       {QStringLiteral("fromId"), QStringLiteral("10003")},
                                                       {QStringLiteral("content"), QStringLiteral("佳琪")}});
    // Searches by id because a reload may change the order and replaces the array. If the member
    // is missing the answer is false and the wait goes on.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& m : page->groupMemberArray())
            if (m->contactId == QStringLiteral("10003"))
                return m->markName == QStringLiteral("佳琪");
        return false;
    }));
    // A rename made elsewhere: the name row and an open chat follow.
    int renameResult = 0;
    // Changes the name on the server first. The notice played in afterwards carries just the group
    // id, so the new name in it and on the page must have been fetched.
    TOContactsManager::updateGroupRemarkWithGroupId(QStringLiteral("20001"), QStringLiteral("新名字"),
                                                    [&](int result, const QVariant&) { renameResult = result; });
    ASSERT_TRUE(waitUntil([&] { return renameResult != 0; }));
    ASSERT_EQ(renameResult, 1);
    store.uploadGroupDataWithGroupNameChangeDic({{QStringLiteral("destId"), QStringLiteral("20001")}});
    ASSERT_TRUE(waitUntil([&] { return !renamed.isEmpty(); }));
    EXPECT_EQ(renamed.value(QStringLiteral("name")).toString(), QStringLiteral("新名字"));
    EXPECT_EQ(renamed.value(QStringLiteral("groupId")).toString(), QStringLiteral("20001"));
    settle();
    EXPECT_EQ(page->groupModel()->name, QStringLiteral("新名字"));
    // A member who left and then the user himself removed by the owner.
    store.delGroupMemberDataWithDic({{QStringLiteral("destId"), QStringLiteral("20001")}, {QStringLiteral("fromId"), QStringLiteral("10006")}});
    ASSERT_TRUE(waitUntil([&] { return page->groupMemberArray().size() == 3; }));
    // The same call as for the other member, but with the user's own id. This makes it the end of
    // the group for him: the group's row and all its members go, and the quit notice is posted
    // once.
    store.delGroupMemberDataWithDic({{QStringLiteral("destId"), QStringLiteral("20001")}, {QStringLiteral("fromId"), QStringLiteral("10001")}});
    ASSERT_TRUE(waitUntil([&] { return quits == 1; }));
    EXPECT_EQ(storedGroup(QStringLiteral("20001")), nullptr) << "the group leaves the user's lists";
    EXPECT_TRUE(memberIds(QStringLiteral("20001")).isEmpty());
    // The open page redraws without members and asks the server for none that would come back.
    EXPECT_FALSE(waitUntil([&] { return !memberIds(QStringLiteral("20001")).isEmpty(); }, 1500));
    EXPECT_TRUE(page->groupMemberArray().isEmpty());
    settle();
    screenshot(QStringLiteral("groups_detail_after_removal"));
}

// Fetches for a group that are answered after the user was removed from it store nothing: the
// group and its members stay gone.
TEST_F(GroupScreens, AnswersThatComeAfterTheUserWasRemovedDoNotBringTheGroupBack)
{
    struct Case {
        const char* name;
        const char* path;  // the fetch whose answer is held
        // Starts the fetch under test. It is given the store and must not wait for an answer,
        // since the answer is held.
        std::function<void(TOSQDBGroupDataModel&)> start;
    };
    const QVariantMap group{{QStringLiteral("destId"), QStringLiteral("20001")}};
    const Case cases[] = {
        {"a refresh of the group", "/chat/getGroupById", [&](auto& store) { store.uploadGroupDataWithDic(group); }},
        {"a refresh adding members", "/chat/getGroupMember",
         [&](auto& store) { store.uploadGroupDataWithDicCompleted(group, {}); }},
        {"a rename", "/chat/getGroupById",
         [&](auto& store) { store.uploadGroupDataWithGroupNameChangeDic(group); }},
        {"a member who joined", "/chat/getUserById",
         [&](auto& store) {
             store.uploadGroupMemberDataWithDic({{QStringLiteral("destId"), QStringLiteral("20001")},
                                                 {QStringLiteral("fromId"), QStringLiteral("10004")}});
         }},
    };
    auto& store = TOSQDBGroupDataModel::sharedInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The group and its members as the server has them.
        store.uploadGroupDataWithDic(group);
        ASSERT_TRUE(waitUntil([&] { return storedGroup(QStringLiteral("20001")) && memberIds(QStringLiteral("20001")).size() == 4; }, 8000));
        const QString path = QLatin1String(c.path);
        // Set after the group has been stored, so that it catches the request of this case and not
        // the ones that fetched the starting state.
        holdReply(path);
        c.start(store);
        // Proves that the request has really been sent before the user is removed. A fetch that
        // started after the removal would be a different case.
        ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 1; }, 8000));
        store.delGroupMemberDataWithDic({{QStringLiteral("destId"), QStringLiteral("20001")},
                                         {QStringLiteral("fromId"), QStringLiteral("10001")}});
        ASSERT_TRUE(waitUntil([&] { return storedGroup(QStringLiteral("20001")) == nullptr; }));
        releaseReply(path);
        ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 0; }, 8000));
        // Group and members are watched together for 1.5 seconds, because the four fetches write
        // to different tables and either one would bring a part of the group back.
        EXPECT_FALSE(waitUntil([&] {
            return storedGroup(QStringLiteral("20001")) || !memberIds(QStringLiteral("20001")).isEmpty();
        }, 1500));
        // A notice that adds the user again is a new start: it stores the group.
        store.uploadGroupDataWithDic(group);
        EXPECT_TRUE(waitUntil([&] { return storedGroup(QStringLiteral("20001")) != nullptr; }, 8000));
    }
}

}  // namespace

// Each case starts a request from a screen and has its answer held; the screen is popped and then
// the answer is let go. The change must still be stored, and the message still shown where one is
// named, though the screen that asked is no longer on the stack.
TEST_F(GroupScreens, GroupChangesAnsweredAfterTheScreenWasLeftAreStillStoredAndTold)
{
    struct Case {
        const char* name;
        const char* path;
        // Opens the screen on a new stack and starts its request.
        std::function<NavigationController*()> start;
        const char* toast;  // empty: a request that ends right after clears the toast
        // Looks for the result in the local data, or in the server's state where the id has to be
        // found first, because the screen can't be asked any more.
        std::function<bool()> stored;
    };
    // Gives the stored friend, or null when there is none, so the call itself is harmless for an
    // unknown id.
    const auto friendRow = [](const char* id) {
        return TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(QString::fromLatin1(id)).value(0);
    };
    // Finds the new group's id by its name. The set-up screen, which would know the id, has been
    // left by then.
    const auto groupNamed = [](const QString& name) {
        for (const auto& g : s_server->control("GET", "state").toObject().value("groups").toArray())
            if (g.toObject().value("name").toString() == name)
                return Values::describe(g.toObject().value("id").toVariant());
        return QString();
    };
    const Case cases[] = {
        {"a new group", "/chat/createGroup",
         [&] {
             auto* setUp = new ToSetUpGroupMemberVC;
             setUp->setSelectedArray({friendRow("10002"), friendRow("10003"), friendRow("10006")});
             NavigationController* navigation = show(setUp);
             setUp->groupNameTextF()->setText(QStringLiteral("后来的群"));
             tap(findByName(QStringLiteral("setUpCreate")));
             return navigation;
         },
         "",
         [&] {
             // The three conditions go from the outside in: the server has the group, it is stored
             // locally, and its member table holds the user and three friends. The id is tested
             // first, since the others need it.
             const QString id = groupNamed(QStringLiteral("后来的群"));
             return !id.isEmpty() && storedGroup(id) && memberIds(id).size() == 4;
         }},
        {"a new group name", "/chat/updateGroup",
         [&] {
             auto* rename = new TOGroupNameViewController;
             rename->setGroupId(20001);
             rename->setGroupName(QStringLiteral("周末爬山群"));
             NavigationController* navigation = show(rename);
             rename->changeGroupNameFiled()->setText(QStringLiteral("山友"));
             tap(findByName(QStringLiteral("groupNameSave")));
             return navigation;
         },
         "修改成功", [] { return storedGroup(QStringLiteral("20001"))->name == QStringLiteral("山友"); }},
        {"a nickname in the group", "/chat/updateGroupMemberMark",
         [&] {
             auto* editor = new TOAloneLineTextFieldViewController;
             editor->setGroupId(QStringLiteral("20001"));
             NavigationController* navigation = show(editor);
             editor->titleTF()->setText(QStringLiteral("安娜"));
             tap(findByName(QStringLiteral("nicknameSave")));
             return navigation;
         },
         "修改成功",
         [] {
             // Looks for the entry by its id, as the list may hold other groups. Without an entry
             // the answer is false, and the caller keeps waiting.
             for (const QVariant& entry : UserDefaults::standard().objectForKey(QStringLiteral("groupsInfo")).toList())
                 if (Values::describe(entry.toMap().value(QStringLiteral("id"))) == QLatin1String("20001"))
                     return entry.toMap().value(QStringLiteral("markName")).toString() == QStringLiteral("安娜");
             return false;
         }},
        {"leaving a group", "/chat/quitGroup",
         [&] {
             // Opens the whole detail page first, which works undisturbed because just the quit
             // request is held. The last tap sends it.
             NavigationController* navigation = nullptr;
             auto* page = openDetail(navigation, QStringLiteral("20002"));
             page->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(1, 3), TableViewScrollPosition::Top, false);
             settle();
             tap(page->delteBtn());
             settle();
             tap(findByName(QStringLiteral("sureBtn")));
             return navigation;
         },
         "退出群组成功", [] { return storedGroup(QStringLiteral("20002")) == nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromLatin1(c.path);
        // Held before the screen is started, so that the answer can't slip through ahead of the
        // pop.
        holdReply(path);
        NavigationController* navigation = c.start();
        ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 1; }, 8000));
        // Taken while the screen is still on top; after the pop the plain pointer may be stale.
        QPointer<ViewController> left(navigation->topViewController());
        navigation->popToRootViewController(false);
        settle();
        releaseReply(path);
        // Looked for right after the release, since the message disappears by itself. The stored
        // result remains and can be checked after it.
        if (*c.toast) {
            EXPECT_TRUE(waitUntil([&] { return toastShown(QString::fromUtf8(c.toast)); }, 8000));
        }
        EXPECT_TRUE(waitUntil(c.stored, 8000));
        // Waited for after the answer and not before it, so the screen may live until its request
        // is done but must not stay for good.
        EXPECT_TRUE(waitUntil([&] { return left.isNull(); }, 8000));
        waitForToasts();
        resetScreen();
    }
}

// The detail page fetches the members of a group whose member table is empty; an answer that
// comes after the page was left is stored all the same, unless the user was removed from the
// group meanwhile.
TEST_F(GroupScreens, MembersFetchedForALeftDetailPageAreStoredUnlessTheUserWasRemoved)
{
    const QString path = QStringLiteral("/chat/getGroupMember");
    auto& store = TOSQDBGroupDataModel::sharedInstance();
    // The round with the removal comes last because it takes the group out of the local database.
    // The first round leaves the group stored, and its members are deleted again at the start of
    // the second.
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed meanwhile" : "still a member");
        // An empty member table is what makes the page ask the server. With rows in it the fetch
        // under test would not be needed.
        store.deleteGroupMemberDataBaseWithGroupId(QStringLiteral("20001"));
        ASSERT_TRUE(memberIds(QStringLiteral("20001")).isEmpty());
        // The page asks at load and again as it draws its header: both answers wait.
        s_server->control("POST", "failNext", QJsonObject{{"path", path}, {"hold", true}, {"count", 2}});
        auto* page = new TOGroupSituationViewController;
        page->setFromType(2);
        page->setDestId(20001);
        page->setSessionId(QStringLiteral("20000020001"));
        QPointer<TOGroupSituationViewController> left(page);
        NavigationController* navigation = show(page);
        ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 2; }, 8000));
        navigation->popToRootViewController(false);
        settle();
        // The page is gone before its answers are released, so whatever is stored afterwards can't
        // depend on the page being alive.
        ASSERT_TRUE(waitUntil([&] { return left.isNull(); }, 8000));
        if (removed) {
            // The user's own id as the one who left: the store drops the group, and both waiting
            // answers now belong to a group he is no longer in.
            store.delGroupMemberDataWithDic({{QStringLiteral("destId"), QStringLiteral("20001")},
                                             {QStringLiteral("fromId"), QStringLiteral("10001")}});
            ASSERT_TRUE(waitUntil([&] { return storedGroup(QStringLiteral("20001")) == nullptr; }));
        }
        releaseReply(path);
        ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 0; }, 8000));
        if (removed) {
            // Both answers have been delivered by now. The table must stay empty for 1.5 seconds,
            // while in the other round all four members have to appear.
            EXPECT_FALSE(waitUntil([&] { return !memberIds(QStringLiteral("20001")).isEmpty(); }, 1500));
        } else {
            EXPECT_TRUE(waitUntil([&] { return memberIds(QStringLiteral("20001")).size() == 4; }, 8000));
        }
        resetScreen();
    }
}
