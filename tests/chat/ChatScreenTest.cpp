// The chat screens against the local server: the app signed in as demo user 10001 with a live
// socket; the server plays friends 10002 and 10003 and the group 20001.
#include "ChatSupport.h"
#include "NavigationStack.h"
#include "ScreenMessages.h"
#include "PixelCheck.h"
#include "ServerSuite.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/Config.h"
#include "chat/TOChatToolManager.h"
#include "places/GaoDeNewLocationViewController.h"
#include "redpackets/TONewTransferViewController.h"
#include "redpackets/TOSendGroupRedPacketViewController.h"
#include "redpackets/TOSendSingleRedPacketViewController.h"
#include "platform/foundation/DeviceSensors.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/CapturePermission.h"
#include "platform/net/Reachability.h"
#include "platform/ui/overlays/AlertController.h"
#include "calls/BRAudioChatView.h"
#include "calls/BRChatManager.h"
#include "calls/BRMediaNotification.h"
#include "calls/BRVideoChatHelper.h"
#include "calls/BRVideoChatView.h"


#include "chat/TOEmojiFaceView.h"
#include "chat/TOInputFunctionView.h"
#include "contacts/TODetailViewController.h"
#include "app/StringDate.h"
#include "chatdisplay/ChatClock.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "messaging/TOChatMessageManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/Label.h"
#include "storage/StoreBatch.h"

#include <QDir>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <functional>

using namespace chattest;

namespace {

// Gives each test a reset server, a signed-in app with two stored friends, a connected socket and
// an empty root screen. Tests push a chat on that root and pop it again, so finding the root on
// top means that the chat has left the stack.
class ChatScreens : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function ends only that function. The wrapper ends SetUp
        // as well, so no test goes on against a server that was not reset.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        ASSERT_TRUE(signInAs(QStringLiteral("13800000001")));
        // The two names are kept apart on purpose: the tests open the chat under the title 小李,
        // while the person page is expected to hold 李博文 as the friend's nickName.
        storeFriend(kPeer, QStringLiteral("李博文"), QStringLiteral("小李"));
        storeFriend(kOther, QStringLiteral("王佳琪"));
        ASSERT_TRUE(connectSocket()) << s_server->log().toStdString();
        root = new ViewController;
        navigation = testsupport::showInNavigation(root);
    }
    // The socket manager is shared and outlives the test, so a connection left open would still be
    // there when the next test resets the server and signs in.
    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    DevServer& server() { return *s_server; }

    // Stays at the bottom of the navigation stack for the whole test. Both pointers are null until
    // SetUp has got past its assertions.
    ViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
};

// The peer of a money screen on top of the stack, or a mark when another screen is there.
template <class Screen>
QString moneyScreenPeer(ViewController* top)
{
    // The cast gives null for a screen of another type and for a null top alike. Returning a mark
    // instead of dereferencing turns both into a readable mismatch in the caller's comparison.
    auto* screen = dynamic_cast<Screen*>(top);
    return screen ? screen->preaToId() : QStringLiteral("<another screen>");
}

// Reads the flag from the message model and not from a cell, so it also answers for rows scrolled
// out of view. The row must exist in messagesArray.
bool hidesTime(const TOChatScreen* chat, int row)
{
    return chat->messagesArray().at(row)->message()->hideTime;
}

}  // namespace

TEST_F(ChatScreens, HistoryOpensWholeWithTimeLabelsAndEveryOpeningSendsTheReceipts)
{
    const qint64 t0 = 1700000000000;
    // Sent at 0 s, 10 s and 130 s; a 30000 ms gap hides the label, 30001 ms shows it.
    storedMessage(QStringLiteral("H1"), kPeer, kMe, t0, QStringLiteral("第一条"));
    storedMessage(QStringLiteral("H2"), kPeer, kMe, t0 + 10000, QStringLiteral("second"));
    storedMessage(QStringLiteral("H3"), kMe, kPeer, t0 + 130000, QStringLiteral("mine"));
    storedMessage(QStringLiteral("H4"), kPeer, kMe, t0 + 160000, QStringLiteral("exactly 30 s later"));
    // The last two arguments make this a one-to-one message with status 2, which keeps it out of
    // the receipts counted below.
    storedMessage(QStringLiteral("H5"), kPeer, kMe, t0 + 190001, QStringLiteral("30.001 s later"), false, QStringLiteral("2"));

    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    // Fatal, because the loop below indexes five rows and must not run on a shorter list.
    ASSERT_EQ(rowIds(chat), (QStringList{"H1", "H2", "H3", "H4", "H5"}));
    // The first row shows its label. H2 comes 10000 ms after H1 and hides it, H3 comes 120000 ms
    // after H2 and shows it, H4 comes exactly 30000 ms after H3 and hides it, and H5 comes 30001
    // ms after H4 and shows it.
    const bool expected[] = {false, true, false, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(hidesTime(chat, i), expected[i]) << "row " << i;
    EXPECT_EQ(chat->title(), QStringLiteral("小李"));
    pump(700);
    settle();
    screenshot(QStringLiteral("chat-single-history"));

    // Unread incoming rows (not H3, ours; not H5, already read) get one receipt each.
    ASSERT_TRUE(waitUntil([&] { return receiptIds(server(), 10001).size() == 3; }, 5000));
    // Sorted because only the set of ids matters here; the order in which receipts leave is
    // checked by the next test.
    QStringList ids = receiptIds(server(), 10001);
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"H1", "H2", "H4"}));
    const auto receipts = sentOfType(server(), 10001, 33);
    // Going through QVariant lets destId compare with the text kPeer whether the JSON holds it as
    // a number or as a string.
    for (const QJsonObject& r : receipts)
        EXPECT_EQ(r.value(QStringLiteral("destId")).toVariant().toString(), kPeer);
    // A receipt never becomes a row.
    EXPECT_EQ(chat->messagesArray().size(), 5);

    // The screen leaves the stored status of received messages as it is: leaving and opening
    // again sends the same three receipts again.
    navigation->popViewController(false);
    settle();
    (void)openSingle(navigation, kPeer, QStringLiteral("小李"));
    // The server's record keeps growing during a test, so the three receipts of the first opening
    // are still in it and three new ones make six.
    ASSERT_TRUE(waitUntil([&] { return receiptIds(server(), 10001).size() == 6; }, 5000));
    ids = receiptIds(server(), 10001);
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"H1", "H1", "H2", "H2", "H4", "H4"}));
    // The wait above ends as soon as there are six. The extra 300 ms leave room for a surplus
    // seventh receipt to arrive and fail the check.
    pump(300);
    EXPECT_EQ(receiptIds(server(), 10001).size(), 6);
}

