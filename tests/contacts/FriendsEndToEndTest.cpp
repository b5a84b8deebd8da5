// Two clients against the local server: this process is demo01 (A) with the contacts screens,
// a second run of this test binary (the peer, driven over its standard input and output) is a
// fresh user B with his own sandbox, stores, socket and screens.
#include "DevServer.h"
#include "PeerProcess.h"
#include "ScreenMessages.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "contacts/TOAddFriendCell.h"
#include "contacts/TOBlackListViewController.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOContactsViewController.h"
#include "contacts/TODetailViewController.h"
#include "contacts/TONewFriendListModel.h"
#include "contacts/TONewFriendViewController.h"
#include "contacts/TOSearchPeopleViewController.h"
#include "contacts/TOSearchView.h"
#include "contacts/TOUpdateRemarkViewController.h"
#include "messaging/TOMessageListModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Walks two accounts through asking, agreeing, remark, blacklist, deletion and phone search, and
// compares what both ends show. The fixture brings up the server, creates B under this number,
// signs A in, connects both sockets and shows A's contacts tab. A test then taps A's screens and
// sends text commands to B's process, where runPeerCommand() works B's screens and answers with a
// named report. Changes cross between the processes on their own time, so the tests poll instead
// of reading a result right after a tap. The contacts store and the socket manager are shared
// instances that tests and screens both use.
const QString kPeerMobile = QStringLiteral("13900000077");

// Toasts cover the window for 1.5 s; a tap after one waits until it is gone.
void tapAfterToasts(QWidget* widget)
{
    // A toast that stays is recorded as a failure, but the tap still goes ahead, so the calling
    // test carries on to its own checks.
    EXPECT_TRUE(waitForToastsGone());
    tap(widget);
}

// The friends as the tab shows them: id -> section letter.
QVariantMap tabFriends(TOContactsViewController* tab)
{
    // The tab keeps its people by letter; this turns them round, so a test can ask for a person
    // and his letter in one lookup. A person missing from the map is not on the tab, and value()
    // then gives an invalid QVariant that equals no letter.
    QVariantMap friends;
    for (auto it = tab->contactsDic().cbegin(); it != tab->contactsDic().cend(); ++it)
        for (const auto& p : *it)
            friends.insert(p->contactId, it.key());
    return friends;
}

// The peer: B's contacts tab, new friends screen and the commands of the driving test.
struct PeerScreens {
    // The tab is the root of this navigation. "ask" relies on that when it takes the tab's return
    // to the top as the sign that the request went out.
    NavigationController* navigation = nullptr;
    TOContactsViewController* tab = nullptr;
};

// Handles one command and answers with one report. The text "agree 10001" arrives here as command
// "agree" with argument "10001". The report's name can differ from the command's ("newfriends"
// gives "requests", "ask" gives "asked"), so the driving test names both. Failures are reported as
// ok=false, which leaves the assertion to the driving process. A command that matches no branch
// sends no report.
void runPeerCommand(PeerScreens& screens, const QString& command, const QString& argument)
{
    if (command == QLatin1String("connect")) {
        PeerSide::report(connectClientSocket() ? QStringLiteral("connected") : QStringLiteral("failed"));
    } else if (command == QLatin1String("friends")) {
        PeerSide::report(QStringLiteral("friends"), tabFriends(screens.tab));
    } else if (command == QLatin1String("stored")) {
        QVariantMap rows;
        for (const auto& c : TOSQDBContactsDataModel::sharedInstance().queryAllDataFromDataBase())
            rows.insert(c->contactId, c->isBlack);
        PeerSide::report(QStringLiteral("stored"), rows);
    } else if (command == QLatin1String("newfriends")) {
        // Pushes a fresh list each time and leaves it on the stack, because "agree" works on the
        // top screen. When the driving test repeats this command the lists pile up, until "agree"
        // pops back to the root.
        auto* list = new TONewFriendViewController;
        screens.navigation->pushViewController(list, false);
        settle();
        QVariantList ids;
        for (const auto& r : list->dataSourceArray())
            ids.append(r->request_id);
        screenshot(QStringLiteral("contacts_e2e_peer_new_friends"));
        PeerSide::report(QStringLiteral("requests"), QVariantMap{{QStringLiteral("ids"), ids}});
    } else if (command == QLatin1String("ask")) {
        // B asks A from A's page: the page leaves once the request is sent.
        auto* page = new TODetailViewController;
        page->setUserId(argument.toLongLong());
        screens.navigation->pushViewController(page, false);
        // The button is looked for after the lookup has answered; without an answer nothing is
        // tapped and the report says ok=false.
        const bool loaded = waitUntil([&] { return page->hasDic(); });
        settle();
        if (loaded && page->againBtn())
            tap(page->againBtn());
        const bool sent = waitUntil([&] { return screens.navigation->topViewController() == screens.tab; });
        PeerSide::report(QStringLiteral("asked"), QVariantMap{{QStringLiteral("ok"), loaded && sent}});
    } else if (command == QLatin1String("agree")) {
        // Needs a "newfriends" command before it: with another screen on top the cast gives null,
        // nothing is tapped and ok is false. The tap goes to the first row, whoever asked there;
        // the argument is used just for the check of the store.
        auto* list = dynamic_cast<TONewFriendViewController*>(screens.navigation->topViewController());
        auto* cell = list ? dynamic_cast<TOAddFriendCell*>(list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0))) : nullptr;
        if (cell)
            tap(cell->agreeButton());
        // value(0) gives a null pointer for an empty list, so first() is reached with an element
        // present. Status "1" is the agreed one.
        const bool agreed = list && waitUntil([&] { return list->dataSourceArray().value(0) && list->dataSourceArray().first()->audit_status == QLatin1String("1"); });
        // The list's status and the friend row in the store are separate results, so each has its
        // own wait and ok needs both.
        const bool stored = waitUntil([&] { return TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(argument); });
        settle();
        screenshot(QStringLiteral("contacts_e2e_peer_agreed"));
        // Back to the tab, so that a later "ask" starts from it and can recognise the page's
        // departure.
        screens.navigation->popToRootViewController(false);
        settle();
        screenshot(QStringLiteral("contacts_e2e_peer_tab"));
        PeerSide::report(QStringLiteral("agreed"), QVariantMap{{QStringLiteral("ok"), agreed && stored}});
    }
}

