// Two clients call each other through the local server: this process signs in as demo user
// 10001 (tone 440 Hz, colour bars), a second run of this binary as 10002 (tone 880 Hz, the
// ball pattern), driven over its standard input and output. WebRTC gathers on 127.0.0.1 only;
// coturn runs on a free port of 127.0.0.1 for the relay-only call.
#include "CallHarness.h"
#include "DevServer.h"
#include "PeerProcess.h"
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "calls/BRMediaNotification.h"
#include "calls/BRVideoChatView.h"
#include "calls/BRVideoChatViewController.h"
#include "calls/BRVideoTalkManager.h"
#include "calls/BRRingCallManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Values.h"
#include "platform/sdk/UserNotificationCenter.h"
#include "platform/sdk/VoIPPushRegistry.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/webrtc/RTCEAGLVideoView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

// These ids belong to the accounts that SetUp signs in by mobile number, ours with 13800000001 and
// the peer's with 13800000002. Some calls below repeat them as the plain numbers 10001 and 10002,
// so a change has to reach both forms.
const QString kMe = QStringLiteral("10001");
const QString kFriend = QStringLiteral("10002");
// Peer::start passes the TURN port to the second process under this name, and
// CallPeer.DISABLED_Serve reads it back there.
constexpr char kTurnVariable[] = "TAVRENDO_CALL_TURN";
constexpr char kRelayVariable[] = "TAVRENDO_CALL_RELAY";

// Runs one command of the driving test on the peer's side.
void runPeerCommand(const QString& command, const QString& argument)
{
    using testsupport::PeerSide;
    // Each branch sends one report, and its kind has to be the one the driving test passed to ask:
    // "state", "records" and "notifications" for the commands that return data, "done" for the
    // rest. A command that matches no branch sends no report.
    if (command == QLatin1String("connect")) {
        PeerSide::report(QStringLiteral("done"), {{QStringLiteral("ok"), callharness::connectSocket()}});
    } else if (command == QLatin1String("disconnect")) {
        TOSocketManager::sharedInstance().disconnect();
        PeerSide::report(QStringLiteral("done"));
    } else if (command == QLatin1String("state")) {
        PeerSide::report(QStringLiteral("state"), callharness::callState());
    } else if (command == QLatin1String("records")) {
        // The argument is the other party's id as seen from the peer, so the driving test sends
        // "records 10001" to read the peer's half of a call with us.
        PeerSide::report(QStringLiteral("records"), {{QStringLiteral("records"), callharness::records(argument)}});
    } else if (command == QLatin1String("accept")) {
        // "ok" carries the result of the tap itself, so the test can tell a missed button from a
        // call that failed later.
        PeerSide::report(QStringLiteral("done"), {{QStringLiteral("ok"), callharness::tapConnect()}});
    } else if (command == QLatin1String("hangup")) {
        PeerSide::report(QStringLiteral("done"), {{QStringLiteral("ok"), callharness::tapDisconnect()}});
    } else if (command == QLatin1String("call")) {
        // "call voice 10001" / "call video 10001"
        BRMediaNotification::sharedInstance().startChatType(argument.startsWith(QLatin1String("voice")) ? 1 : 0, 0,
                                                            argument.section(QLatin1Char(' '), 1));
        // For "call video 10001" the argument is "video 10001": it does not start with "voice", so
        // the type is 0, and section(' ', 1) leaves "10001". The report goes out as soon as
        // startChatType returns, so the caller of this command still has to wait for its own side
        // to ring.
        PeerSide::report(QStringLiteral("done"));
    } else if (command == QLatin1String("background")) {
        // "background 1" puts the peer in the background; another argument, such as "0", brings it
        // back to the foreground.
        BRVideoTalkManager::sharedClinet().applicationStateChanged(argument == QLatin1String("1"));
        PeerSide::report(QStringLiteral("done"));
    } else if (command == QLatin1String("voip")) {
        // The argument is the push payload as JSON, handed straight to the registry, so no real
        // push service takes part.
        BRVideoTalkManager::sharedClinet().registry()->deliverIncomingPush(Values::fromJson(argument.toUtf8()).toMap());
        // Pending requests and delivered notifications are joined into one list, so the test finds
        // the notification whichever of the two stages it has reached.
        PeerSide::report(QStringLiteral("notifications"),
                         {{QStringLiteral("shown"), UserNotificationCenter::current().pendingNotificationRequests()
                                                        + UserNotificationCenter::current().deliveredNotifications()}});
    }
}