// The receipts of a long unread history go out after the first frame, a slice at a time; what
// the user sends while they are still going out (a text, a call's invitation, also one confirmed
// on mobile data) goes out after all of them, and leaving the chat does not cut them short.
TEST_F(ChatScreens, ReceiptsOfALongUnreadHistoryGoOutWholeBeforeWhatTheUserSendsNext)
{
    constexpr int kUnread = 450;
    // One user action and the message type by which the server's record recognises it. The action
    // runs while all receipts are still pending.
    struct Case {
        const char* what;
        int type;  // the message type the user's action sends
        std::function<void(TOSingleChatViewController*)> act;
    };
    // Each call case sets the network first, because the answer to the same button depends on it:
    // on Wi-Fi the invitation goes out directly, on mobile data an alert has to be confirmed
    // before it.
    const Case cases[] = {
        {"a text", 2, [](TOSingleChatViewController* chat) { chat->didSendMesage(QStringLiteral("我看完了")); }},
        {"a voice call on Wi-Fi", 42,
         [](TOSingleChatViewController* chat) {
             Reachability::sharedManager().simulateStatus(Reachability::ReachableViaWiFi);
             // Index 5 is the voice call and index 6 the video call, in the order of the
             // one-to-one tool panel that ToolPanelsHoldEightAndSixItems checks.
             chat->chatToolViewDidClickOnButtonWithIndex(5);
         }},
        {"a video call confirmed on mobile data", 44,
         [](TOSingleChatViewController* chat) {
             Reachability::sharedManager().simulateStatus(Reachability::ReachableViaWWAN);
             chat->chatToolViewDidClickOnButtonWithIndex(6);
             auto* ask = dynamic_cast<AlertController*>(chat->presentedViewController());
             // Inside the lambda a fatal assertion leaves only the lambda. The test itself goes
             // on, and its wait for the sent message then runs out.
             ASSERT_NE(ask, nullptr);
             for (AlertAction* action : ask->actions())
                 if (action->title() == QStringLiteral("继续"))
                     ask->choose(action);
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each round ids of its own, such as U0-449 and U1-449, so a receipt can be matched
        // to the round that caused it.
        const QString tag = QStringLiteral("U%1-").arg(round++);
        // A conversation's key is 100000 followed by the peer's id, here 10000010002. Emptying it
        // leaves exactly the 450 rows of this round for the chat to load.
        TOSQDBMessageDataModel::sharedInstance()->deleteDataFromDataBaseWithUid(QStringLiteral("100000") + kPeer);
        {
            // Groups the 450 writes. The commit and the end of the block come before the chat is
            // created, so that opening it finds all the rows stored.
            StoreBatch batch;
            for (int i = 0; i < kUnread; ++i)
                storedMessage(tag + QString::number(i), kPeer, kMe, 1700000000000 + i * 1000LL, QStringLiteral("第%1条").arg(i));
            batch.commit();
        }
        // The record also holds the events of earlier rounds. This index, taken before the chat is
        // pushed, marks where the current round begins.
        const qsizetype eventsBefore = server().receivedEvents(10001).size();
        // Opened and acted on before the event loop runs: no receipt has gone out yet.
        auto* chat = new TOSingleChatViewController;
        // The chat must be fully set up before the push, since pushing it loads the rows: the
        // assertions right after the push already expect all 450.
        chat->setFromType(1);
        chat->setDestId(kPeer.toLongLong());
        chat->setName(QStringLiteral("小李"));
        chat->setPreSession(sessionRow(QStringLiteral("1"), kPeer, QStringLiteral("小李")));
        navigation->pushViewController(chat, false);
        ASSERT_EQ(chat->messagesArray().size(), kUnread);
        // A full queue at this point shows that opening the chat has queued every receipt and sent
        // none yet. Without that, the order checked below would prove nothing about a message
        // overtaking the receipts.
        ASSERT_EQ(chat->pendingReadReceipts(), kUnread);
        c.act(chat);
        // Leaves the chat before the event loop has had a turn, so the whole queue must survive
        // the departure. The screen may be gone after this, so chat is not used again in the
        // round.
        navigation->popToRootViewController(false);
        settle();
        // The events of this round: the receipts in the order of the load, newest first, and every
        // one before the user's message.
        QStringList receipts;
        // Positions in the server's whole record, with -1 for not seen yet. As both count from the
        // same start, they can be compared directly.
        int lastReceipt = -1;
        int sent = -1;
        // Each poll goes through the round's events from the start, so the results are reset
        // first; otherwise receipts found by an earlier poll would be listed again.
        ASSERT_TRUE(waitUntil([&] {
            const QJsonArray events = server().receivedEvents(10001);
            receipts.clear();
            lastReceipt = sent = -1;
            for (qsizetype i = eventsBefore; i < events.size(); ++i) {
                const QJsonValue data = events.at(i).toObject().value(QStringLiteral("data"));
                // An event's data is either the message itself or a list with the message as its
                // first element, and both forms are accepted.
                const QJsonObject m = (data.isArray() ? data.toArray().first() : data).toObject();
                const qint64 type = Values::integer(m.value(QStringLiteral("messageType")).toVariant());
                if (type == 33) {
                    lastReceipt = int(i);
                    // A receipt's content is JSON text inside the JSON message: a list of objects
                    // with an id. Only the first is read, so the comparison below holds only if
                    // each receipt names one message.
                    const QJsonArray content = QJsonDocument::fromJson(m.value(QStringLiteral("content")).toString().toUtf8()).array();
                    // The check for sent < 0 in the next branch keeps the first event of the
                    // wanted type. A later one of that type cannot move the position and hide a
                    // message that went out too early.
                    receipts << content.first().toObject().value(QStringLiteral("id")).toString();
                } else if (type == c.type && sent < 0) {
                    sent = int(i);
                }
            }
            return receipts.size() == kUnread && sent >= 0;
        }, 10000)) << receipts.size() << " receipts";
        QStringList expected;
        // Newest first: the first round expects U0-449, then U0-448, and so on down to U0-0. The
        // list is compared unsorted, so a swapped, missing or doubled receipt fails.
        for (int i = kUnread - 1; i >= 0; --i)
            expected << tag + QString::number(i);
        EXPECT_EQ(receipts, expected);
        // Compared with the last receipt and not the first, so even one receipt left behind the
        // user's message fails.
        EXPECT_GT(sent, lastReceipt);
        // A call started is ended again.
        auto& dispatcher = BRMediaNotification::sharedInstance();
        // The casts give the two window types one common pointer type for the list. A window may
        // be null when no such call was made in this round, and one already dismissed is not ended
        // again.
        for (BRCallWindow* window : {static_cast<BRCallWindow*>(dispatcher.audioChatView()),
                                     static_cast<BRCallWindow*>(dispatcher.videoChatView())})
            if (window && !window->isDismissed())
                window->onDisConnect();
        // Room, ringing and the busy flag live in shared objects and stored defaults, not in the
        // chat screen. They are cleared here so that the next round's call does not start amid the
        // remains of this one.
        BRVideoChatHelper::sharedInstance().exitRoom();
        BRChatManager::sharedInstance().endRinging();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"));
        settle();
    }
    // The manager is shared, so a simulated network status would otherwise be carried into later
    // tests.
    Reachability::sharedManager().startMonitoring();
}

// The rows are stored while the chat is already open, so it can learn of them only through the
// announcements. These are all posted before the event loop runs again.
TEST_F(ChatScreens, ABurstOfAnnouncedMessagesShowsEveryOneAndEndsOnTheLast)
{
    // Announced one after another in one go, as a burst read from the socket is.
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "one-to-one");
        const QString to = group ? kGroup : kMe;
        // The two helpers return different screen types. Casting one branch to the common base
        // gives the conditional a single type, and the checks below then serve both screens.
        TOChatScreen* chat = group ? static_cast<TOChatScreen*>(openGroup(navigation, storeGroup(kGroup, QStringLiteral("Team"))))
                                   : openSingle(navigation, kPeer, QStringLiteral("小李"));
        QStringList ids;
        QList<QVariantMap> burst;
        for (int i = 0; i < 30; ++i) {
            ids << QStringLiteral("%1B%2").arg(group ? QStringLiteral("G") : QStringLiteral("S")).arg(i);
            // storedMessage also returns the message as a dictionary. Keeping it lets the same
            // data be announced below, after all 30 rows are in the store.
            burst << storedMessage(ids.last(), kPeer, to, 1700000000000 + i * 1000, QStringLiteral("第%1条").arg(i), group);
        }
        for (const QVariantMap& m : burst)
            NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), m);
        pump(700);
        settle();
        EXPECT_EQ(rowIds(chat), ids);
        EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), ids.size());
        // The last row, number 29, must be visible: adding rows is not enough, the table has to
        // follow them to the end of the burst.
        EXPECT_TRUE(chat->tableView()->indexPathsForVisibleRows().contains(IndexPath::forRow(int(ids.size()) - 1, 0)));
        if (!group) {
            // The one-to-one round comes first, so the server's record holds the receipts of this
            // burst alone and can be compared as a whole.
            ASSERT_TRUE(waitUntil([&] { return receiptIds(server(), 10001).size() == ids.size(); }, 5000));
            QStringList sent = receiptIds(server(), 10001);
            sent.sort();
            QStringList expected = ids;
            expected.sort();
            EXPECT_EQ(sent, expected);
        }
        navigation->popViewController(false);
        settle();
    }
}

// Checks that opening a chat costs about as much as the rows on screen and not as much as its
// whole history, and that the newest row nevertheless sits exactly where its real height puts it.
TEST_F(ChatScreens, ALongChatOpensAtItsNewestRowAndLaysOutOnlyTheRowsItShows)
{
    constexpr int kRows = 3000;
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "one-to-one");
        // Texts of one to seven lines, every third the user's own, all read.
        {
            StoreBatch batch;
            for (int i = 0; i < kRows; ++i) {
                // Rows 0, 3, 6 and so on are the user's own. The number of repeats runs from one
                // to seven; row 2999, for example, is the peer's and repeats its text four times,
                // since 2999 % 7 is 3.
                const bool own = i % 3 == 0;
                // In a group every message goes to the group, while between two people an own
                // message goes to the peer and the peer's goes to the user. The status 2 passed at
                // the end keeps receipts out of this test.
                storedMessage(QStringLiteral("%1L%2").arg(group ? QStringLiteral("G") : QStringLiteral("S")).arg(i),
                              own ? kMe : kPeer, group ? kGroup : (own ? kPeer : kMe), 1700000000000 + i * 20000LL,
                              QStringLiteral("第%1条 a line of text that wraps. ").arg(i).repeated(1 + i % 7), group,
                              QStringLiteral("2"));
            }
            batch.commit();
        }
        TOChatScreen* chat = group ? static_cast<TOChatScreen*>(openGroup(navigation, storeGroup(kGroup, QStringLiteral("Team"))))
                                   : openSingle(navigation, kPeer, QStringLiteral("小李"));
        pump(700);
        settle();
        TableView* table = chat->tableView();
        ASSERT_EQ(table->numberOfRowsInSection(0), kRows);
        // Goes through all 3000 frames and counts those whose layout has been worked out, visible
        // or not. Rows measured needlessly off screen therefore show up in the number.
        const auto laidOut = [chat] {
            const auto& rows = chat->messagesArray();
            return std::count_if(rows.begin(), rows.end(), [](const auto& frame) { return frame->isLaidOut(); });
        };
        // A row is at least an avatar high: a screen holds about ten.
        const int screenful = int(table->height() / 63) + 2;
        // The limit leaves room for rows prepared around the visible ones but stays far below
        // 3000. A table 600 points high, for instance, gives int(600 / 63) + 2 = 11, so at most 33
        // rows.
        EXPECT_LE(laidOut(), 3 * screenful);

        // The newest row, in its own height, ends at the bottom edge.
        const IndexPath newest = IndexPath::forRow(kRows - 1, 0);
        // Takes the row's place in the scrolled content and subtracts the scroll offset, which
        // gives its place within the table. It is computed anew on each call, so it can be
        // compared before and after the drag.
        const auto newestOnScreen = [&] { return table->rectForRowAtIndexPath(newest).translated(0, -table->contentOffset().y()); };
        ASSERT_TRUE(table->cellForRowAtIndexPath(newest));
        // The table must use the row's real height here and not an estimate. Otherwise the bottom
        // edge checked next could only be right by chance.
        EXPECT_DOUBLE_EQ(newestOnScreen().height(), chat->messagesArray().last()->cellHeight());
        EXPECT_DOUBLE_EQ(newestOnScreen().bottom(), table->height());
        screenshot(group ? QStringLiteral("chat-long-group") : QStringLiteral("chat-long-single"));

        // Dragged down a screen, older rows are laid out as they come and the newest moves with the finger.
        const qsizetype before = laidOut();
        const double top = newestOnScreen().top();
        // A drag downwards by the table's height brings the content down by the same distance, so
        // the screen fills with older rows that were not visible before.
        table->simulateDrag(QPointF(0, table->height()));
        settle();
        EXPECT_GT(laidOut(), before);
        EXPECT_LE(laidOut(), 5 * screenful);
        // Older rows get their real heights during the drag. Any difference from the heights
        // assumed before has to be made up in the scroll offset, or the newest row would jump away
        // from the finger.
        EXPECT_DOUBLE_EQ(newestOnScreen().top(), top + table->height());
        // After the drag each visible row, including those that have just come in, must take up
        // the height its own frame reports.
        for (const IndexPath& p : table->indexPathsForVisibleRows())
            EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(p).height(), chat->messagesArray().at(p.row)->cellHeight()) << p.row;
        navigation->popViewController(false);
        settle();
    }
}

