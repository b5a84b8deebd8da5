// My groups list, the group search and the join card against the local server, signed in as demo01
// (seed groups 20001 "周末爬山群", owned by demo01, and 20002 "工作小组"). Extra groups that demo01's
// store does not hold are put on the server per test.
#include "NavigationStack.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "groups/TOCreatGroupViewController.h"
#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "chat/TOGroupChatViewController.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "contacts/TOSearchView.h"
#include "groups/TOChooseGroupsViewController.h"
#include "groups/TOCompanyGroupChatFooterView.h"
#include "groups/TOCompanyGroupChatViewController.h"
#include "groups/TOGroupMemberListCollectionViewController.h"
#include "groups/TOGroupMemberView.h"
#include "groups/TOGroupModel.h"
#include "groups/TOGroupModelManager.h"
#include "groups/TOJoinInGroupViewController.h"
#include "groups/TOSearchGroupViewController.h"
#include "messaging/TOMessageListModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <functional>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Asks the local group database, not the server or a screen, so the tests can tell when a sign-in,
// join or leave has really reached the store.
bool storeHolds(const QString& groupId)
{
    return !TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(groupId).isEmpty();
}

// Each test begins with a reset server, demo01 signed in and both seed groups stored. Whatever
// else a test needs on the server has to be added in its own body, after this set-up.
class MyGroupsAndJoining : public ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        const auto outcome = signIn(QStringLiteral("13800000001"));
        ASSERT_TRUE(outcome && outcome->result == 1);
        // A successful sign-in does not mean the groups are stored yet. Without this wait a test
        // could open a list that has no rows to compare or tap.
        ASSERT_TRUE(waitUntil([] { return storeHolds(QStringLiteral("20001")) && storeHolds(QStringLiteral("20002")); }, 8000));
    }

    NavigationController* show(ViewController* pushed) { return showPushed(pushed); }

    // The search screen as the list presents it: root of its own navigation controller.
    TOSearchGroupViewController* presentSearch()
    {
        // The search needs a controller that is already on screen to present it, so the base goes
        // into the window and settles first.
        auto* base = new BaseViewController;
        showInWindow(new RCDNavigationViewController(base));
        settle();
        auto* search = new TOSearchGroupViewController;
        base->presentViewController(new RCDNavigationViewController(search), false);
        settle();
        return search;
    }

    // Writes to the server only, so storeHolds() stays false for the new id. The members must hold
    // at least one id, because the first one becomes the creator. A failed check here returns from
    // this helper only, and the calling test runs on.
    static void addServerGroup(int id, const QString& name, const QJsonArray& members)
    {
        ASSERT_FALSE(s_server->control("POST", "state", QJsonObject{{"groups", QJsonArray{QJsonObject{
            {"id", id}, {"name", name}, {"createrId", members.first()}, {"members", members}}}}}).isUndefined());
    }

    // Gives the user ids as text, in the server's order and with repeats kept, so a caller can
    // count duplicates. An unknown group and a group without members both give an empty list.
    static QStringList serverMembers(const QString& id)
    {
        for (const auto& g : s_server->control("GET", "state").toObject().value("groups").toArray()) {
            // The id is a JSON number while the callers pass text, so it is turned into text
            // before the comparison.
            if (Values::describe(g.toObject().value("id").toVariant()) != id)
                continue;
            QStringList ids;
            for (const auto& m : g.toObject().value("members").toArray())
                ids.append(QString::number(m.toObject().value("userId").toInteger()));
            return ids;
        }
        return {};
    }

    // Sets the whole body of the server's next answer on this path, a refusal or a made-up success
    // alike. It has to run before the request it is meant for, or that request gets the ordinary
    // answer.
    void arm(const char* path, const QJsonObject& reply)
    {
        s_server->control("POST", "failNext",
                          {{"path", QLatin1String(path)}, {"contentType", "application/json"}, {"body", reply}});
    }

    // Takes the localisation key and looks for its translation. It sees only what is on screen at
    // this moment, so for an answer still on its way it is polled through waitUntil().
    static bool toastShown(const QString& key) { return findByText(AppLocalizedString(key)) != nullptr; }
    // Called between steps so that an old toast neither covers the button tapped next nor
    // satisfies a later check for the same text.
    static void waitForToasts() { EXPECT_TRUE(waitForToastsGone()); }

    // Types the way a user does: the field is cleared, the text goes in through insertText() and
    // Return starts the search. Typing also drops earlier results, which matters when two searches
    // in a row expect the same number of hits: the old rows cannot pass for the new ones.
    static void search(TOSearchGroupViewController* screen, const QString& text)
    {
        TextField* field = screen->searchView()->searchTextFiled();
        field->setText(QString());
        field->becomeFirstResponder();
        field->insertText(text);
        pressReturn();
    }

    // Scrolls the row into view and lays the table out before asking for its cell, so that there
    // is a widget to tap. The settle at the end lets a pushed screen arrive before the caller
    // looks at the top of the stack.
    static void tapRow(TableView* table, int row)
    {
        const IndexPath path = IndexPath::forRow(row, 0);
        table->scrollToRowAtIndexPath(path, TableViewScrollPosition::None, false);
        table->layoutIfNeeded();
        QWidget* cell = table->cellForRowAtIndexPath(path);
        ASSERT_NE(cell, nullptr);
        tap(cell);
        settle();
    }
};

}  // namespace