// The other client: a second run of this binary signed in as 10002.
class Peer final {
public:
    bool start(const DevServer& server, const QString& mobile, int turnPort)
    {
        // The variable has to be set before the process starts, because a child receives its
        // environment at launch.
        m_process.setEnvironment(QString::fromLatin1(kTurnVariable), QString::number(turnPort));
        return m_process.start(server, mobile, 30000);
    }
    // The kind has to match what runPeerCommand reports for the command; the default fits those
    // that answer with a plain "done".
    testsupport::PeerReport ask(const QString& command, const QString& kind = QStringLiteral("done"), int timeoutMs = 15000)
    {
        return m_process.ask(command, kind, timeoutMs);
    }
    // Each call is a round trip to the other process, so two calls in a row may return different
    // states.
    QVariantMap state() { return ask(QStringLiteral("state"), QStringLiteral("state")); }
    // Polls the peer's state until condition holds.
    bool stateUntil(const std::function<bool(const QVariantMap&)>& condition, int timeoutMs = 15000)
    {
        // Every poll asks for a fresh state. A key missing from the map reads as false, 0 or an
        // empty string, which matters for conditions that wait for "window" to become empty.
        return waitUntil([&] { return condition(state()); }, timeoutMs);
    }
    // Only the last 6000 characters are kept, so a failure message shows the latest output without
    // drowning the test log.
    [[nodiscard]] QString log() const { return m_process.log().right(6000); }

private:
    // This has to stay equal to the suite and test name of the TEST that serves the peer; renaming
    // one without the other leaves the second process with nothing to run.
    testsupport::PeerProcess m_process{QStringLiteral("CallPeer.DISABLED_Serve")};
};

// Returns the "data" object of the newest event the server received from this user whose type and
// content both match, or an empty object if there is none, so callers can test isEmpty() or read
// an empty field.
QJsonObject lastSent(DevServer& server, qint64 userId, const QString& type, const QString& content)
{
    // The list is read once per call, so waiting for a message means calling this function again
    // inside waitUntil.
    const QJsonArray events = server.receivedEvents(userId);
    // The search runs from the end because one test may send the same type and content several
    // times, and the latest one counts.
    for (int i = int(events.size()) - 1; i >= 0; --i) {
        // An event without "data" gives an empty object here and fails the comparison below, so it
        // is passed over.
        const QJsonObject data = events[i].toObject().value(QStringLiteral("data")).toObject();
        if (data.value(QStringLiteral("messageType")).toString() == type && data.value(QStringLiteral("content")).toString() == content)
            return data;
    }
    return {};
}