// Own messages carry the phone's time and the peer's carry the server's. The test checks that the
// two are brought onto one clock for order, labels and display, while the stored times stay
// untouched.
TEST_F(ChatScreens, OwnMessagesOfAPhoneWhoseClockIsOffStayBeforeTheAnswers)
{
    // The server's clock minus the phone's: the phone is a day ahead, or a day behind.
    constexpr qint64 kDay = 24LL * 3600 * 1000;
    const qint64 t0 = 1700000000000;
    for (const qint64 ahead : {kDay, -kDay}) {
        SCOPED_TRACE(ahead > 0 ? "phone a day ahead" : "phone a day behind");
        TOSQDBMessageDataModel::sharedInstance()->deleteDataFromDataBaseWithUid(QStringLiteral("100000") + kPeer);
        // The stored value is the server's clock minus the phone's, in milliseconds and as text:
        // for a phone a day ahead it is -86400000. It has to be there before the chat opens and
        // sorts its rows.
        UserDefaults::standard().setString(QString::number(-ahead), QStringLiteral("syncTime"));
        // The peer's times are the server's; ours were stamped by the phone.
        storedMessage(QStringLiteral("Q1"), kPeer, kMe, t0, QStringLiteral("在吗？"));
        storedMessage(QStringLiteral("A1"), kMe, kPeer, t0 + 20000 + ahead, QStringLiteral("在"));
        storedMessage(QStringLiteral("Q2"), kPeer, kMe, t0 + 40000, QStringLiteral("晚上吃饭？"));
        storedMessage(QStringLiteral("A2"), kMe, kPeer, t0 + 100000 + ahead, QStringLiteral("好的"));
        auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
        // Sorting by the stored times would fail in both rounds: a phone a day ahead would give
        // Q1, Q2, A1, A2 and one a day behind A1, A2, Q1, Q2.
        EXPECT_EQ(rowIds(chat), (QStringList{"Q1", "A1", "Q2", "A2"}));
        // 20 s apart on one clock: no label between them; 60 s: a label.
        const bool hidden[] = {false, true, true, false};
        // The gap is measured to the row just before, not to the last label. Q2 lies 40 s after
        // the label of Q1 but only 20 s after A1, so it gets none; A2 follows 60 s later and gets
        // one.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(hidesTime(chat, i), hidden[i]) << "row " << i;
        // The times shown are the phone's, whoever sent the message.
        pump(300);
        settle();
        QStringList shown;
        // Only rows whose label is visible count, which leaves the texts of Q1 and A2. A cell of
        // another type is passed over by the cast.
        for (TableViewCell* c : chat->tableView()->visibleCells())
            if (auto* cell = dynamic_cast<TOSingleChatCell*>(c); cell && cell->timeLabel->isVisible())
                shown << cell->timeLabel->text();
        shown.sort();
        // Q1 was stamped by the server, so its time is moved by ahead to the phone's clock. A2 was
        // stamped by the phone and already contains ahead.
        QStringList expected{StringDate::returnDateStrWithTime(double(t0 + ahead)),
                             StringDate::returnDateStrWithTime(double(t0 + 100000 + ahead))};
        expected.sort();
        EXPECT_EQ(shown, expected);
        // Stored as stamped.
        EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("A1")).first()->sendTime,
                  QString::number(t0 + 20000 + ahead));
        if (ahead > 0)
            screenshot(QStringLiteral("chat-single-clock-ahead"));
        navigation->popViewController(false);
        settle();
    }
}

// Follows one own message from sending to read, and in between lets another friend's message and
// receipt arrive, which must neither add a row nor mark anything.
TEST_F(ChatScreens, PeerMessageMarksOwnReadWhileOtherConversationsChangeNothing)
{
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    TOTextView* input = chat->inputFunctionView()->textView();
    tap(input);
    input->insertText(QStringLiteral("周末去爬山吗"));
    pressReturn();
    ASSERT_EQ(chat->messagesArray().size(), 1);
    // Keeps hold of the row's own message object. Its changes from sending to sent to read are
    // watched in place, without looking the row up again.
    auto mine = chat->messagesArray().first()->message();
    // sendStatus 1 together with isHide marks the end of a successful send; a failed one ends with
    // sendStatus 0 and isHide, as the outage test expects.
    ASSERT_TRUE(waitUntil([&] { return mine->sendStatus == 1 && mine->isHide; }, 8000)) << server().log().toStdString();
    EXPECT_EQ(mine->content, QStringLiteral("周末去爬山吗"));
    EXPECT_TRUE(input->text().isEmpty());

    // A third friend writes: no row, no receipt.
    pushTo(server(), 10001, chatMessage(10003, kMe, 2, QStringLiteral("hi from 3"), QStringLiteral("O1")));
    // The message must not show in the open chat, so its arrival can only be seen in the store.
    // Without this wait the checks for no row and no receipt could pass before it had come in.
    ASSERT_TRUE(waitUntil([] { return TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("O1")); }, 8000));
    // A receipt from the third friend naming our message marks nothing.
    pushTo(server(), 10001, chatMessage(10003, kMe, 33, QStringLiteral("[{\"id\":\"%1\"}]").arg(mine->msgId), QStringLiteral("O2")));
    // A receipt that is to be ignored leaves nothing to wait for, so the test gives it a fixed
    // time to arrive before it looks.
    pump(600);
    EXPECT_EQ(chat->messagesArray().size(), 1);
    EXPECT_FALSE(receiptIds(server(), 10001).contains(QStringLiteral("O1")));
    EXPECT_NE(mine->status, QStringLiteral("2"));
    // The state is checked twice, in the row's object and in the store, since a mark written to
    // only one of them would appear or vanish when the chat is next opened.
    EXPECT_NE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(mine->msgId).value(0)->status,
              QStringLiteral("2"));

    // The peer answers: the answer shows, our message turns read, one receipt goes out.
    pushTo(server(), 10001, chatMessage(10002, kMe, 2, QStringLiteral("好啊 [:smile]"), QStringLiteral("P1")));
    ASSERT_TRUE(waitUntil([&] { return chat->messagesArray().size() == 2; }, 8000));
    // Checked without a further wait: by the time the answer has its row, the own message must
    // already be marked as read.
    EXPECT_EQ(mine->status, QStringLiteral("2"));
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(mine->msgId).value(0)->status,
              QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return receiptIds(server(), 10001) == QStringList{QStringLiteral("P1")}; }, 5000));
    // The same announcement again adds no row; its receipt goes out again, as for every
    // announcement of the peer's.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                             chatMessage(10002, kMe, 2, QStringLiteral("好啊 [:smile]"), QStringLiteral("P1")).toVariantMap());
    // The second receipt proves that the repeated announcement has been handled, so the row count
    // checked next really shows that the duplicate was dropped.
    ASSERT_TRUE(waitUntil([&] { return receiptIds(server(), 10001).size() == 2; }, 5000));
    EXPECT_EQ(chat->messagesArray().size(), 2);
    EXPECT_EQ(receiptIds(server(), 10001), (QStringList{QStringLiteral("P1"), QStringLiteral("P1")}));
    pump(600);
    settle();
    screenshot(QStringLiteral("chat-single-read"));
    auto* cell = findByType<TOSingleChatCell>(chat->tableView());
    ASSERT_NE(cell, nullptr);
}

// A receipt counts only when it comes from the peer of the open chat, holds a list and names a
// message of that chat. If so, it marks all own messages of the chat, not just the one it names.
TEST_F(ChatScreens, ReceiptFromThePeerMarksThisConversationsOwnMessagesRead)
{
    storedMessage(QStringLiteral("M1"), kMe, kPeer, 1700000000000, QStringLiteral("one"));
    storedMessage(QStringLiteral("M2"), kMe, kPeer, 1700000001000, QStringLiteral("two"));
    storedMessage(QStringLiteral("X1"), kMe, kOther, 1700000002000, QStringLiteral("to the other friend"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    struct Case {
        const char* what;
        qint64 from;
        QString content;
        bool marks;
    };
    // The order matters. All cases work on the same two rows, and a message once read stays so,
    // which is why the only case that marks comes last.
    const Case cases[] = {
        {"the peer names another chat's message", 10002, QStringLiteral("[{\"id\":\"X1\"}]"), false},
        {"another friend names ours", 10003, QStringLiteral("[{\"id\":\"M1\"}]"), false},
        {"not a list", 10002, QStringLiteral("{\"id\":\"M1\"}"), false},
        {"the peer names ours", 10002, QStringLiteral("[{\"id\":\"M1\"}]"), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each push gets its own message id, R1 to R4, so that no case can be taken for a repeat
        // of an earlier message.
        pushTo(server(), 10001, chatMessage(c.from, kMe, 33, c.content, QStringLiteral("R%1").arg(++n)));
        pump(700);
        // Both rows are held to the same result. In the last case the receipt names only M1, yet
        // M2 is expected to turn read too.
        for (const auto& f : chat->messagesArray())
            EXPECT_EQ(f->message()->status == QLatin1String("2"), c.marks) << f->message()->msgId.toStdString();
    }
    // X1 belongs to the chat with the other friend. It was named by the peer in the first case and
    // must still be unread in the store after all four.
    EXPECT_NE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("X1")).value(0)->status,
              QStringLiteral("2"));
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("M2")).value(0)->status,
              QStringLiteral("2"));
    settle();
    screenshot(QStringLiteral("chat-single-receipt"));
}