// Follows the list through three states of the store: two groups, then one, then none. Each
// removal is made in the store directly and announced with a different notification, so both names
// must lead to a reload.
TEST_F(MyGroupsAndJoining, TheListShowsTheStoreFetchesMissingMembersAndFollowsTheNotifications)
{
    auto& store = TOSQDBGroupDataModel::sharedInstance();
    // 20002's member table is empty: the list fetches it.
    store.deleteGroupMemberDataBaseWithGroupId(QStringLiteral("20002"));
    // Makes sure the member table really is empty, since otherwise the wait below would pass
    // without any fetch.
    ASSERT_FALSE(store.hasGroupMembersWithGroupId(QStringLiteral("20002")));
    // The count further down is compared with literal Chinese text, so the language is fixed
    // before the list is built.
    UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    auto* list = new TOCompanyGroupChatViewController;
    NavigationController* navigation = show(list);
    EXPECT_EQ(list->title(), AppLocalizedString(QStringLiteral("群聊")));
    QStringList ids;
    // Collected in list order, so the comparison covers the order of the groups as well as their
    // ids.
    for (const auto& g : list->dataArray())
        ids.append(g->groupId);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("20001"), QStringLiteral("20002")}));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(waitUntil([&] { return store.hasGroupMembersWithGroupId(QStringLiteral("20002")); }, 8000));
    EXPECT_EQ(store.queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("20002")).size(), 3);
    EXPECT_EQ(&TOGroupModelManager::sharedInstance(), &TOGroupModelManager::sharedInstance());
    settle();
    // The count is written with a Chinese numeral: two groups give "二个群聊".
    EXPECT_NE(findByText(QStringLiteral("二个群聊")), nullptr);
    screenshot(QStringLiteral("groups_my_groups"));

    // A group gone from the store leaves at the next notice; so does one left.
    (void)store.deleteDataFromDataBaseWithGroupId(QStringLiteral("20002"));
    // The store has just lost 20002, and this notice makes the list read it again: two rows become
    // one.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_QUITGROUPS"));
    settle();
    ASSERT_EQ(list->dataArray().size(), 1);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
    (void)store.deleteDataFromDataBaseWithGroupId(QStringLiteral("20001"));
    // The other notification must have the same effect, taking the last row away and leaving an
    // empty table instead of a stale one.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS"));
    settle();
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    screenshot(QStringLiteral("groups_my_groups_empty"));
    (void)navigation;
}