// Each test gets its own server, TURN process and peer process, while the call singletons on this
// side live as long as the test binary. TearDown therefore has to leave no call open for the next
// test.
class CallEndToEnd : public ::testing::Test {
protected:
    // The order matters: the server's address has to be in Config before either client signs in,
    // and the TURN port has to be known before media is configured and the peer is launched. A
    // failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        const bool turn = coturn.start();
        // Port 9 stands for "no coturn": the calls that need no relay still run, and the
        // relay-only test checks for this value and skips itself.
        turnPort = turn ? coturn.port() : 9;
        callharness::configureMedia(440, QStringLiteral("smpte"), turnPort);
        ASSERT_TRUE(callharness::signIn(QStringLiteral("13800000001")));
        ASSERT_TRUE(callharness::connectSocket());
        BRMediaNotification::sharedInstance().addNotifacation();
        ASSERT_TRUE(peer.start(server, QStringLiteral("13800000002"), turnPort)) << peer.log().toStdString();
        // The peer signs in while starting but connects its socket only on this command, which
        // lets a test take it offline and bring it back later.
        ASSERT_TRUE(peer.ask(QStringLiteral("connect")).value(QStringLiteral("ok")).toBool()) << peer.log().toStdString();
    }
    void TearDown() override
    {
        // Some tests end while a call is ringing or connected. The result is ignored because there
        // may be no call left to hang up.
        callharness::tapDisconnect();
        // Events are processed for a moment so the hang-up can go out before the socket is closed.
        testsupport::pump(300);
        TOSocketManager::sharedInstance().disconnect();
    }

    // Both sides on the call with the other's tone (and picture) arriving.
    void expectMediaBothWays(bool video)
    {
        // The tones are crossed: we have to hear the peer's 880 Hz and the peer our 440 Hz, so a
        // side that hears only itself does not pass. An ASSERT in this helper leaves only the
        // helper; the calling test is marked as failed but goes on with its next line.
        ASSERT_TRUE(waitUntil([&] { return callharness::callState().value(QStringLiteral("tone")).toDouble() == 880; }, 20000))
            << Values::toJson(callharness::callState()).toStdString() << "\n" << callharness::mediaReport().toStdString() << peer.log().toStdString();
        ASSERT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("tone")).toDouble() == 440; }))
            << Values::toJson(peer.state()).toStdString() << Values::toJson(callharness::callState()).toStdString() << "\n"
            << callharness::mediaReport().toStdString() << peer.log().toStdString();
        if (video) {
            ASSERT_TRUE(waitUntil([&] { return callharness::callState().value(QStringLiteral("picture")).toBool(); }, 15000));
            ASSERT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("picture")).toBool(); }));
        }
    }

    // Members are destroyed in reverse order, so the peer process goes first, then coturn, and the
    // server last, after both of its users.
    DevServer server;
    callharness::Coturn coturn;
    int turnPort = 9;
    Peer peer;
};

}  // namespace

// The DISABLED_ prefix keeps this out of normal runs, and the check for an active peer side also
// skips it when disabled tests are run by hand. It mirrors the fixture's SetUp with the other tone
// and pattern, then obeys commands until serve returns.
TEST(CallPeer, DISABLED_Serve)
{
    using testsupport::PeerSide;
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as the peer of the call tests only";
    PeerSide::applyServer();
    // A missing port variable reads as 0. The last argument is true only if the relay variable is
    // exactly "1".
    callharness::configureMedia(880, QStringLiteral("circular"), PeerSide::environment(QString::fromLatin1(kTurnVariable)).toInt(),
                                PeerSide::environment(QString::fromLatin1(kRelayVariable)) == QLatin1String("1"));
    ASSERT_TRUE(callharness::signIn(PeerSide::mobile()));
    BRMediaNotification::sharedInstance().addNotifacation();
    BRVideoTalkManager::sharedClinet().initWithSever();
    // Blocks while the driving test sends commands; the clean-up below runs once serve has
    // returned.
    PeerSide::serve(runPeerCommand);
    // Same order as the fixture's TearDown: hang up, let the message leave, then close the socket.
    callharness::tapDisconnect();
    testsupport::pump(200);
    TOSocketManager::sharedInstance().disconnect();
}