// A recall is obeyed only when it comes from the sender of the message. The message named then
// loses its row, and a notice takes over under the id of the recall itself.
TEST_F(ChatScreens, RecallOnlyBySenderRebuildsTheRows)
{
    storedMessage(QStringLiteral("P1"), kPeer, kMe, 1700000000000, QStringLiteral("oops"), false, QStringLiteral("2"));
    storedMessage(QStringLiteral("P2"), kPeer, kMe, 1700000001000, QStringLiteral("keep"), false, QStringLiteral("2"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 2);
    // Another friend cannot take back the peer's message.
    pushTo(server(), 10001, chatMessage(10003, kMe, 32, QStringLiteral("{\"id\":\"P1\",\"name\":\"王佳琪\"}"), QStringLiteral("RC0")));
    // A refused recall changes nothing that could be waited for, so a fixed time has to pass
    // before the rows are compared.
    pump(700);
    EXPECT_EQ(rowIds(chat), (QStringList{"P1", "P2"}));
    // The peer recalls with "msgid": the bubble turns into a notice line.
    pushTo(server(), 10001, chatMessage(10002, kMe, 32, QStringLiteral("{\"msgid\":\"P1\",\"name\":\"小李\"}"), QStringLiteral("RC1")));
    // The rows are asked for again on each poll, as the recall rebuilds them. P1 has to disappear,
    // RC1 to come in and P2 to stay.
    ASSERT_TRUE(waitUntil([&] { return !rowIds(chat).contains(QStringLiteral("P1")); }, 8000));
    EXPECT_TRUE(rowIds(chat).contains(QStringLiteral("RC1")));
    EXPECT_TRUE(rowIds(chat).contains(QStringLiteral("P2")));
    settle();
    screenshot(QStringLiteral("chat-single-recall"));
}

TEST_F(ChatScreens, SendDuringAnOutageFailsAndGoesThroughOnResend)
{
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    // One minute is longer than the waits of 8 and 15 seconds that follow, so the outage cannot
    // end by itself while the failure is being checked. It is lifted by hand further down.
    server().control(QStringLiteral("POST"), QStringLiteral("outage"), {{QStringLiteral("ms"), 60000}});
    // The text must not be typed before the app has noticed the loss, or it could still be handed
    // to a socket that counts as connected.
    ASSERT_TRUE(waitUntil([] { return !TOSocketManager::sharedInstance().isConnect(); }, 8000));
    typeInto(chat->inputFunctionView()->textView(), QStringLiteral("are you there"));
    pressReturn();
    ASSERT_EQ(chat->messagesArray().size(), 1);
    auto message = chat->messagesArray().first()->message();
    // Both flags are awaited: isHide tells that the attempt is over and sendStatus 0 that it did
    // not succeed.
    ASSERT_TRUE(waitUntil([&] { return message->isHide && message->sendStatus == 0; }, 15000));
    pump(700);
    settle();
    screenshot(QStringLiteral("chat-single-send-failed"));
    auto* cell = findByType<TOSingleChatCell>(chat->tableView());
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(isShown(cell->statusImageView));

    server().control(QStringLiteral("POST"), QStringLiteral("outage"), {{QStringLiteral("down"), false}});
    // The app has to reconnect by itself, for which it gets 20 seconds. A resend tapped before
    // that would meet the same outage.
    ASSERT_TRUE(waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 20000));
    // The mark of the failed message is also its resend button. The same message goes out again,
    // so afterwards there is still one row in the chat and one record in the store, now with
    // sendStatus 1.
    tap(cell->statusImageView);
    ASSERT_TRUE(waitUntil([&] { return message->sendStatus == 1 && message->isHide; }, 10000));
    EXPECT_EQ(chat->messagesArray().size(), 1);
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(message->msgId);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->sendStatus, 1);
    pump(700);
    settle();
    screenshot(QStringLiteral("chat-single-resent"));
}

// Follows the conversation's row in the session list: it is written when the chat is left, emptied
// when the history is cleared, and not filled again when the emptied chat is left.
TEST_F(ChatScreens, LeavingWritesTheRowAndClearingEmptiesChatAndRow)
{
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    typeInto(chat->inputFunctionView()->textView(), QStringLiteral("last words"));
    pressReturn();
    auto message = chat->messagesArray().first()->message();
    // The send is allowed to finish before the chat is left, so that the row checked below
    // describes a message that is done.
    ASSERT_TRUE(waitUntil([&] { return message->sendStatus == 1; }, 8000));
    navigation->popViewController(false);
    settle();
    // The row is written on leaving the chat, so the event loop gets a little more time before the
    // store is read.
    pump(50);
    auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("10000010002"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->lastMsg, QStringLiteral("last words"));
    EXPECT_EQ(rows.first()->name, QStringLiteral("小李"));
    EXPECT_EQ(rows.first()->messageType.toInt(), 2);
    EXPECT_EQ(rows.first()->topFlag, QStringLiteral("0"));
    EXPECT_EQ(rows.first()->disturbFlag, QStringLiteral("1"));

    // Clearing from the settings: the chat and the row's last message are emptied.
    chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    // Opening the chat again loads the message from the store, which gives the clearing below
    // something to remove.
    ASSERT_EQ(chat->messagesArray().size(), 1);
    chat->detailInfoButtonOnClick();
    settle();
    screenshot(QStringLiteral("chat-settings"));
    tap(findByText(QStringLiteral("清空聊天记录")));
    settle();
    screenshot(QStringLiteral("chat-settings-clear-confirm"));
    // More than one widget may show this text, so all are collected. The list has to be checked
    // before first(), which needs at least one element.
    QList<QWidget*> sure = findAllByText(QStringLiteral("确定"));
    ASSERT_FALSE(sure.isEmpty());
    tap(sure.first());
    settle();
    // The chat still lies beneath the settings screen at this point, so it has been emptied in
    // place and not by being opened anew.
    EXPECT_TRUE(chat->messagesArray().isEmpty());
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).isEmpty());
    rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("10000010002"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first()->lastMsg.isEmpty());
    // Clearing removes only the last message's text: the row itself stays in the session list and
    // keeps message type 2.
    EXPECT_EQ(rows.first()->messageType.toInt(), 2);
    navigation->popViewController(false);
    settle();
    screenshot(QStringLiteral("chat-single-cleared"));
    // Leaving the emptied chat writes nothing more.
    navigation->popViewController(false);
    settle();
    rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("10000010002"));
    EXPECT_TRUE(rows.first()->lastMsg.isEmpty());
}

// In contrast to the test before, leaving must write no session row here, although the chat holds
// a message.
TEST_F(ChatScreens, BlacklistedOrDeletedPeerWritesNoRow)
{
    for (const char* how : {"setBlack", "deleted"}) {
        SCOPED_TRACE(how);
        // Gives the chat a last message that leaving would otherwise write, so that the missing
        // row is due to the peer's state and not to an empty chat.
        storedMessage(QStringLiteral("B-%1").arg(QLatin1String(how)), kPeer, kMe, 1700000000000, QStringLiteral("hi"), false,
                      QStringLiteral("2"));
        auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
        // The two notices act differently. After setBlack the test leaves the chat itself; after
        // the deletion of friend 10002 it pops nothing, so the chat has to leave on its own for
        // the root to be on top.
        if (QLatin1String(how) == QLatin1String("setBlack")) {
            NotificationCenter::defaultCenter().post(QStringLiteral("setBlack"));
            navigation->popViewController(false);
        } else {
            NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_DELETEFRIEND_MESSAGE"),
                                                     QVariantMap{{QStringLiteral("uid"), 10002}});
        }
        settle();
        EXPECT_EQ(navigation->topViewController(), root);
        Q_UNUSED(chat);
        EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("10000010002")).isEmpty());
    }
}