// The group picker and my groups fetch the members of a group whose member table is empty; an
// answer that comes after the screen was left is stored all the same, unless the user left the
// group meanwhile.
TEST_F(MyGroupsAndJoining, MembersFetchedForALeftListAreStoredUnlessTheGroupWasLeft)
{
    // The order of steps makes the race repeatable: hold the reply, open the screen, wait for its
    // request, destroy the screen, perhaps leave the group, and only then let the reply go.
    const QString path = QStringLiteral("/chat/getGroupMember");
    const QString group = QStringLiteral("20002");
    auto& store = TOSQDBGroupDataModel::sharedInstance();
    // Holds factories instead of screens, because every pass destroys its screen and needs a new
    // one.
    const struct {
        const char* screen;
        std::function<ViewController*()> make;
    } screens[] = {
        {"group picker", [] { return new TOChooseGroupsViewController; }},
        {"my groups", [] { return new TOCompanyGroupChatViewController; }},
    };
    for (const auto& s : screens) {
        // Two screens with two outcomes make four passes. The pass in which the group is left
        // comes second for each screen, so the next screen starts without the group in the store.
        for (const bool groupLeft : {false, true}) {
            SCOPED_TRACE(std::string(s.screen) + (groupLeft ? ", group left meanwhile" : ", still a member"));
            // Entered on the third pass, after the group picker's second pass removed 20002. It
            // waits for the members as well as the group, because a member list stored late would
            // undo the delete that follows.
            if (!storeHolds(group)) {
                store.uploadGroupDataWithDic({{QStringLiteral("destId"), group}});
                ASSERT_TRUE(waitUntil([&] { return storeHolds(group) && store.hasGroupMembersWithGroupId(group); }, 8000));
            }
            store.deleteGroupMemberDataBaseWithGroupId(group);
            ASSERT_FALSE(store.hasGroupMembersWithGroupId(group));
            // Must come before the screen is made, or the server could answer before the screen
            // has been left.
            holdReply(path);
            // A QPointer turns null when its object is deleted, which lets the test prove that the
            // screen is gone and not merely popped.
            QPointer<ViewController> screen = s.make();
            NavigationController* navigation = show(screen);
            // One held reply means the request has reached the server. Popping earlier could close
            // the screen before it asked for anything.
            ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 1; }, 8000));
            navigation->popToRootViewController(false);
            settle();
            ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }, 8000));
            if (groupLeft) {
                // Removes the group as a notice about user 10001, who is demo01, leaving it would.
                // This has to be finished before the reply is released, since the late answer is
                // judged by what the store holds then.
                store.delGroupMemberDataWithDic({{QStringLiteral("destId"), group}, {QStringLiteral("fromId"), QStringLiteral("10001")}});
                ASSERT_TRUE(waitUntil([&] { return !storeHolds(group); }));
            }
            releaseReply(path);
            // No held reply means only that the server has sent it. The store may be written a
            // little later, so the result is waited for separately.
            ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 0; }, 8000));
            // Proving that nothing is stored takes time: the first branch watches for 1.5 seconds
            // and expects the wait to fail. The other expects the three members of 20002.
            if (groupLeft)
                EXPECT_FALSE(waitUntil([&] { return store.hasGroupMembersWithGroupId(group); }, 1500));
            else
                EXPECT_TRUE(waitUntil([&] { return store.queryDataFromGroupMemberDataBaseWithGroupId(group).size() == 3; }, 8000));
            // Clears the screen so that the next pass does not start on top of this one's windows.
            resetScreen();
        }
    }
}

// Row 0 is 20001, the first group in the list's order. The conversation handed to the chat is
// checked for its session id and type, after making sure that there is one.
TEST_F(MyGroupsAndJoining, ARowOpensTheChatWithANewUnstoredConversation)
{
    auto* list = new TOCompanyGroupChatViewController;
    NavigationController* navigation = show(list);
    tapRow(list->tableView(), 0);
    TOGroupChatViewController* chat = nullptr;
    // The cast gives null while the list is still on top, so the loop ends only when the chat has
    // been pushed.
    ASSERT_TRUE(waitUntil([&] {
        chat = dynamic_cast<TOGroupChatViewController*>(navigation->topViewController());
        return chat != nullptr;
    }));
    EXPECT_EQ(chat->destId(), 20001);
    ASSERT_NE(chat->preSession(), nullptr);
    EXPECT_EQ(chat->preSession()->sessionId, QStringLiteral("20000020001"));
    EXPECT_EQ(chat->preSession()->fromType, QStringLiteral("2"));
}