TEST_F(CallEndToEnd, VoiceCallAnsweredCarriesBothTonesAndLeavesRecords)
{
    // The first argument picks the kind of call, 1 for voice and 0 for video, as in the peer's
    // "call" command.
    BRMediaNotification::sharedInstance().startChatType(1, 0, kFriend);
    // Checked without waiting: the caller has to count as busy with the friend as soon as
    // startChatType returns, before anything comes back from the server.
    ASSERT_EQ(callharness::callState().value(QStringLiteral("busy")).toString(), kFriend);
    ASSERT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("ringing")).toBool(); }))
        << Values::toJson(peer.state()).toStdString() << peer.log().toStdString();
    testsupport::screenshot(QStringLiteral("calls_e2e_voice_calling"));
    ASSERT_TRUE(peer.ask(QStringLiteral("accept")).value(QStringLiteral("ok")).toBool());
    // The tap happened in the other process, so the answer reaches this side through the server
    // and has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return callharness::callState().value(QStringLiteral("answer")).toBool(); }, 10000));
    expectMediaBothWays(false);
    testsupport::pump(1200);
    testsupport::screenshot(QStringLiteral("calls_e2e_voice_on_call"));

    ASSERT_TRUE(callharness::tapDisconnect());
    EXPECT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("window")).toString().isEmpty(); }));
    EXPECT_TRUE(peer.state().value(QStringLiteral("busy")).toString().isEmpty());
    EXPECT_TRUE(callharness::callState().value(QStringLiteral("busy")).toString().isEmpty());
    // Each entry ends with who sent it. We called, so the 42 entry is "own" and the 43 entry
    // "peer"; the peer's list checked next holds the same two entries with the sides swapped.
    EXPECT_EQ(callharness::records(kFriend), (QStringList{QStringLiteral("42 1 own"), QStringLiteral("43 1 peer")}));
    EXPECT_EQ(peer.ask(QStringLiteral("records ") + kMe, QStringLiteral("records")).value(QStringLiteral("records")).toStringList(),
              (QStringList{QStringLiteral("42 1 peer"), QStringLiteral("43 1 own")}));
}

TEST_F(CallEndToEnd, VideoCallCarriesTonesAndPatternsBothWays)
{
    // The roles are reversed here: the peer calls and this side answers, which puts the incoming
    // window in this process where its pixels can be inspected.
    peer.ask(QStringLiteral("call video ") + kMe);
    ASSERT_TRUE(waitUntil([&] { return callharness::callState().value(QStringLiteral("ringing")).toBool(); }, 15000))
        << peer.log().toStdString();
    BRVideoChatView* window = BRMediaNotification::sharedInstance().videoChatView();
    ASSERT_TRUE(window);
    // More than two local frames have to be drawn first, or the button check would run against a
    // card that has no camera picture behind it yet.
    ASSERT_TRUE(waitUntil([&] { return window->localRtcView() && window->localRtcView()->framesRendered() > 2; }, 8000));
    testsupport::pump(200);
    testsupport::screenshot(QStringLiteral("calls_e2e_video_ringing_in"));
    // The callee's own camera fills the ringing card beneath both round buttons: each is whole.
    EXPECT_GT(testsupport::pixelsNear(window->connectBtn(), QColor(46, 184, 90), 30).pixels, 9000);
    EXPECT_GT(testsupport::pixelsNear(window->disConnectBtn(), QColor(236, 67, 58), 30).pixels, 9000);
    ASSERT_TRUE(callharness::tapConnect());
    expectMediaBothWays(true);
    testsupport::pump(1500);
    testsupport::screenshot(QStringLiteral("calls_e2e_video_connected"));
    // The callee hangs up; the caller's window closes.
    ASSERT_TRUE(callharness::tapDisconnect());
    EXPECT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("window")).toString().isEmpty(); }));
    // A video call leaves 44 and 45 where a voice call leaves 42 and 43. The peer started this
    // one, so the first entry is "peer" and the second "own".
    EXPECT_EQ(callharness::records(kFriend), (QStringList{QStringLiteral("44 1 peer"), QStringLiteral("45 1 own")}));
}