// The keyboard lifts the input bar and the table's bottom by its height, in both screens;
// dragging the table puts the bar back at the bottom edge, hides the keyboard and gives the table
// its height back.
TEST_F(ChatScreens, TheKeyboardMovesTheInputBarAndTheTableAndADragPutsThemBack)
{
    // Even rows come from the peer and odd ones from the user, a minute apart. Status 2 keeps
    // receipts out of the way.
    for (int i = 0; i < 12; ++i)
        storedMessage(QStringLiteral("K%1").arg(i), i % 2 ? kMe : kPeer, i % 2 ? kPeer : kMe, 1700000000000 + i * 60000LL,
                      QStringLiteral("第%1条消息").arg(i), false, QStringLiteral("2"));
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "one-to-one");
        TOChatScreen* chat = group ? static_cast<TOChatScreen*>(openGroup(navigation, storeGroup(kGroup, QStringLiteral("Team"))))
                                   : openSingle(navigation, kPeer, QStringLiteral("小李"));
        pump(700);
        settle();
        TOInputFunctionView* bar = chat->inputFunctionView();
        TableView* table = chat->tableView();
        // The height of the chat's own view. The frames of the bar and the table are compared with
        // it, so all the numbers below share one coordinate system.
        const double V = Geometry::frame(chat->view()).height();
        const QRectF barAtRest = bar->frame();
        const double tableAtRest = Geometry::frame(table).height();
        EXPECT_NEAR(barAtRest.bottom(), V, 0.5);
        // With the table's top at 0, this means that it ends exactly where the bar begins, with no
        // gap and no overlap.
        EXPECT_NEAR(tableAtRest, barAtRest.top(), 0.5);

        tap(bar->textView());
        pump(700);
        settle();
        Keyboard& keyboard = Screen::main().keyboard();
        ASSERT_TRUE(keyboard.isShown());
        EXPECT_NEAR(bar->frame().bottom(), V - Keyboard::kHeight, 0.5);
        EXPECT_NEAR(bar->frame().height(), barAtRest.height(), 0.5);
        EXPECT_NEAR(Geometry::frame(table).bottom(), bar->frame().top(), 0.5);
        // The table gets shorter by the keyboard's height instead of moving up. Together with the
        // bottom edge checked above, this says that its top stays where it was.
        EXPECT_NEAR(Geometry::frame(table).height(), tableAtRest - Keyboard::kHeight, 0.5);
        // The bar's top edge meets the keyboard's on screen.
        EXPECT_NEAR(testsupport::screenArea(bar).bottom(), keyboard.shownFrame().top(), 0.5);
        if (!group)
            screenshot(QStringLiteral("chat-keyboard-shown"));

        // Taken while the keyboard is up, so the centre lies in the shortened table and the drag
        // does not begin on the bar or the keyboard.
        const QRectF area = testsupport::screenArea(table);
        dragOnClock(area.center(), area.center() + QPointF(0, 60));
        settle();
        EXPECT_FALSE(keyboard.isShown());
        EXPECT_NEAR(bar->frame().bottom(), V, 0.5);
        EXPECT_NEAR(Geometry::frame(table).height(), tableAtRest, 0.5);
        if (!group)
            screenshot(QStringLiteral("chat-keyboard-dragged-away"));
        navigation->popViewController(false);
        settle();
    }
}

// The bar's bottom edge stays fixed while it grows upwards, and the table gives up exactly the
// height the bar takes. The values read at the start, with the keyboard up, are the reference for
// every later check.
TEST_F(ChatScreens, InputBarGrowsToFiveLinesAndShrinksWithTheTable)
{
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    TOInputFunctionView* bar = chat->inputFunctionView();
    TOTextView* text = bar->textView();
    tap(text);
    settle();
    // Taken from the text view and not written as a number, so the five-line limit follows the
    // font in use.
    const double line = text->lineHeight();
    const double barBottom = bar->frame().bottom();
    const double tableHeight = Geometry::frame(chat->tableView()).height();
    const double barHeight = bar->frame().height();
    EXPECT_DOUBLE_EQ(tableHeight, bar->frame().top());
    screenshot(QStringLiteral("chat-input-keyboard"));
    {
        // The field's rounded corners show the bar behind them.
        const QImage shot = Screen::main().screenshot();
        // Turns a point within a widget into a pixel of the screenshot. The picture has kScale
        // pixels to a point in each direction, so the position is scaled after it has been mapped
        // to the screen.
        const auto at = [&](QWidget* w, double x, double y) {
            const QPoint p = w->mapTo(&Screen::main(), QPoint(0, 0));
            return QColor(shot.pixel(int((p.x() + x) * Screen::kScale), int((p.y() + y) * Screen::kScale)));
        };
        const QColor behind = at(bar, 2, 2);
        const double w = text->width();
        const double h = text->height();
        // Half a point inside each corner of the field: with rounded corners these spots lie
        // outside the curve, so they must show the bar's colour.
        for (const QPointF& corner : {QPointF(0.5, 0.5), QPointF(w - 0.5, 0.5), QPointF(0.5, h - 0.5), QPointF(w - 0.5, h - 0.5)}) {
            const QColor seen = at(text, corner.x(), corner.y());
            // Lightness runs from 0 to 255. A difference of 12 leaves room for the smoothed edge
            // of the curve but not for a square corner in a clearly different colour.
            EXPECT_LE(std::abs(seen.lightness() - behind.lightness()), 12) << seen.name().toStdString() << " vs " << behind.name().toStdString();
        }
    }

    QString typed = QStringLiteral("1");
    double previous = bar->frame().height();
    // Goes two lines past the limit, so the rounds with six and seven lines check that the bar
    // stops growing.
    for (int lines = 2; lines <= 7; ++lines) {
        SCOPED_TRACE(lines);
        typed += QStringLiteral("\n%1").arg(lines);
        text->setText(typed);
        settle();
        // The text's height is held between 41 points and five lines, plus 14 points around it.
        // With a 20-point line, 60 points of text give a 74-point bar, 140 points give 100 + 14 =
        // 114, and a single line gives 41 + 14 = 55.
        const double expected = std::max(41.0, std::min(text->contentSize().height(), 5 * line)) + 14;
        EXPECT_NEAR(bar->frame().height(), expected, 0.5);
        EXPECT_NEAR(bar->frame().bottom(), barBottom, 0.5);
        // The sum of both heights must stay what it was before typing; a difference would mean a
        // gap or an overlap between table and bar.
        EXPECT_NEAR(Geometry::frame(chat->tableView()).height() + bar->frame().height(), tableHeight + barHeight, 0.5);
        EXPECT_GE(bar->frame().height(), previous - 0.5);
        previous = bar->frame().height();
    }
    EXPECT_NEAR(bar->frame().height(), std::max(41.0, 5 * line) + 14, 0.5);
    EXPECT_GT(bar->frame().height(), 55);
    screenshot(QStringLiteral("chat-input-five-lines"));

    // Voice mode: a 55-point bar; leaving it brings the tall bar back.
    const QRectF tall = bar->frame();
    tap(bar->voiceButton());
    settle();
    // This is the smallest height of the bar, 41 + 14, although the seven typed lines are still in
    // the hidden text field.
    EXPECT_DOUBLE_EQ(bar->frame().height(), 55);
    EXPECT_TRUE(isShown(bar->pressVoiceButton()));
    EXPECT_FALSE(isShown(text));
    // The bar is back at the bottom edge of the view, so entering voice mode has also put the
    // keyboard away.
    EXPECT_NEAR(bar->frame().bottom(), Geometry::frame(chat->view()).height(), 0.5);
    screenshot(QStringLiteral("chat-input-voice-mode"));
    // Dragging the table leaves voice mode as it is: the button still says so.
    chat->scrollViewWillBeginDragging(chat->tableView());
    settle();
    EXPECT_TRUE(bar->voiceButton()->isSelected());
    EXPECT_TRUE(isShown(bar->pressVoiceButton()));
    EXPECT_NEAR(bar->frame().bottom(), Geometry::frame(chat->view()).height(), 0.5);
    tap(bar->voiceButton());
    settle();
    // The typed lines were kept during voice mode, so the bar has to return to the height they
    // need and not to that of an empty field.
    EXPECT_NEAR(bar->frame().height(), tall.height(), 0.5);
    EXPECT_TRUE(isShown(text));

    // Deleting lines shrinks the bar again.
    text->setText(QStringLiteral("short"));
    settle();
    EXPECT_LT(bar->frame().height(), tall.height());
    EXPECT_NEAR(bar->frame().height(), 55, 0.5);
    EXPECT_NEAR(Geometry::frame(chat->tableView()).height() + bar->frame().height(), tableHeight + barHeight, 0.5);
}

TEST_F(ChatScreens, DictionaryRowsGoInFrontAndShowAtOnce)
{
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_TRUE(chat->messagesArray().isEmpty());
    // Builds a message as a dictionary with numeric ids and times, which the checks at the end
    // expect to find as text in the model.
    const auto row = [](const char* id, qint64 sendTime) {
        return QVariantMap{{QStringLiteral("msgId"), QString::fromLatin1(id)}, {QStringLiteral("fromType"), 1},
                           {QStringLiteral("fromId"), 10002},                   {QStringLiteral("destId"), 10001},
                           {QStringLiteral("messageType"), 2},                  {QStringLiteral("content"), QStringLiteral("字典里的")},
                           {QStringLiteral("sendTime"), sendTime},              {QStringLiteral("status"), QStringLiteral("2")}};
    };
    // Each call puts its row in front of those already there, so the newer message has to be added
    // first: D2, then D1, gives D1, D2.
    chat->addMessageFrameModelToMessagesArrayWithDataDict(row("D2", 1700000060000));
    chat->addMessageFrameModelToMessagesArrayWithDataDict(row("D1", 1700000000000));
    EXPECT_EQ(rowIds(chat), (QStringList{"D1", "D2"}));
    // The table already has both rows: nothing can ask for a row it has not got.
    EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), 2);
    const auto first = chat->messagesArray().first()->message();
    // The dictionary held numbers for these fields, and the model must hand them out as plain
    // digits, without a sign of having passed through a floating-point value.
    EXPECT_EQ(first->sendTime, QStringLiteral("1700000000000"));
    EXPECT_EQ(first->fromId, QStringLiteral("10002"));
    EXPECT_EQ(first->messageType, QStringLiteral("2"));
}