TEST_F(MyGroupsAndJoining, TheBarButtonsOpenTheCreatorAndTheSearchModally)
{
    auto* list = new TOCompanyGroupChatViewController;
    NavigationController* navigation = show(list);
    // The outer button starts a group: the member picker titled "创建群组", bottom bar hidden.
    const QList<BarButtonItem*> items = list->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 2);
    items.first()->trigger();
    TOCreatGroupViewController* creator = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        creator = dynamic_cast<TOCreatGroupViewController*>(navigation->topViewController());
        // Waits for the end of the push animation too, because the pop below should not start in
        // the middle of a transition.
        return creator != nullptr && !navigation->isTransitioning();
    }));
    EXPECT_EQ(creator->title(), AppLocalizedString(QStringLiteral("创建群组")));
    EXPECT_TRUE(creator->hidesBottomBarWhenPushed());
    navigation->popViewController(false);
    settle();
    // The search part needs the list back on top, as the list is what presents it.
    ASSERT_EQ(navigation->topViewController(), list);
    list->onSearchFriendClick();
    settle();
    // The presentation may be recorded on the list or on the navigation controller around it, and
    // the test accepts either.
    auto* presented = dynamic_cast<NavigationController*>(list->presentedViewController()
                                                              ? list->presentedViewController()
                                                              : list->navigationController()->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto* search = dynamic_cast<TOSearchGroupViewController*>(presented->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(presented->isNavigationBarHidden());
    EXPECT_EQ(search->searchView()->searchTextFiled()->placeholder(), AppLocalizedString(QStringLiteral("搜索群组")));
    // The results table stays hidden until a search has brought something to show.
    EXPECT_FALSE(isShown(search->mainTable()));
    screenshot(QStringLiteral("groups_search_empty"));
    tap(search->searchView()->cancelBtn());
    settle();
    // Cancel has to dismiss the whole presented stack, so the list's navigation controller
    // presents nothing afterwards.
    EXPECT_EQ(list->navigationController()->presentedViewController(), nullptr);
}

TEST_F(MyGroupsAndJoining, SearchingFindsGroupsAndOpensChatOrCard)
{
    addServerGroup(20010, QStringLiteral("周末爬山二群"), {10002, 10003, 10004, 10005, 10006});
    TOSearchGroupViewController* screen = presentSearch();
    NavigationController* navigation = screen->navigationController();

    // Empty text: a message and no request.
    screen->clickToLeftView();
    settle();
    EXPECT_TRUE(findByText(AppLocalizedString(QStringLiteral("输入框内容不能为空"))));
    waitForToasts();

    // Both "周末爬山群" and "周末爬山二群" contain "爬山", while "工作小组" does not, which makes two hits.
    search(screen, QStringLiteral("爬山"));
    ASSERT_TRUE(waitUntil([&] { return screen->userInfoArray().size() == 2; }, 8000));
    settle();
    EXPECT_TRUE(isShown(screen->mainTable()));
    EXPECT_TRUE(findByText(QStringLiteral("周末爬山二群")));
    screenshot(QStringLiteral("groups_search_results"));

    // One more character empties the list at once.
    screen->searchView()->searchTextFiled()->insertText(QStringLiteral("群"));
    settle();
    EXPECT_TRUE(screen->userInfoArray().isEmpty());
    EXPECT_EQ(screen->mainTable()->numberOfRowsInSection(0), 0);

    // A group of the store opens its chat on the search's own stack.
    search(screen, QStringLiteral("周末爬山群"));
    ASSERT_TRUE(waitUntil([&] { return screen->userInfoArray().size() == 1; }, 8000));
    settle();
    tapRow(screen->mainTable(), 0);
    auto* chat = dynamic_cast<TOGroupChatViewController*>(navigation->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->destId(), 20001);
    navigation->popViewController(false);
    settle();
    EXPECT_TRUE(navigation->isNavigationBarHidden()) << "coming back hides the bar again";

    // Any other opens the card.
    search(screen, QStringLiteral("二群"));
    ASSERT_TRUE(waitUntil([&] { return screen->userInfoArray().size() == 1; }, 8000));
    settle();
    tapRow(screen->mainTable(), 0);
    auto* card = dynamic_cast<TOJoinInGroupViewController*>(navigation->topViewController());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->preaGroupModel()->groupId, QStringLiteral("20010"));
    // The search hides the navigation bar, so it has to be shown again for the card.
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(MyGroupsAndJoining, SearchTextsGoOutAsTypedAndFailuresKeepTheResults)
{
    addServerGroup(20011, QStringLiteral("a.b 群"), {10002, 10003, 10004});
    TOSearchGroupViewController* screen = presentSearch();
    struct Case {
        QString text;
        int hits;
    };
    // The texts show that nothing is trimmed or read as a pattern. "a*b" finds nothing although
    // "a.b 群" exists, and a single space finds just that group, the only name containing one. The
    // last case must leave one result, because the refusal check below counts on it.
    const QList<Case> cases = {
        {QStringLiteral("a.b"), 1},
        {QStringLiteral("a.b 群"), 1},
        {QStringLiteral("a*b"), 0},
        {QStringLiteral(" "), 1},
        {QStringLiteral("爬山"), 1},
    };
    for (const Case& c : cases) {
        search(screen, c.text);
        settle();
        ASSERT_TRUE(waitUntil([&] { return screen->userInfoArray().size() == c.hits; }, 8000)) << c.text.toStdString();
        // For "a*b" the list is already empty before the answer comes, so the wait above passes at
        // once. The extra 300 ms give a late answer time to change the count.
        pump(300);
        EXPECT_EQ(screen->userInfoArray().size(), c.hits) << c.text.toStdString();
    }
    // Refused: the toast, and the earlier results stay.
    arm("/chat/queryGroup", {{"code", 0}, {"data", "no"}});
    // Started directly and not through search(), because typing would empty the list and leave no
    // earlier result to keep.
    screen->searchContactsList();
    ASSERT_TRUE(waitUntil([&] { return toastShown(QStringLiteral("未找到该群")); }, 8000));
    EXPECT_EQ(screen->userInfoArray().size(), 1);
    screenshot(QStringLiteral("groups_search_not_found"));
}

TEST_F(MyGroupsAndJoining, TheCardShowsFiveMembersAndSendsEveryJoinTap)
{
    // demo01 is in it on the server but not in his store, as after joining on another device.
    addServerGroup(20012, QStringLiteral("六人群"), {10002, 10003, 10004, 10005, 10006, 10001});
    auto* raw = new TOJoinInGroupViewController;
    // The model carries only an id and a name, so the members seen below must come from the card's
    // own fetch.
    auto group = TOGroupModel::initWithDic({{QStringLiteral("id"), 20012}, {QStringLiteral("name"), QStringLiteral("六人群")}});
    raw->setPreaGroupModel(group);
    NavigationController* navigation = show(raw);
    ASSERT_TRUE(waitUntil([&] { return !raw->dataArray().isEmpty(); }, 8000));
    settle();
    const int members = int(raw->dataArray().size());
    EXPECT_EQ(members, 6);
    // The card previews five of the six members, while dataArray() keeps them all for the full
    // list.
    EXPECT_EQ(raw->groupMbView()->contentArray().size(), 5);
    EXPECT_EQ(raw->title(), AppLocalizedString(QStringLiteral("群资料")));
    EXPECT_TRUE(findByText(QStringLiteral("六人群")));
    EXPECT_TRUE(findByText(AppLocalizedString(QStringLiteral("加入该群聊"))));
    // The reason box shows its placeholder until something is typed.
    EXPECT_TRUE(findByText(AppLocalizedString(QStringLiteral("申请理由"))));
    EXPECT_EQ(raw->applyTextView()->placeHolderLabel()->text(), AppLocalizedString(QStringLiteral("申请理由")));
    screenshot(QStringLiteral("groups_join_card"));

    // See all: every member; coming back does not fetch again.
    ASSERT_NE(findByName(QStringLiteral("joinGroupSeeAll")), nullptr);
    tap(findByName(QStringLiteral("joinGroupSeeAll")));
    settle();
    auto* all = dynamic_cast<TOGroupMemberListCollectionViewController*>(navigation->topViewController());
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->dataArray().size(), members);
    screenshot(QStringLiteral("groups_join_card_all"));
    navigation->popViewController(false);
    settle();
    // Calls the card's handler for item 1, the second member, as a tap on that picture would. The
    // detail screen must then carry the contact id at the same index.
    raw->groupMemberViewBeCollection(IndexPath::forItem(1, 0));
    settle();
    auto* person = dynamic_cast<TODetailViewController*>(navigation->topViewController());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(QString::number(person->userId()), raw->dataArray().at(1)->contactId);
    navigation->popViewController(false);
    settle();

    // Refused first: the toast, the card stays and the button works again.
    arm("/chat/requestFriend", {{"code", 0}, {"data", "no"}});
    tap(raw->applyBtn());
    ASSERT_TRUE(waitUntil([&] { return toastShown(QStringLiteral("加群失败")); }, 8000));
    EXPECT_EQ(navigation->topViewController(), raw);
    EXPECT_TRUE(raw->applyBtn()->isEnabled());
    // A refused join must leave no trace in the store.
    EXPECT_FALSE(storeHolds(QStringLiteral("20012")));
    waitForToasts();

    // A second tap while the request runs sends a second request; the server keeps the user
    // once, and the card closes once.
    const QString path = QStringLiteral("/chat/requestFriend");
    // Holding two replies keeps the first request open while the second tap is made. arm() cannot
    // do this, as it sets an answer but does not delay it.
    s_server->control("POST", "failNext", QJsonObject{{"path", path}, {"hold", true}, {"count", 2}});
    tap(raw->applyBtn());
    tap(raw->applyBtn());
    ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 2; }, 8000)) << "the second tap is sent too";
    releaseReply(path);
    // One controller left means that the card closed and the root stayed, although two successful
    // answers came in.
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; }, 8000));
    // User 10001 was a member from the start, so a count of one shows that neither join request
    // added a second entry.
    EXPECT_EQ(serverMembers(QStringLiteral("20012")).count(QStringLiteral("10001")), 1);
    // The group shows up once the store has fetched it.
    ASSERT_TRUE(waitUntil([] { return storeHolds(QStringLiteral("20012")); }, 8000));
}