// Three calls run one after another on the same two clients, so each also shows that the call
// before it left neither side stuck.
TEST_F(CallEndToEnd, RefusedCancelledAndBusyCallsEndOnBothSides)
{
    // Refused: the callee hangs up while it rings; the caller's voice window closes.
    BRMediaNotification::sharedInstance().startChatType(1, 0, kFriend);
    ASSERT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("ringing")).toBool(); }));
    // Refusing uses the same button as hanging up; what makes it a refusal is that the peer has
    // not accepted yet.
    ASSERT_TRUE(peer.ask(QStringLiteral("hangup")).value(QStringLiteral("ok")).toBool());
    ASSERT_TRUE(waitUntil([&] { return callharness::callState().value(QStringLiteral("window")).toString().isEmpty(); }, 10000));
    // The busy mark has to be gone as well as the window, since the next call starts from this
    // same side.
    EXPECT_TRUE(callharness::callState().value(QStringLiteral("busy")).toString().isEmpty());

    // Cancelled: the caller gives up before an answer; the callee stops ringing.
    BRMediaNotification::sharedInstance().startChatType(0, 0, kFriend);
    ASSERT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("ringing")).toBool(); }));
    ASSERT_TRUE(callharness::tapDisconnect());
    EXPECT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("window")).toString().isEmpty(); }));

    // Busy: while the friend is on a call with us, a third user's invitation is answered "3".
    BRMediaNotification::sharedInstance().startChatType(1, 0, kFriend);
    ASSERT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("ringing")).toBool(); }));
    // The send time has to be current, because an invitation that is a few seconds old is queried
    // first instead of being handled at once.
    const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
    // There is no third client: the server pushes this message to the peer as if 10003 had sent
    // it, with the same type 42 and content "1" that a voice call leaves in the records.
    const QJsonObject third{{QStringLiteral("fromId"), 10003}, {QStringLiteral("destId"), kFriend}, {QStringLiteral("fromType"), QStringLiteral("1")},
                            {QStringLiteral("messageType"), QStringLiteral("42")}, {QStringLiteral("content"), QStringLiteral("1")},
                            {QStringLiteral("sendTime"), now}, {QStringLiteral("fromName"), QStringLiteral("王佳琪")}};
    // An undefined result means the control request failed, which would otherwise show up only as
    // a timeout in the wait below.
    ASSERT_FALSE(server.control(QStringLiteral("POST"), QStringLiteral("push"),
                                {{QStringLiteral("userId"), 10002}, {QStringLiteral("message"), third}}).isUndefined());
    // The destination is checked as well, so a "3" sent to anyone but 10003 does not count. Going
    // through toVariant accepts the id as a number or as a string.
    ASSERT_TRUE(waitUntil([&] {
        const QJsonObject busy = lastSent(server, 10002, QStringLiteral("43"), QStringLiteral("3"));
        return busy.value(QStringLiteral("destId")).toVariant().toString() == QLatin1String("10003");
    }, 10000));
    EXPECT_EQ(peer.state().value(QStringLiteral("peer")).toString(), kMe) << "the call with us goes on";
}

TEST_F(CallEndToEnd, UnansweredCallTimesOutAfterFortyFiveSeconds)
{
    BRMediaNotification::sharedInstance().startChatType(1, 0, kFriend);
    ASSERT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("ringing")).toBool(); }));
    auto* window = BRMediaNotification::sharedInstance().audioChatView();
    ASSERT_TRUE(window);
    // The real 45 s, once.
    ASSERT_TRUE(waitUntil([&] { return callharness::callState().value(QStringLiteral("window")).toString().isEmpty(); }, 52000));
    EXPECT_TRUE(callharness::callState().value(QStringLiteral("busy")).toString().isEmpty());
    // The callee's own answer timer ends its ringing too.
    EXPECT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("window")).toString().isEmpty(); }, 10000));
}