TEST_F(ChatScreens, PullingDownLoadsNothingAndEndsAtOnce)
{
    // Opened empty: the header is put in and its one refresh has already ended.
    auto* empty = openSingle(navigation, kPeer, QStringLiteral("小李"));
    settle();
    // Fatal, because the header is dereferenced on the next line.
    ASSERT_NE(empty->tableView()->refreshHeader(), nullptr);
    EXPECT_FALSE(empty->tableView()->refreshHeader()->isRefreshing());
    EXPECT_TRUE(empty->messagesArray().isEmpty());
    navigation->popViewController(false);
    settle();

    storedMessage(QStringLiteral("U1"), kPeer, kMe, 1700000000000, QStringLiteral("一"), false, QStringLiteral("2"));
    storedMessage(QStringLiteral("U2"), kMe, kPeer, 1700000001000, QStringLiteral("二"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    RefreshHeader* header = chat->tableView()->refreshHeader();
    ASSERT_NE(header, nullptr);
    // Starts a refresh as a pull would. There is nothing more to fetch, so it has to end by itself
    // and leave the rows neither doubled nor reordered.
    header->beginRefreshing();
    settle();
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(rowIds(chat), (QStringList{"U1", "U2"}));
    EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(ChatScreens, ReturnKeySendsOnlyTextThatIsNotBlank)
{
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    TOTextView* text = chat->inputFunctionView()->textView();
    tap(text);
    struct Case {
        QString typed;
        bool sends;
    };
    // Text counts as blank when it holds only spaces or tabs. The last case has blanks around a
    // letter and must be sent.
    const Case cases[] = {{QStringLiteral("   "), false}, {QStringLiteral("\t "), false}, {QStringLiteral(" x "), true}};
    for (const Case& c : cases) {
        text->setText(c.typed);
        const auto before = chat->messagesArray().size();
        pressReturn();
        EXPECT_EQ(chat->messagesArray().size(), before + (c.sends ? 1 : 0));
        // A refused text stays in the field as typed, while a sent one leaves the field empty. In
        // both cases Return must not add a line break, which the next line checks.
        EXPECT_EQ(text->text(), c.sends ? QString() : c.typed);
        EXPECT_FALSE(text->text().contains(QLatin1Char('\n')));
    }
    // Delete on an empty text changes nothing.
    text->setText(QString());
    pressBackspace();
    EXPECT_TRUE(text->text().isEmpty());
}

// Emoji show as pictures in the input field but count as text tokens when the text is read or
// sent. The one-to-one chat serves for the empty send, the group chat for the panel itself.
TEST_F(ChatScreens, EmojiFromThePanelTravelsAsTokens)
{
    TOChatScreen* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    TOInputFunctionView* bar = chat->inputFunctionView();
    // The panel's send button with nothing typed only says so.
    chat->emojiFaceViewDidClickOnSendButton();
    EXPECT_TRUE(chat->messagesArray().isEmpty());
    // The toast comes on the next turn of the event loop and covers the screen until it goes.
    const QString empty = AppLocalizedString(QStringLiteral("消息不能为空哦"));
    ASSERT_TRUE(waitUntil([&] { return !findAllByText(empty, Window::keyWindow()).isEmpty(); }, 3000));
    screenshot(QStringLiteral("chat-emoji-empty-send"));
    ASSERT_TRUE(waitForToastsGone());
    EXPECT_TRUE(findAllByText(empty, Window::keyWindow()).isEmpty());

    // The one-to-one screen keeps an emoji panel it never shows, even in state 2.
    chat->inputFunctionViewAutoChangeWithRect(Geometry::frame(chat->emojiFaceView()), bar->frame(), 0, 2);
    settle();
    EXPECT_FALSE(isShown(chat->emojiFaceView()));
    navigation->popViewController(false);
    settle();

    // The emoji button opens the sticker keyboard now; the group screen still raises its emoji
    // panel in state 2.
    chat = openGroup(navigation, storeGroup(kGroup, QStringLiteral("Team")));
    // The bar has to be fetched again, since the earlier pointer belongs to the one-to-one screen
    // that was just popped.
    bar = chat->inputFunctionView();
    chat->inputFunctionViewAutoChangeWithRect(Geometry::frame(chat->emojiFaceView()), bar->frame(), 0, 2);
    settle();
    TOEmojiFaceView* panel = chat->emojiFaceView();
    ASSERT_TRUE(isShown(panel));
    // The panel sits on the bottom edge of the view and the bar directly on top of it, as the next
    // check adds.
    EXPECT_NEAR(Geometry::frame(panel).bottom(), Geometry::frame(chat->view()).height(), 0.5);
    EXPECT_NEAR(bar->frame().bottom(), Geometry::frame(panel).top(), 0.5);
    const QString first = TOEmojiFaceView::getEmojiFaceStrWithIndex(0);
    const QString second = TOEmojiFaceView::getEmojiFaceStrWithIndex(1);
    ASSERT_FALSE(first.isEmpty());
    bar->textView()->setText(QStringLiteral("hi "));
    // Puts the caret behind the three characters of "hi ", so the emoji tapped next are added at
    // the end of the text.
    bar->textView()->setSelectedRange(3, 0);
    tap(findByName(QStringLiteral("emoji_0"), panel));
    tap(findByName(QStringLiteral("emoji_1"), panel));
    // The second emoji is tapped twice so that the delete button has one to take away and one of
    // each kind remains.
    tap(findByName(QStringLiteral("emoji_1"), panel));
    // The first page's delete button ends its last row.
    QWidget* firstDelete = nullptr;
    // Each page has its own delete button and the pages lie side by side, so the one with the
    // smallest x belongs to the first page.
    for (QWidget* w : shownWidgets(panel))
        if (w->objectName() == QLatin1String("emojiDeleteButton") && (!firstDelete || w->x() < firstDelete->x()))
            firstDelete = w;
    ASSERT_NE(firstDelete, nullptr);
    tap(firstDelete);
    settle();
    screenshot(QStringLiteral("chat-emoji-panel"));
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("hi ") + first + second);
    // In the field an emoji takes up a single character whatever the length of its token: three
    // characters of text and two emoji make 5.
    EXPECT_EQ(bar->textView()->mutableAttrString().string().size(), 5);
    tap(panel->sendButton());
    ASSERT_EQ(chat->messagesArray().size(), 1);
    auto message = chat->messagesArray().first()->message();
    EXPECT_EQ(message->content, QStringLiteral("hi ") + first + second);
    EXPECT_TRUE(bar->textView()->text().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return message->sendStatus == 1; }, 8000));
    pump(700);
    settle();
    screenshot(QStringLiteral("chat-emoji-sent"));
}