class FriendsEndToEnd : public ::testing::Test {
protected:
    // The order matters: the configuration takes its values from the running server, B's account
    // must exist before his process signs in with the number, and both sockets are connected
    // before a test sends its first request. A failed ASSERT here makes gtest skip the test body,
    // while TearDown() still runs.
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        const QJsonValue created = server.control("POST", "users", {{"mobile", kPeerMobile}, {"name", "周宁"}});
        ASSERT_FALSE(created.isUndefined()) << server.errorString().toStdString();
        // The server hands out B's id, so it is read from the reply. It is kept as text because
        // the stores and the tab's map are keyed that way; the page and the server's event queries
        // take it as a number.
        peerId = QString::number(created.toObject().value(QStringLiteral("id")).toInteger());
        AppDelegate::installIntegrations();
        ASSERT_TRUE(signInDemoUser(QStringLiteral("13800000001")));
        ASSERT_TRUE(connectClientSocket());
        ASSERT_TRUE(peer.start(server, kPeerMobile)) << peer.log().toStdString();
        ASSERT_TRUE(peer.ask(QStringLiteral("connect"), QStringLiteral("connected"))) << peer.log().toStdString();
        tab = new TOContactsViewController;
        navigation = new RCDNavigationViewController(tab);
        showInWindow(navigation);
    }
    // The socket manager outlives the fixture, so the connection is closed here before the next
    // test starts a server of its own.
    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    // Opens B's page whether he is a friend or not: with a stored row the page gets that person
    // beforehand, without one it starts from the id alone. The wait's result is not returned, so
    // callers assert on the status or the buttons they need.
    TODetailViewController* openPeerPage()
    {
        auto* page = new TODetailViewController;
        page->setUserId(peerId.toLongLong());
        const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(peerId);
        if (!rows.isEmpty())
            page->setPreFriend(rows.first());
        navigation->pushViewController(page, false);
        waitUntil([&] { return page->hasDic(); });
        settle();
        return page;
    }

    QVariantMap peerFriends() { return peer.ask(QStringLiteral("friends"), QStringLiteral("friends")); }

    // What went to B and what B made of it, for a failure message.
    std::string peerTrail()
    {
        QString out = QStringLiteral("B's stored friends: ");
        // This sends a command to the peer. In a streamed failure message gtest evaluates it just
        // when the assertion fails, so a passing run sends no extra "stored".
        const QVariantMap stored = peer.ask(QStringLiteral("stored"), QStringLiteral("stored"));
        out += QStringList(stored.keys()).join(QLatin1Char(','));
        out += QStringLiteral("\nsent to B:");
        for (const QJsonValue& e : server.sentEvents(peerId.toLongLong())) {
            const QJsonObject o = e.toObject();
            out += QLatin1Char(' ') + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)).left(200);
        }
        out += QStringLiteral("\nB's pending: %1").arg(server.pendingMessages(peerId.toLongLong()).size());
        out += QStringLiteral("\npeer log:\n") + peer.log() + QStringLiteral("\nserver log:\n") + server.log();
        return out.toStdString();
    }

    // Declared before the peer, so it is destroyed after it: members go in reverse order, and B's
    // process handle is released while the server object still exists.
    DevServer server;
    // This names the test below that the second run executes; renaming either one means renaming
    // both.
    PeerProcess peer{QStringLiteral("FriendsPeer.DISABLED_Serve")};
    QString peerId;
    TOContactsViewController* tab = nullptr;
    NavigationController* navigation = nullptr;
};

}  // namespace