TEST_F(CallEndToEnd, LateInvitationAnnouncedByPushRingsAfterTheQuery)
{
    // With the peer's socket closed the invitation cannot arrive live, which is what makes the
    // server record a push for it.
    ASSERT_TRUE(peer.ask(QStringLiteral("disconnect")));
    // Gives the server time to notice the closed socket before the call starts.
    testsupport::pump(500);
    BRMediaNotification::sharedInstance().startChatType(1, 0, kFriend);
    // The server records the VoIP push it would send; the peer, in the background, rings for it.
    QJsonArray pushes;
    // The lambda fills the outer array, so when the wait succeeds it holds at least one push and
    // first() below is valid.
    ASSERT_TRUE(waitUntil([&] {
        pushes = server.control(QStringLiteral("GET"), QStringLiteral("voipPushes"), {{QStringLiteral("userId"), 10002}})
                     .toObject().value(QStringLiteral("pushes")).toArray();
        return !pushes.isEmpty();
    }, 5000));
    const QJsonObject payload = pushes.first().toObject().value(QStringLiteral("payload")).toObject();
    EXPECT_EQ(payload.value(QStringLiteral("cmd")).toString(), QStringLiteral("call"));
    // This has to come before the push: the notification is expected from a peer that is in the
    // background.
    peer.ask(QStringLiteral("background 1"));
    // The payload recorded by the server travels to the peer as JSON text and is parsed back
    // there, so the peer handles exactly what the server would have pushed.
    const QVariantList shown = peer.ask(QStringLiteral("voip ") + QString::fromUtf8(Values::toJson(payload.toVariantMap())),
                                        QStringLiteral("notifications"))
                                    .value(QStringLiteral("shown"))
                                    .toList();
    // Exactly one: a second notification for the same invitation would fail here.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().toMap().value(QStringLiteral("body")).toString(), QStringLiteral("陈安娜邀请你进行语音通话"));
    peer.ask(QStringLiteral("background 0"));
    // Opened 4 s later: the invitation is too old to ring at once, so the callee asks.
    testsupport::pump(4000);
    ASSERT_TRUE(peer.ask(QStringLiteral("connect")).value(QStringLiteral("ok")).toBool());
    ASSERT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("ringing")).toBool(); }))
        << peer.log().toStdString();
    // By the time the peer rings, the exchange is over, so both messages can be looked up without
    // waiting: the callee's query is 42 with "12" and a request id, and the caller's reply is 42
    // with "11". A missing query gives an empty object and so fails on the empty id.
    const QJsonObject query = lastSent(server, 10002, QStringLiteral("42"), QStringLiteral("12"));
    EXPECT_FALSE(query.value(QStringLiteral("requestId")).toString().isEmpty());
    EXPECT_FALSE(lastSent(server, 10001, QStringLiteral("42"), QStringLiteral("11")).isEmpty());
    ASSERT_TRUE(peer.ask(QStringLiteral("accept")).value(QStringLiteral("ok")).toBool());
    expectMediaBothWays(false);
}

// Run after other calls in this process, so that a relay of an earlier test is not reused.
TEST_F(CallEndToEnd, RelayOnlyCallGoesThroughTurn)
{
    // Without a running coturn a relay-only call has no path at all, so the test is skipped
    // instead of failing.
    if (!coturn.port() || turnPort == 9)
        GTEST_SKIP() << "coturn is not installed";
    // This side sends relay candidates only; the peer reaches them through the relay.
    Config::setOverride(QStringLiteral("webrtc/iceTransportPolicy"), QStringLiteral("relay"));
    // The relay policy is already set when the call comes in, so it is in force before this side
    // answers and starts sending candidates.
    peer.ask(QStringLiteral("call video ") + kMe);
    ASSERT_TRUE(waitUntil([&] { return callharness::callState().value(QStringLiteral("ringing")).toBool(); }, 15000));
    ASSERT_TRUE(callharness::tapConnect());
    expectMediaBothWays(true);
    // Read after media has flowed both ways, when the candidates that made the connection have
    // been sent.
    const QJsonArray sent = server.receivedEvents(10001);
    int relay = 0;
    int host = 0;
    for (const QJsonValue& e : sent) {
        const QJsonObject data = e.toObject().value(QStringLiteral("data")).toObject();
        if (data.value(QStringLiteral("messageType")).toString() != QLatin1String("49"))
            continue;
        const QString candidate = data.value(QStringLiteral("content")).toString();
        // contains() yields a bool, so each candidate adds 0 or 1: one with "typ relay" raises
        // relay by 1 and leaves host unchanged.
        relay += candidate.contains(QLatin1String("typ relay"));
        host += candidate.contains(QLatin1String("typ host"));
    }
    EXPECT_GT(relay, 0);
    // A single host candidate would mean the policy was not applied, and the media could then have
    // bypassed the relay.
    EXPECT_EQ(host, 0);
}

