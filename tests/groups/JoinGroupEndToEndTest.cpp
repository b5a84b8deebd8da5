// Two clients against the local server: this process is demo04 (D, not in "周末爬山群"), who finds
// the group, looks at its card and joins; a second run of this test binary (the peer, driven over its
// standard input and output) is demo01 (A, its owner) with the group's detail page open.
#include "DevServer.h"
#include "PeerProcess.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "chat/TOGroupChatViewController.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOSearchView.h"
#include "groups/TOCompanyGroupChatViewController.h"
#include "groups/TOGroupModel.h"
#include "groups/TOGroupSituationViewController.h"
#include "groups/TOGroupMemberView.h"
#include "groups/TOJoinInGroupViewController.h"
#include "groups/TOSearchGroupViewController.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The group that D has not yet joined and A owns; the peer and the main test both use it, so they
// are sure to look at the same one.
const QString kHikingGroup = QStringLiteral("20001");

// Looks in the calling process's own database, which for D tells whether the join has reached him.
bool storeHoldsGroup(const QString& id)
{
    return !TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(id).isEmpty();
}

// The peer: A's detail page of the group; "members" reports the ids of the page's members.
void runJoinPeerCommand(NavigationController* navigation, TOGroupSituationViewController*& page, const QString& command)
{
    // "open" stores the page through the reference to the caller's pointer, and later "members"
    // commands read that same page. It therefore keeps showing one page from before the join to
    // after it, which is the point of the test.
    if (command == QLatin1String("connect")) {
        PeerSide::report(connectClientSocket() ? QStringLiteral("connected") : QStringLiteral("failed"));
    } else if (command == QLatin1String("open")) {
        page = new TOGroupSituationViewController;
        page->setFromType(2);
        page->setDestId(kHikingGroup.toLongLong());
        // Gives 20000020001 for this group, built in the same way as in the three-client test.
        page->setSessionId(QStringLiteral("200000") + kHikingGroup);
        navigation->pushViewController(page, false);
        // Waits for the first members so that "opened" is reported on a filled page; if none
        // arrive in time the report is sent all the same.
        waitUntil([&] { return !page->groupMemberArray().isEmpty(); }, 8000);
        settle();
        PeerSide::report(QStringLiteral("opened"));
    } else if (command == QLatin1String("members")) {
        // Before "open" there is no page and the list stays empty. The ids are a snapshot, so the
        // asker repeats the command until the one it wants appears.
        QVariantList ids;
        // The page's members (its grid shows the first few of them).
        if (page)
            for (const auto& m : page->groupMemberArray())
                ids.append(m->contactId);
        settle();
        screenshot(QStringLiteral("groups_e2e_owner_detail"));
        PeerSide::report(QStringLiteral("members"), QVariantMap{{QStringLiteral("ids"), ids}});
    }
}

}  // namespace

TEST(JoinGroupPeer, DISABLED_Serve)
{
    // Stops the test when disabled tests are run by hand, where no parent process is there to send
    // commands.
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as the peer of the join-group end-to-end test only";
    ASSERT_TRUE(PeerSide::startSignedIn());
    auto* navigation = new RCDNavigationViewController(new BaseViewController);
    showInWindow(navigation);
    // Lives on this frame while serve() runs, so it keeps its value from one command to the next.
    TOGroupSituationViewController* page = nullptr;
    PeerSide::serve([&](const QString& command, const QString&) { runJoinPeerCommand(navigation, page, command); }, 300000);
    TOSocketManager::sharedInstance().disconnect();
}