TEST_F(MyGroupsAndJoining, AJoinReplyWithoutAnIdStoresTheCardsGroup)
{
    addServerGroup(20013, QStringLiteral("无号群"), {10002, 10003, 10004});
    auto* card = new TOJoinInGroupViewController;
    card->setPreaGroupModel(TOGroupModel::initWithDic({{QStringLiteral("id"), 20013}, {QStringLiteral("name"), QStringLiteral("无号群")}}));
    NavigationController* navigation = show(card);
    // Reports success with an empty data object, so the answer names no group. The id to store,
    // 20013, can then come only from the model given to the card.
    arm("/chat/requestFriend", {{"code", 1}, {"data", QJsonObject{}}});
    // The card was not opened from a search, so the server keeps the member list from an
    // outsider: the refusal's toast covers the window until it goes, and the tap waits for that.
    ASSERT_TRUE(waitUntil([&] { return toastShown(QStringLiteral("群成员获取失败")); }, 8000));
    waitForToasts();
    tap(card->applyBtn());
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; }, 8000));
    ASSERT_TRUE(waitUntil([] { return storeHolds(QStringLiteral("20013")); }, 8000));
}

TEST_F(MyGroupsAndJoining, AFailedMemberFetchStillAllowsJoining)
{
    addServerGroup(20014, QStringLiteral("空群"), {10002, 10003, 10004});
    // Set before the card is shown, since showing it is what starts the member fetch.
    arm("/chat/getGroupMember", {{"code", 0}, {"data", "no"}});
    auto* card = new TOJoinInGroupViewController;
    card->setPreaGroupModel(TOGroupModel::initWithDic({{QStringLiteral("id"), 20014}, {QStringLiteral("name"), QStringLiteral("空群")}}));
    NavigationController* navigation = show(card);
    ASSERT_TRUE(waitUntil([&] { return toastShown(QStringLiteral("群成员获取失败")); }, 8000));
    // After the refusal the preview stays empty, and the join below must work without it.
    EXPECT_TRUE(card->groupMbView()->contentArray().isEmpty());
    screenshot(QStringLiteral("groups_join_card_no_members"));
    waitForToasts();
    tap(card->applyBtn());
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; }, 8000));
    // Looks at the server's own list, so the join must have arrived there and not just closed the
    // card.
    EXPECT_TRUE(serverMembers(QStringLiteral("20014")).contains(QStringLiteral("10001")));
}