// gtest leaves DISABLED_ tests out of an ordinary run, and the check for an active peer skips this
// one when disabled tests are switched on by hand. The screens are local to the test and captured
// by reference, so they have to live as long as serve() is running.
TEST(FriendsPeer, DISABLED_Serve)
{
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as the peer of the friends end-to-end test only";
    ASSERT_TRUE(PeerSide::startSignedIn());
    PeerScreens screens;
    screens.tab = new TOContactsViewController;
    screens.navigation = new RCDNavigationViewController(screens.tab);
    showInWindow(screens.navigation);
    PeerSide::serve([&](const QString& command, const QString& argument) { runPeerCommand(screens, command, argument); }, 300000);
    TOSocketManager::sharedInstance().disconnect();
}

// The phases build on each other. B goes from stranger to friend, gets a remark, is blacklisted
// and restored, deleted, befriended by his own request, blacklisted and restored again, deleted,
// and befriended without consent. A phase added in between has to leave him in the state the next
// one starts from.
TEST_F(FriendsEndToEnd, RequestAcceptRemarkBlacklistAndDelete)
{
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    // A asks B.
    TODetailViewController* page = openPeerPage();
    // "2" is the status before the two are friends; after the agreement the same page reads "1".
    ASSERT_EQ(page->friendStatus(), QStringLiteral("2"));
    screenshot(QStringLiteral("contacts_e2e_stranger"));
    tapAfterToasts(page->againBtn());
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == tab; })) << "the page pops after the request";

    // B's new friends list shows it; B agrees.
    const QVariantMap requests = peer.askUntil(QStringLiteral("newfriends"), QStringLiteral("requests"), [](const PeerReport& r) {
        return r.value(QStringLiteral("ids")).toList().contains(QStringLiteral("10001"));
    });
    ASSERT_TRUE(requests.value(QStringLiteral("ids")).toList().contains(QStringLiteral("10001"))) << peer.log().toStdString();
    ASSERT_TRUE(peer.ask(QStringLiteral("agree 10001"), QStringLiteral("agreed")).value(QStringLiteral("ok")).toBool()) << peer.log().toStdString();

    // Both lists show the other under the right letter.
    ASSERT_TRUE(waitUntil([&] { return tabFriends(tab).value(peerId) == QLatin1String("Z"); }, 10000));
    EXPECT_EQ(peerFriends().value(QStringLiteral("10001")).toString(), QStringLiteral("C"));
    settle();
    screenshot(QStringLiteral("contacts_e2e_tab_with_friend"));

    // A remark: list, page and conversation row follow.
    auto row = std::make_shared<TOMessageListModel>();
    // No message has passed between the two, so the conversation row is put in by hand. It carries
    // the old name, which makes the later check on this same session id proof that saving the
    // remark renamed it.
    row->sessionId = QStringLiteral("100000") + peerId;
    row->destId = peerId;
    row->fromType = QStringLiteral("1");
    row->name = QStringLiteral("周宁");
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(*row);
    page = openPeerPage();
    ASSERT_EQ(page->friendStatus(), QStringLiteral("1"));
    // forRow() takes the row first and the section second: this is the first row of section 1,
    // which opens the remark editor.
    page->mainTableView()->tapRow(IndexPath::forRow(0, 1));
    settle();
    auto* editor = dynamic_cast<TOUpdateRemarkViewController*>(navigation->topViewController());
    ASSERT_NE(editor, nullptr);
    editor->textField()->setText(QStringLiteral("阿宁"));
    editor->saveButtonOnClick();
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == page; }));
    settle();
    EXPECT_EQ(page->preFriend()->markName, QStringLiteral("阿宁"));
    // The remark decides the letter once there is one: 阿宁 moves B from "Z" to "A".
    EXPECT_EQ(tabFriends(tab).value(peerId).toString(), QStringLiteral("A"));
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(row->sessionId).value(0)->name, QStringLiteral("阿宁"));
    screenshot(QStringLiteral("contacts_e2e_friend_page_remark"));

    // Blacklist and restore with the switch.
    tapAfterToasts(page->addBlockFriendBtn());
    ASSERT_TRUE(waitUntil([&] { return !tabFriends(tab).contains(peerId); }));
    // The same switch restores him. The helper matters here, since a toast from the first tap
    // could still cover it.
    tapAfterToasts(page->addBlockFriendBtn());
    ASSERT_TRUE(waitUntil([&] { return tabFriends(tab).contains(peerId); }));
    navigation->popViewController(false);
    settle();

    // A deletes B: B's list loses A.
    page = openPeerPage();
    // The delete button sits at the end of the page, so the table is scrolled down before the tap.
    page->mainTableView()->setContentOffset(page->mainTableView()->maximumContentOffset());
    settle();
    screenshot(QStringLiteral("contacts_e2e_friend_page_buttons"));
    tapAfterToasts(page->delBtn());
    ASSERT_TRUE(waitUntil([&] { return !store.isFriendWithContactId(peerId); }));
    // Checked without a wait: the tab must have dropped B by the time the store no longer has him.
    EXPECT_FALSE(tabFriends(tab).contains(peerId));
    const QVariantMap after = peer.askUntil(QStringLiteral("friends"), QStringLiteral("friends"),
                                            [](const PeerReport& f) { return !f.contains(QStringLiteral("10001")); });
    EXPECT_FALSE(after.contains(QStringLiteral("10001")));

    // B asks A; A agrees on the page the new-friends list opens for the request, which brings the
    // menu button; the menu blacklists B (the page leaves after a second) and the blacklist
    // screen takes him off again.
    ASSERT_TRUE(peer.ask(QStringLiteral("ask 10001"), QStringLiteral("asked")).value(QStringLiteral("ok")).toBool()) << peerTrail();
    auto* requestList = new TONewFriendViewController;
    navigation->pushViewController(requestList, false);
    int requestRow = -1;
    // Reloads on each round, because B's request may arrive after the screen opened. The row is
    // reset each time so that an index from an earlier load is not kept; -1 means B is not in the
    // list yet.
    ASSERT_TRUE(waitUntil([&] {
        requestList->loadRequests();
        requestRow = -1;
        for (int i = 0; i < requestList->dataSourceArray().size(); ++i)
            if (requestList->dataSourceArray().at(i)->request_id == peerId)
                requestRow = i;
        return requestRow >= 0;
    }, 10000)) << peerTrail();
    settle();
    requestList->tableView()->tapRow(IndexPath::forRow(requestRow, 0));
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<TODetailViewController*>(navigation->topViewController()); }));
    page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
    ASSERT_TRUE(waitUntil([&] { return page->hasDic(); }));
    ASSERT_NE(page->againBtn(), nullptr);
    EXPECT_EQ(page->flag(), 99);
    // The button that sent a request in the first phase accepts one here: the page stays open and
    // its status turns to "1" instead of the page popping.
    tapAfterToasts(page->againBtn());
    ASSERT_TRUE(waitUntil([&] { return page->friendStatus() == QLatin1String("1"); })) << peerTrail();
    ASSERT_TRUE(waitUntil([&] { return tabFriends(tab).contains(peerId); }, 10000));
    ASSERT_NE(page->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_TRUE(waitForToastsGone());
    tap(findByName(QStringLiteral("barButtonItem"), navigation->navigationBar()));
    settle();
    ASSERT_NE(page->myMenuView(), nullptr);
    screenshot(QStringLiteral("contacts_e2e_menu"));
    tap(findByName(QStringLiteral("detailMenuItem1")));
    // The page was opened from the request list, so that list and not the tab is what comes back;
    // one more pop below leads to the tab.
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == requestList; }, 5000));
    navigation->popViewController(false);
    settle();
    EXPECT_FALSE(tabFriends(tab).contains(peerId));
    auto* blacklist = new TOBlackListViewController;
    navigation->pushViewController(blacklist, false);
    settle();
    // Two people are expected here, so B is looked up by id below instead of by position. The loop
    // reads the size afresh on each pass and so stays in range if deleteBtn() shortens the array.
    ASSERT_EQ(blacklist->contactsArray().size(), 2);
    screenshot(QStringLiteral("contacts_e2e_blacklist"));
    for (int i = 0; i < blacklist->contactsArray().size(); ++i) {
        if (blacklist->contactsArray().at(i)->contactId == peerId)
            blacklist->deleteBtn(blacklist->contactsArray().at(i));
    }
    ASSERT_TRUE(waitUntil([&] { return tabFriends(tab).contains(peerId); }));
    navigation->popViewController(false);
    settle();

    // A deletes B once more, for the next request.
    page = openPeerPage();
    page->mainTableView()->setContentOffset(page->mainTableView()->maximumContentOffset());
    settle();
    tapAfterToasts(page->delBtn());
    ASSERT_TRUE(waitUntil([&] { return !store.isFriendWithContactId(peerId); }));

    // With B needing no consent the request makes friends at once.
    server.control("POST", "state", {{"users", QJsonObject{{peerId, QJsonObject{{"needAuth", "0"}}}}}});
    page = openPeerPage();
    tapAfterToasts(page->againBtn());
    // "Z" again and not "A": the remark 阿宁 did not survive the deletion. No "agree" command was
    // sent this time.
    ASSERT_TRUE(waitUntil([&] { return tabFriends(tab).value(peerId) == QLatin1String("Z"); }, 10000));
    const QVariantMap again = peer.askUntil(QStringLiteral("friends"), QStringLiteral("friends"),
                                            [](const PeerReport& f) { return f.contains(QStringLiteral("10001")); });
    EXPECT_EQ(again.value(QStringLiteral("10001")).toString(), QStringLiteral("C")) << peerTrail();
}