TEST(JoinGroupEndToEnd, FindLookJoinAndTheOwnerSeesTheNewMember)
{
    // Created first and so destroyed last, after the peer that depends on it.
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.applyToConfig();
    AppDelegate::installIntegrations();
    ASSERT_TRUE(signInDemoUser(QStringLiteral("13800000004")));
    ASSERT_TRUE(connectClientSocket());
    // Group 20002 is one that D already belongs to. Waiting for it shows that his groups have been
    // loaded; without that, the next check could pass simply because the database was still empty.
    ASSERT_TRUE(waitUntil([] { return storeHoldsGroup(QStringLiteral("20002")); }, 8000));
    ASSERT_FALSE(storeHoldsGroup(kHikingGroup));
    PeerProcess peer(QStringLiteral("JoinGroupPeer.DISABLED_Serve"));
    ASSERT_TRUE(peer.start(server, QStringLiteral("13800000001"))) << peer.log().toStdString();
    ASSERT_TRUE(peer.ask(QStringLiteral("connect"), QStringLiteral("connected"))) << peer.log().toStdString();
    // A's page is opened before D joins, so the new member has to turn up on a page that is
    // already showing.
    ASSERT_TRUE(peer.ask(QStringLiteral("open"), QStringLiteral("opened"))) << peer.log().toStdString();

    // D's group list, then the search presented from it.
    auto* list = new TOCompanyGroupChatViewController;
    auto* navigation = new RCDNavigationViewController(new BaseViewController);
    showInWindow(navigation);
    settle();
    navigation->pushViewController(list, false);
    settle();
    // Just 20002 at this point; the count rises to 2 after joining.
    ASSERT_EQ(list->dataArray().size(), 1);
    list->onSearchFriendClick();
    settle();
    // The search has a navigation stack of its own above the group list, so the screens that
    // follow are looked up there and not in D's main stack.
    auto* searchNavigation = dynamic_cast<NavigationController*>(navigation->presentedViewController());
    ASSERT_NE(searchNavigation, nullptr);
    auto* search = dynamic_cast<TOSearchGroupViewController*>(searchNavigation->topViewController());
    ASSERT_NE(search, nullptr);
    // The field needs the focus first, because Return goes to whatever has it, and that key starts
    // the search.
    search->searchView()->searchTextFiled()->becomeFirstResponder();
    search->searchView()->searchTextFiled()->insertText(QStringLiteral("爬山"));
    pressReturn();
    ASSERT_TRUE(waitUntil([&] { return search->userInfoArray().size() == 1; }, 8000));
    settle();
    screenshot(QStringLiteral("groups_e2e_search"));
    // Picks the row by calling the table's handler directly. As D isn't a member yet, this leads
    // to the card with the apply button.
    search->tableViewDidSelectRowAtIndexPath(search->mainTable(), IndexPath::forRow(0, 0));
    settle();
    auto* card = dynamic_cast<TOJoinInGroupViewController*>(searchNavigation->topViewController());
    ASSERT_NE(card, nullptr);
    // The four members before D joins; they arrive after the card has opened, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return card->dataArray().size() == 4; }, 8000));
    EXPECT_EQ(card->groupMbView()->contentArray().size(), 4);
    settle();
    screenshot(QStringLiteral("groups_e2e_card"));

    // Joining: the card closes; the list shows the group once the store has it.
    tap(card->applyBtn());
    // Three effects are awaited in turn: the card closing back to the search, the group reaching
    // the database, and the list behind the search growing from one group to two.
    ASSERT_TRUE(waitUntil([&] { return searchNavigation->topViewController() == search; }, 8000));
    ASSERT_TRUE(waitUntil([] { return storeHoldsGroup(kHikingGroup); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 2; }, 8000));

    // A's open detail page shows D in its grid.
    QVariantMap members;
    // The result of the wait is dropped because the check below looks at the last report again and
    // adds the peer's log on failure.
    waitUntil([&] {
        members = peer.ask(QStringLiteral("members"), QStringLiteral("members"));
        return members.value(QStringLiteral("ids")).toList().contains(QStringLiteral("10004"));
    }, 15000);
    EXPECT_TRUE(members.value(QStringLiteral("ids")).toList().contains(QStringLiteral("10004"))) << peer.log().toStdString();

    // Searching again opens the chat.
    search->searchContactsList();
    ASSERT_TRUE(waitUntil([&] { return search->userInfoArray().size() == 1; }, 8000));
    settle();
    search->tableViewDidSelectRowAtIndexPath(search->mainTable(), IndexPath::forRow(0, 0));
    settle();
    // The same choice led to the card before the join; now that D is a member it has to open the
    // conversation.
    auto* chat = dynamic_cast<TOGroupChatViewController*>(searchNavigation->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->destId(), 20001);
    // Closes the search with the chat on its stack, so the picture shows D's group list with the
    // group he joined.
    searchNavigation->dismissViewController(false);
    settle();
    screenshot(QStringLiteral("groups_e2e_my_groups"));
    TOSocketManager::sharedInstance().disconnect();
}