TEST_F(CallEndToEnd, RelayOnlyWithWrongTurnPasswordTakesTheFailedPath)
{
    Config::setOverride(QStringLiteral("webrtc/iceTransportPolicy"), QStringLiteral("relay"));
    Config::setOverride(QStringLiteral("webrtc/turnPassword"), QStringLiteral("wrong"));
    // Gathering is cut to 3 s so that the failure shows well within the 15 s wait at the end.
    Config::setOverride(QStringLiteral("webrtc/relayGatherTimeoutMs"), 3000);
    peer.ask(QStringLiteral("call voice ") + kMe);
    ASSERT_TRUE(waitUntil([&] { return callharness::callState().value(QStringLiteral("ringing")).toBool(); }, 15000));
    ASSERT_TRUE(callharness::tapConnect());
    // With relay as the only permitted path and its password refused, no usable candidate is left,
    // so the failure text has to appear on this side. TearDown then ends the call.
    ASSERT_TRUE(waitUntil([&] { return testsupport::findByText(QStringLiteral("连接失败...")) != nullptr; }, 15000));
}

// The call screen on this side calls the peer's call window: both pictures and both tones flow.
TEST_F(CallEndToEnd, CallScreenCallsAPeerWindow)
{
    auto* root = new ViewController;
    testsupport::showInWindow(root);
    // QPointer turns null when the screen is deleted, so the waits below can test it instead of
    // touching a dead object.
    QPointer<BRVideoChatViewController> screen = BRVideoChatViewController::initWithToUser(kFriend, 0, 0);
    root->presentViewController(screen, false);
    ASSERT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("ringing")).toBool(); }))
        << Values::toJson(peer.state()).toStdString() << peer.log().toStdString();
    ASSERT_TRUE(peer.ask(QStringLiteral("accept")).value(QStringLiteral("ok")).toBool());
    ASSERT_TRUE(waitUntil([&] { return screen && screen->isAnswer(); }, 10000));
    expectMediaBothWays(true);
    ASSERT_TRUE(waitUntil([&] { return screen->remoteVideoView() && screen->remoteVideoView()->framesRendered() > 2; }, 10000));
    EXPECT_TRUE(screen->localVideoView() && screen->localVideoView()->framesRendered() > 0);
    // The background has to be hidden once the remote picture is drawn, or it would still be on
    // show during the call.
    EXPECT_FALSE(screen->bgView->isVisible());
    testsupport::pump(1200);
    testsupport::screenshot(QStringLiteral("calls_screen_e2e_video"));

    testsupport::tap(screen->Disconnect);
    // Either outcome counts as closed: the screen is already deleted, or it still exists and
    // reports itself closed.
    EXPECT_TRUE(waitUntil([&] { return !screen || screen->isClosed(); }, 3000));
    EXPECT_TRUE(peer.stateUntil([](const QVariantMap& s) { return s.value(QStringLiteral("window")).toString().isEmpty(); }));
    EXPECT_TRUE(callharness::callState().value(QStringLiteral("busy")).toString().isEmpty());
    // The records are polled here, as they may be written after the screen closes. We made this
    // video call, so 44 is "own" and 45 is "peer", the reverse of the video call the peer started.
    EXPECT_TRUE(waitUntil([&] {
        return callharness::records(kFriend) == QStringList{QStringLiteral("44 1 own"), QStringLiteral("45 1 peer")};
    }, 5000)) << callharness::records(kFriend).join(QLatin1Char(',')).toStdString();
}