// Every page of the emoji grid ends with a delete button: in its last slot, or right after the
// last emoji on the last page.
TEST(EmojiPanelGrid, EveryPageEndsWithADeleteButton)
{
    // One expected place in the grid. Page, column and row count from 0 and are turned into an
    // index into the slot list below.
    struct Slot {
        int emoji;  // -1: delete button
        int page;
        int column;
        int row;
    };
    struct Case {
        const char* name;
        int emoji;
        double width;
        int pages;
        QList<Slot> checked;  // slots looked at, by place in the grid
        // Counts the delete buttons too. With 21 emoji, page one holds 20 and its button, page two
        // holds one and its button: 21 + 2 = 23.
        int slots;
    };
    // 320 points: 7 columns of 3 rows (21 slots a page, column gap 2, row gap 4); 375: 8 columns.
    const Case cases[] = {
        {"20 emoji fill one page", 20, 320, 1, {{0, 0, 0, 0}, {19, 0, 5, 2}, {-1, 0, 6, 2}}, 21},
        {"21 emoji spill one onto page two", 21, 320, 2, {{19, 0, 5, 2}, {-1, 0, 6, 2}, {20, 1, 0, 0}, {-1, 1, 1, 0}}, 23},
        {"7 emoji fill the first row", 7, 320, 1, {{6, 0, 6, 0}, {-1, 0, 0, 1}}, 8},
        {"a wider screen has 8 columns", 23, 375, 1, {{7, 0, 7, 0}, {22, 0, 6, 2}, {-1, 0, 7, 2}}, 24},
        {"no emoji, no buttons", 0, 320, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto slots = TOEmojiFaceView::gridSlots(c.emoji, c.width);
        ASSERT_EQ(slots.size(), c.slots);
        // As many 44-point cells as fit: 320 / 44 gives 7 columns and 375 / 44 gives 8. The space
        // left over is shared among the gaps between them, so 320 points leave (320 - 308) / 6 = 2
        // for each.
        const int columns = int(c.width / 44);
        const double columnGap = (c.width - columns * 44) / (columns - 1);
        for (const Slot& want : c.checked) {
            // Slots are stored page by page and, within a page, row by row, three rows to a page.
            // The delete button on page two at 320 points is 1 * 7 * 3 + 0 * 7 + 1 = 22, the last
            // of the 23 slots.
            const int index = want.page * columns * 3 + want.row * columns + want.column;
            ASSERT_LT(index, slots.size());
            const auto& got = slots.at(index);
            EXPECT_EQ(got.emoji, want.emoji) << index;
            EXPECT_EQ(got.page, want.page) << index;
            // The gaps are single precision, as the panel computes them.
            EXPECT_NEAR(got.frame.x(), want.page * c.width + want.column * (44 + columnGap), 1e-3) << index;
            // A row takes 48 points: the 44 of its cell and the gap of 4 below it.
            EXPECT_EQ(got.frame.y(), want.row * 48) << index;
            EXPECT_EQ(got.frame.size(), QSizeF(44, 44)) << index;
        }
        int deletes = 0;
        int lastPage = 0;
        for (const auto& slot : slots) {
            deletes += slot.emoji < 0 ? 1 : 0;
            lastPage = std::max(lastPage, slot.page);
        }
        // Without emoji there are no slots at all, so no button is expected even though the case
        // lists one page. For the same reason the page count below is checked only when there are
        // emoji.
        EXPECT_EQ(deletes, c.emoji > 0 ? c.pages : 0) << "one delete button a page";
        if (c.emoji > 0) {
            EXPECT_EQ(lastPage + 1, c.pages);
        }
    }
}

TEST_F(ChatScreens, ToolPanelsHoldEightAndSixItems)
{
    struct Case {
        bool group;
        QStringList titles;
    };
    // The two lists differ in length and order: the group has no calls, and 小视频 and 阅后即焚 change
    // places. An index therefore stands for different actions in the two screens.
    const Case cases[] = {
        {false, {"拍照", "相册", "位置", "小视频", "阅后即焚", "语音通话", "视频通话", "红包"}},
        {true, {"拍照", "相册", "位置", "阅后即焚", "小视频", "红包"}},
    };
    auto group = storeGroup(kGroup, QStringLiteral("周末爬山群"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group ? "group" : "one-to-one");
        TOChatScreen* chat = c.group ? static_cast<TOChatScreen*>(openGroup(navigation, group))
                                     : openSingle(navigation, kPeer, QStringLiteral("小李"));
        tap(chat->inputFunctionView()->addButton());
        settle();
        TOChatToolView* tools = chat->chatToolView();
        ASSERT_TRUE(isShown(tools));
        EXPECT_EQ(tools->itemCount(), c.titles.size());
        EXPECT_NEAR(Geometry::frame(tools).bottom(), Geometry::frame(chat->view()).height(), 0.5);
        // Four items of 60 points leave 375 - 240 = 135 points for five gaps, 27 each. Item 5 is
        // thus in column 1 of row 1, at x = 27 + 87 = 114 and y = 15 + 91 = 106.
        const double gap = (375 - 240) / 5.0;
        for (int i = 0; i < c.titles.size(); ++i) {
            QWidget* item = findByName(QStringLiteral("toolItem_%1").arg(i), tools);
            ASSERT_NE(item, nullptr);
            // The title is looked up inside the item and in its localized form, so a right text on
            // the wrong item does not pass.
            EXPECT_NE(findByText(AppLocalizedString(c.titles.at(i)), item), nullptr) << c.titles.at(i).toStdString();
            EXPECT_EQ(Geometry::frame(item), QRectF(gap + (gap + 60) * (i % 4), 15 + 91 * (i / 4), 60, 76));
        }
        screenshot(c.group ? QStringLiteral("chat-tools-group") : QStringLiteral("chat-tools-single"));
        // The paging scroll view follows the panel's size.
        const QRectF shown = Geometry::frame(tools);
        Geometry::setFrame(tools, QRectF(shown.topLeft(), QSizeF(shown.width(), shown.height() + 40)));
        settle();
        EXPECT_EQ(Geometry::frame(tools->scrollView()), QRectF(0, 0, shown.width(), shown.height() + 40));
        // Restores the panel's frame, so the check after the drag starts from the layout the
        // screen made itself.
        Geometry::setFrame(tools, shown);
        settle();
        // Dragging the table puts everything back down.
        chat->scrollViewWillBeginDragging(chat->tableView());
        settle();
        // Accepts both ways of putting the panel away: hidden, or moved below the bottom edge of
        // the view.
        EXPECT_FALSE(isShown(tools) && Geometry::frame(tools).top() < Geometry::frame(chat->view()).height());
        EXPECT_NEAR(chat->inputFunctionView()->frame().bottom(), Geometry::frame(chat->view()).height(), 0.5);
        navigation->popViewController(false);
        settle();
    }
}

// A press on the talk button with the microphone refused must lead to the alert and not to a
// recording, and closing the alert must leave the chat without a row.
TEST_F(ChatScreens, HoldToTalkWithTheMicrophoneRefusedShowsTheAlert)
{
    // Forces the refusal, so the result does not depend on the microphone settings of the machine
    // running the test.
    Config::setOverride(QStringLiteral("microphone/denied"), true);
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    TOInputFunctionView* bar = chat->inputFunctionView();
    tap(bar->voiceButton());
    settle();
    tap(bar->pressVoiceButton());
    settle();
    EXPECT_NE(findByText(AppLocalizedString(QStringLiteral("请打开麦克风权限"))), nullptr);
    screenshot(QStringLiteral("chat-microphone-refused"));
    tap(findByText(AppLocalizedString(QStringLiteral("取消"))));
    settle();
    EXPECT_EQ(findByText(AppLocalizedString(QStringLiteral("请打开麦克风权限"))), nullptr);
    EXPECT_TRUE(chat->messagesArray().isEmpty());
}

TEST_F(ChatScreens, ToolItemsCameraPromptCallPromptAndThePlaceRoad)
{
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    tap(chat->inputFunctionView()->addButton());
    settle();
    // No camera on this machine: the camera item says so.
    Config::setOverride(QStringLiteral("camera/source"), QString());
    // The check runs only where no camera is reported even after the override; elsewhere this step
    // is left out.
    if (!CapturePermission::isCameraAvailable()) {
        tap(findByName(QStringLiteral("toolItem_0"), chat->chatToolView()));
        settle();
        EXPECT_NE(findByText(AppLocalizedString(QStringLiteral("相机不可用"))), nullptr);
        screenshot(QStringLiteral("chat-tool-no-camera"));
        tap(findByText(AppLocalizedString(QStringLiteral("确定"))));
        settle();
    }
    // On mobile data a call asks first; "取消" starts nothing.
    Reachability::sharedManager().simulateStatus(Reachability::ReachableViaWWAN);
    // Both calls ask first but with texts of their own, so each item is checked against its own
    // wording and must be gone after the refusal.
    for (int item : {5, 6}) {
        SCOPED_TRACE(item);
        tap(findByName(QStringLiteral("toolItem_%1").arg(item), chat->chatToolView()));
        settle();
        const QString expected = item == 5 ? QStringLiteral("在移动网络环境下会影响音频聊天质量，并产生手机流量，确定继续")
                                           : QStringLiteral("在移动网络环境下会影响视频聊天质量，并产生手机流量，确定继续");
        EXPECT_NE(findByText(expected), nullptr);
        if (item == 5)
            screenshot(QStringLiteral("chat-tool-call-on-mobile-data"));
        tap(findByText(QStringLiteral("取消")));
        settle();
        EXPECT_EQ(findByText(expected), nullptr);
    }
    Reachability::sharedManager().startMonitoring();

    // The place road: the place picker opens, asked for a snapshot.
    tap(findByName(QStringLiteral("toolItem_2"), chat->chatToolView()));
    settle();
    auto* picker = dynamic_cast<GaoDeNewLocationViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    // The snapshot is what gets uploaded later, so the picker has to be told to make one when it
    // is opened.
    EXPECT_TRUE(picker->isNeedSnapshot());
    screenshot(QStringLiteral("chat-tool-place-picker"));
    // A place confirmed there: the snapshot goes up and the location message carries its address,
    // blanks and all.
    QImage snapshot(60, 40, QImage::Format_RGB32);
    snapshot.fill(Qt::darkGreen);
    picker->confirmLocation(QStringLiteral("{\"addr\":\"外滩 中山东一路 18 号\",\"lat\":\"31.24\",\"lut\":\"121.49\",\"oriLat\":\"31.24\",\"oriLut\":\"121.49\"}"),
                            snapshot);
    // The row appears only after the upload has been answered, so it has to be waited for, unlike
    // the row of a typed text.
    ASSERT_TRUE(waitUntil([&] { return chat->messagesArray().size() == 1; }, 8000));
    settle();
    auto location = chat->messagesArray().first()->message();
    EXPECT_EQ(location->messageType, QStringLiteral("29"));
    // The content is JSON text. It is parsed here to check the fields one by one: the address must
    // be unchanged, and the url must lead to the local server that took the upload.
    const QVariantMap content = Values::fromJson(location->content.toUtf8()).toMap();
    EXPECT_EQ(content.value(QStringLiteral("addr")).toString(), QStringLiteral("外滩 中山东一路 18 号"));
    EXPECT_TRUE(content.value(QStringLiteral("url")).toString().startsWith(QStringLiteral("http://127.0.0.1")));
    ASSERT_TRUE(waitUntil([&] { return location->sendStatus == 1; }, 8000));

    // An upload that fails sends nothing.
    server().control(QStringLiteral("POST"), QStringLiteral("failNext"),
                     {{QStringLiteral("path"), QStringLiteral("/chat/uploadImage")}, {QStringLiteral("status"), 500}});
    // Two variables are needed because a failed upload reports an empty text: answered tells that
    // the callback ran, and the start value "unset" shows that the empty text came from it.
    bool answered = false;
    QString text = QStringLiteral("unset");
    // The callback writes to local variables by reference, so the test waits for the answer before
    // it ends.
    TOChatToolManager::uploadSnapshot(QStringLiteral("{\"addr\":\"x\"}"), snapshot, [&](const QString& json, const QImage&) {
        answered = true;
        text = json;
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }, 8000));
    EXPECT_TRUE(text.isEmpty());
}