// The search runs in a navigation of its own, presented over the tab. The person page is therefore
// pushed there and pops back to the search, while the tab underneath has to pick up the new
// friend.
TEST_F(FriendsEndToEnd, PhoneSearchFindsAFreshUserDigitByDigitAndHeAgrees)
{
    server.control("POST", "users", {{"account", "hidesnumber"}, {"mobile", "13900000088"}, {"searchMobile", "0"}});
    auto* search = new TOSearchPeopleViewController;
    auto* searchNavigation = new NavigationController(search);
    tab->presentViewController(searchNavigation, false);
    settle();
    TextField* field = search->searchView()->searchTextFiled();

    // A user who hides his number is not found by it.
    tap(field);
    typeText(QStringLiteral("13900000088"));
    // That nothing is found cannot be waited for, so the events run long enough for a search to go
    // out and be answered before the list is checked.
    pump(800);
    EXPECT_TRUE(search->userInfoArray().isEmpty());
    search->clickTodelete();

    // B's number digit by digit: only the whole number finds him.
    for (const QChar digit : kPeerMobile.left(kPeerMobile.size() - 1)) {
        typeText(QString(digit));
        pump(40);
    }
    pump(500);
    EXPECT_TRUE(search->userInfoArray().isEmpty());
    typeText(kPeerMobile.right(1));
    ASSERT_TRUE(waitUntil([&] { return search->userInfoArray().size() == 1; }));
    settle();
    screenshot(QStringLiteral("contacts_e2e_search_found"));
    search->mainTable()->tapRow(IndexPath::forRow(0, 0));
    settle();
    auto* page = dynamic_cast<TODetailViewController*>(searchNavigation->topViewController());
    ASSERT_NE(page, nullptr) << "the person page opens on the search's own navigation";
    ASSERT_TRUE(waitUntil([&] { return page->hasDic(); }));
    settle();
    EXPECT_EQ(page->friendStatus(), QStringLiteral("2"));
    tapAfterToasts(page->againBtn());
    ASSERT_TRUE(waitUntil([&] { return searchNavigation->topViewController() == search; })) << "the page pops after the request";

    const QVariantMap requests = peer.askUntil(QStringLiteral("newfriends"), QStringLiteral("requests"), [](const PeerReport& r) {
        return r.value(QStringLiteral("ids")).toList().contains(QStringLiteral("10001"));
    });
    ASSERT_TRUE(requests.value(QStringLiteral("ids")).toList().contains(QStringLiteral("10001"))) << peer.log().toStdString();
    ASSERT_TRUE(peer.ask(QStringLiteral("agree 10001"), QStringLiteral("agreed")).value(QStringLiteral("ok")).toBool()) << peer.log().toStdString();
    // B agreed while the search still covered the tab. Cancelling must take the presented
    // navigation away, and the tab must then hold B.
    tap(search->searchView()->cancelBtn());
    settle();
    EXPECT_EQ(tab->presentedViewController(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return tabFriends(tab).contains(peerId); }, 10000));
}