// The chat is held until the place's snapshot is up: a place confirmed just before the user
// leaves the chat is still sent into it, and leaving writes it as the conversation's last message.
TEST_F(ChatScreens, APlaceConfirmedBeforeLeavingTheChatIsSentWhenTheUploadEnds)
{
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    // Calls the panel's action directly; index 2 is the place item in the one-to-one screen.
    chat->chatToolViewDidClickOnButtonWithIndex(2);
    settle();
    auto* picker = dynamic_cast<GaoDeNewLocationViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    QImage snapshot(60, 40, QImage::Format_RGB32);
    snapshot.fill(Qt::darkCyan);
    picker->confirmLocation(QStringLiteral("{\"addr\":\"西湖\",\"lat\":\"30.25\",\"lut\":\"120.15\",\"oriLat\":\"30.25\",\"oriLut\":\"120.15\"}"),
                            snapshot);
    // The upload has only started; the user leaves the chat.
    navigation->popToRootViewController(false);
    settle();
    EXPECT_EQ(navigation->topViewController(), root);
    // The chat may disappear at any moment after the send, so from here on the test reads only the
    // server's record and the store and leaves the chat pointer alone.
    ASSERT_TRUE(waitUntil([&] { return sentOfType(server(), 10001, 29).size() == 1; }, 8000)) << server().log().toStdString();
    const QJsonObject sent = sentOfType(server(), 10001, 29).first();
    EXPECT_EQ(sent.value(QStringLiteral("destId")).toVariant().toString(), kPeer);
    const QVariantMap content = Values::fromJson(sent.value(QStringLiteral("content")).toString().toUtf8()).toMap();
    EXPECT_EQ(content.value(QStringLiteral("addr")).toString(), QStringLiteral("西湖"));
    EXPECT_TRUE(content.value(QStringLiteral("url")).toString().startsWith(QStringLiteral("http://127.0.0.1")));
    // Once the send has ended the chat goes, writing its conversation row.
    ASSERT_TRUE(waitUntil([] {
        // Type 29 in the session row shows that the location was taken over as the last message,
        // although the user had left before it was sent.
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("10000010002"));
        return !rows.isEmpty() && rows.first()->messageType.toInt() == 29;
    }, 8000));
}

TEST_F(ChatScreens, OpenersPendingMessageIsSentOnTheFirstAppearanceOnly)
{
    struct Case {
        qint64 type;
        QString content;
        const char* sentType;
    };
    const Case cases[] = {
        {18, QStringLiteral("{\"transId\":\"T1\",\"msg\":\"午饭\",\"amount\":\"12.50\"}"), "18"},
        {17, QStringLiteral("{\"msg\":\"恭喜发财\",\"lypacketId\":\"RP1\",\"sendPacketType\":\"1\"}"), "17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentType);
        // Built by hand because the pending message has to be set before the push; the first
        // appearance is what sends it.
        auto* chat = new TOSingleChatViewController;
        chat->setFromType(1);
        chat->setDestId(10002);
        chat->setName(QStringLiteral("小李"));
        chat->setPreSession(sessionRow(QStringLiteral("1"), kPeer, QStringLiteral("小李")));
        // Flag, content and type belong together: the flag asks for the send, and the other two
        // become the new message unchanged, as the checks below show.
        chat->setShouldSendMessage(true);
        chat->setShouldSendMsgModel(c.content);
        chat->setShouldSendMessageType(c.type);
        navigation->pushViewController(chat, false);
        settle();
        ASSERT_EQ(chat->messagesArray().size(), 1);
        EXPECT_EQ(chat->messagesArray().last()->message()->messageType, QString::fromLatin1(c.sentType));
        EXPECT_EQ(chat->messagesArray().last()->message()->content, c.content);
        // Coming back from a screen above sends nothing more.
        navigation->pushViewController(new ViewController, false);
        settle();
        navigation->popViewController(false);
        settle();
        EXPECT_EQ(chat->messagesArray().size(), 1);
        auto sent = chat->messagesArray().last()->message();
        ASSERT_TRUE(waitUntil([&] { return sent->sendStatus == 1; }, 8000));
        navigation->popViewController(false);
        settle();
        // Both rounds use the same conversation. Without this the second chat would load the first
        // round's message and hold two rows where one is expected.
        TOSQDBMessageDataModel::sharedInstance()->deleteDataFromDataBaseWithUid(QStringLiteral("10000010002"));
    }
}

TEST_F(ChatScreens, ToolPanelMoneyActionsPushTheirScreenForThePeer)
{
    // Pairs an action with the screen it must open and the peer that screen must receive. The
    // reader is a plain function pointer, so each entry can take the moneyScreenPeer instance for
    // its own screen type.
    const struct Case {
        const char* name;
        std::function<void(ViewController*)> open;
        QString (*peerOnTop)(ViewController*);
        QString peer;
    } cases[] = {
        {"single red packet",
         [](ViewController* c) { TOChatToolManager::sendSingleRedPacketWithController(c, QStringLiteral("8.00"), QStringLiteral("2"), kPeer, {}); },
         &moneyScreenPeer<TOSendSingleRedPacketViewController>, kPeer},
        {"group red packet",
         [](ViewController* c) { TOChatToolManager::sendGroupRedPacketWithController(c, QStringLiteral("8.00"), QStringLiteral("2"), kGroup, {}); },
         &moneyScreenPeer<TOSendGroupRedPacketViewController>, kGroup},
        {"transfer", [](ViewController* c) { TOChatToolManager::transferWithController(c, kPeer, {}); },
         &moneyScreenPeer<TONewTransferViewController>, kPeer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(root);
        settle();
        // The root and the money screen. Fatal, since the lines below read and pop the top screen
        // and would otherwise act on the root.
        ASSERT_EQ(navigation->viewControllers().size(), 2);
        EXPECT_EQ(c.peerOnTop(navigation->topViewController()), c.peer);
        navigation->popViewController(false);
        settle();
        // Without a controller, or one outside a navigation stack, nothing is pushed.
        c.open(nullptr);
        // A controller that was never put into a navigation stack, so there is nothing the action
        // could push on. The stack in use must still hold only the root afterwards.
        ViewController loose;
        c.open(&loose);
        settle();
        EXPECT_EQ(navigation->viewControllers().size(), 1);
    }
}

TEST_F(ChatScreens, AvatarTapOpensThePersonPageForThePeerAndForOneself)
{
    // A1 comes from the peer and A2 from the user, which gives one avatar of each kind to tap.
    storedMessage(QStringLiteral("A1"), kPeer, kMe, 1700000000000, QStringLiteral("在吗"), false, QStringLiteral("2"));
    storedMessage(QStringLiteral("A2"), kMe, kPeer, 1700000001000, QStringLiteral("在"), false, QStringLiteral("2"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 2);
    settle();
    struct Case {
        QString msgId;
        qint64 userId;
        QString friendName;  // empty: the person is no stored friend
    };
    for (const Case& c : {Case{QStringLiteral("A1"), 10002, QStringLiteral("李博文")}, Case{QStringLiteral("A2"), 10001, QString()}}) {
        SCOPED_TRACE(c.msgId.toStdString());
        TOSingleChatCell* cell = nullptr;
        // The cell is found by its message's id and not by its position. A cell without a message
        // frame is skipped, and the search is repeated each round because the table may have
        // changed its cells meanwhile.
        for (auto* candidate : findAllByType<TOSingleChatCell>(chat->tableView()))
            if (candidate->messageFrame() && candidate->messageFrame()->message()->msgId == c.msgId)
                cell = candidate;
        ASSERT_NE(cell, nullptr);
        tap(cell->iconImageView);
        ASSERT_TRUE(waitUntil([&] { return dynamic_cast<TODetailViewController*>(navigation->topViewController()) != nullptr; }, 3000));
        auto* page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
        EXPECT_EQ(page->userId(), c.userId);
        // The user is not a stored friend, so the page opened from the own avatar has no friend
        // record and the expression gives an empty name.
        EXPECT_EQ(page->preFriend() ? page->preFriend()->nickName : QString(), c.friendName);
        navigation->popViewController(false);
        settle();
        // Fatal, because the next round looks for its cell in this chat and needs it on top again.
        ASSERT_EQ(navigation->topViewController(), chat);
    }
}

TEST_F(ChatScreens, OwnPlayerEndsWithProximityOffAndIsReleased)
{
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    // A short voice file of silence.
    const QString path = QDir(Sandbox::tmpPath()).filePath(QStringLiteral("short.wav"));
    QDir().mkpath(Sandbox::tmpPath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A fifth of a second of silence: kSampleRate / 5 samples of two bytes each. At 8000 samples a
    // second, for example, that would be 1600 samples or 3200 bytes.
    file.write(AudioRecorder::wavFileWithPcm(QByteArray(AudioRecorder::kSampleRate / 5 * 2, '\0')));
    // Closing writes out what is still buffered, so the player created next finds the complete
    // file.
    file.close();
    QString error;
    auto* player = new AudioPlayer(QUrl::fromLocalFile(path), &error);
    ASSERT_TRUE(player->isValid()) << error.toStdString();
    // Becomes null by itself when the player is destroyed, so the test can see the release without
    // touching a deleted object.
    const QPointer<AudioPlayer> played(player);
    // From here on the chat is responsible for the player and releases it when playback ends, so
    // the test never deletes it.
    chat->setPlayer(player);
    // Switched on by hand, so that finding it off after playback shows that the chat switched it
    // off.
    DeviceSensors::setProximityMonitoringEnabled(true);
    ASSERT_TRUE(DeviceSensors::isProximityMonitoringEnabled());
    ASSERT_TRUE(player->play());
    // At the end: proximity off, the player stopped, released and gone.
    ASSERT_TRUE(waitUntil([&] { return chat->player() == nullptr; }, 5000));
    EXPECT_FALSE(DeviceSensors::isProximityMonitoringEnabled());
    // Waited for separately, since the object may be destroyed a little after the chat has let go
    // of its pointer.
    EXPECT_TRUE(waitUntil([&] { return played.isNull(); }, 2000));
}
