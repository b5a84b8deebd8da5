// The realtime connection against the devserver, in both protocol revisions.
#include "ServerFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// Runs the shared TOSocketManager against a live test server and checks both ends of the
// connection. A test logs in over HTTP, connects, and then either sends from the client or has the
// server emit, push, kick or cut through control calls. Results come back in three ways: callback
// status, notifications recorded by the fixture, and what the server reports about the user. Since
// sending, receiving and reconnecting happen while the event loop runs, checks for an event wait
// with a time limit, and checks for the absence of one pump for a while first. The test parameter
// is the protocol revision, set before any connect.
class Socket : public ServerTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        // A fatal assertion only returns from the function it stands in. The wrapper makes a
        // failed base set-up end this one too, instead of running on without a server.
        ASSERT_NO_FATAL_FAILURE(ServerTest::SetUp());
        Config::setOverride(QStringLiteral("server/socketProtocol"), GetParam());
        // A short wait between attempts lets the reconnection test finish well inside its 15
        // second limit.
        Config::setOverride(QStringLiteral("server/socketReconnectWaitMs"), 300);
        // The lambdas outlive the loop and keep the bare pointer in name, which works because it
        // points to a string literal. Each notification appends to both lists, so an index in
        // m_posted finds its object in m_objects.
        for (const char* name : {"socketConnect", "RECEIVE_OR_PAY_SUC_NOTI", "NOTIFICATION_ACQUIRE_MESSAGE"}) {
            NotificationCenter::defaultCenter().addObserver(&m_owner, name, [this, name](const Notification& n) {
                m_posted << name;
                m_objects << n.object;
            });
        }
    }

    // Logs demo01 in and connects; true once the socket is up.
    bool connectAsDemo01()
    {
        // An empty outcome means no result at all, and any result other than 1 means the login did
        // not succeed. Either way no connect is tried.
        const auto outcome = login("13800000001");
        if (!outcome || outcome->result != 1)
            return false;
        TOSocketManager::sharedInstance().connect();
        return testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000);
    }

    // Asks the server, not the client, how many connections it holds for the user, so a leftover
    // client shows up as 2. A reply without the field reads as 0.
    static int sockets(qint64 userId)
    {
        return server().control("GET", "online", {{"userId", userId}}).toObject().value("sockets").toInt();
    }

    // Emits a chat event to demo01; returns the acknowledgement items (null when none came).
    static QJsonValue inject(const QJsonValue& data, int timeoutMs = 1500)
    {
        // The server emits the event and waits up to timeoutMs for the client to acknowledge it.
        // Each entry in "acks" is itself the list of acknowledged items: for a msgId of "P-1" the
        // reply holds [["P-1"]] and this returns ["P-1"]. Tests that expect no acknowledgement
        // pass a shorter time, as they use up all of it.
        const QJsonObject reply = server()
                                      .control("POST", "inject",
                                               {{"userId", 10001}, {"event", "chat"}, {"data", data}, {"ack", true},
                                                {"timeoutMs", timeoutMs}})
                                      .toObject();
        const QJsonArray acks = reply.value("acks").toArray();
        return acks.isEmpty() ? QJsonValue() : acks.first();
    }

    // Registered as the observer for every notification the fixture records.
    QObject m_owner;
    // Names in the order they were posted, repeats included, so count() tells one dispatch from
    // two.
    QStringList m_posted;
    QVariantList m_objects;
};

// Type 39 is the one the client turns into RECEIVE_OR_PAY_SUC_NOTI. The type is a number here,
// while the chat messages in these tests carry theirs as text; both forms are dispatched.
QJsonObject paymentNotice(const QString& msgId)
{
    return {{"msgId", msgId}, {"messageType", 39}, {"fromId", 10002}, {"destId", 10001}, {"fromType", "1"},
            {"content", "{}"}};
}

}  // namespace

TEST_P(Socket, ConnectSendsThePresenceAnnouncement)
{
    ASSERT_TRUE(connectAsDemo01());
    EXPECT_EQ(m_posted.count("socketConnect"), 1);
    // The client can report itself connected before the server has handled the announcement, hence
    // the second wait.
    ASSERT_TRUE(testsupport::waitUntil([] { return !receivedChats(10001).isEmpty(); }, 5000));
    const QJsonObject presence = receivedChats(10001).first().toObject().value("data").toObject();
    // toString() gives an empty string for a JSON number, so these checks also require the fields
    // to travel as text.
    EXPECT_EQ(presence.value("fromId").toString(), "10001");
    EXPECT_EQ(presence.value("messageType").toString(), "1");
    EXPECT_EQ(presence.value("devType").toString(), "2");
    EXPECT_FALSE(presence.value("versionType").toString().isEmpty());
    EXPECT_TRUE(server().control("GET", "online", {{"userId", 10001}}).toObject().value("online").toBool());
}

TEST_P(Socket, ConnectWithoutAUserSendsNoAnnouncement)
{
    ASSERT_EQ(login("13800000001")->result, 1);
    // The login stays valid and the connection still comes up, but with the stored user gone there
    // is nobody to announce.
    UserDefaults::standard().removeObjectForKey("userInfo");
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    // An announcement that must not come cannot be waited for, so the loop runs long enough for a
    // wrong one to arrive.
    testsupport::pump(300);
    EXPECT_TRUE(receivedChats(10001).isEmpty());
}

TEST_P(Socket, ConnectingTwiceKeepsOneConnection)
{
    ASSERT_TRUE(connectAsDemo01());
    SocketIOClient* first = TOSocketManager::sharedInstance().socket();
    TOSocketManager::sharedInstance().connect();
    // Once connected, another connect() is a no-op: the client object stays the same, and the
    // server count below confirms that no second connection was opened.
    EXPECT_EQ(TOSocketManager::sharedInstance().socket(), first);
    testsupport::pump(300);
    EXPECT_EQ(sockets(10001), 1);
}

TEST_P(Socket, AReplacedClientIsShutDownAndNothingIsDispatchedTwice)
{
    ASSERT_EQ(login("13800000001")->result, 1);
    TOSocketManager& m = TOSocketManager::sharedInstance();
    m.connect();
    // Still connecting: a second connect replaces the client.
    m.connect();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m.isConnect(); }, 10000));
    // Gives the replaced client time to show up on the server if it had not been shut down.
    testsupport::pump(500);
    EXPECT_EQ(sockets(10001), 1);
    EXPECT_EQ(inject(paymentNotice("once")).toArray().first().toString(), "once");
    // The acknowledgement proves one dispatch; the extra time lets a second one, from a client
    // still listening, reach the count below.
    testsupport::pump(200);
    EXPECT_EQ(m_posted.count("RECEIVE_OR_PAY_SUC_NOTI"), 1);
}

TEST_P(Socket, ASentMessageIsAcknowledged)
{
    ASSERT_TRUE(connectAsDemo01());
    std::optional<int> status;
    const QVariantMap message{{"msgId", "M-1"}, {"messageType", "2"}, {"fromType", "1"}, {"fromId", "10001"},
                              {"destId", "10002"}, {"content", "hello"}, {"sendTime", "1700000000000"}};
    // The callback writes to a local by reference, so the test has to stay in scope until it has
    // run. The wait below ensures that when all goes well.
    TOSocketManager::sharedInstance().sendChatMessageWithMessage(message, [&](int s) { status = s; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return status.has_value(); }, 10000));
    EXPECT_EQ(*status, 1);
    // Relayed to the friend, who is offline: it waits in his queue.
    const QJsonArray pending = server().control("GET", "pending", {{"userId", 10002}}).toObject().value("messages").toArray();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().toObject().value("content").toString(), "hello");
}

TEST_P(Socket, ALostAcknowledgementReportsZeroAfterTheTimeOut)
{
    ASSERT_TRUE(connectAsDemo01());
    // Must stay well below the 5 second wait further down, or the wait would give up before the
    // time-out reports.
    TOSocketManager::sharedInstance().setAckTimeoutMs(800);
    std::optional<int> status;
    QElapsedTimer timer;
    timer.start();
    // The server drops a message to a user that does not exist, without an acknowledgement.
    const QVariantMap message{{"msgId", "M-2"}, {"messageType", "2"}, {"fromType", "1"}, {"destId", "99999"},
                              {"content", "lost"}};
    TOSocketManager::sharedInstance().sendChatMessageWithMessage(message, [&](int s) { status = s; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return status.has_value(); }, 5000));
    EXPECT_EQ(*status, 0);
    // Shows that the zero came from the time-out and not from an immediate failure. The bound is
    // 700 for a time-out of 800 to leave room for timer inaccuracy.
    EXPECT_GE(timer.elapsed(), 700);
}

TEST_P(Socket, SendingWithoutAConnectionReportsZero)
{
    std::optional<int> status;
    TOSocketManager::sharedInstance().sendChatMessageWithMessage({{"msgId", "M-3"}}, [&](int s) { status = s; });
    EXPECT_FALSE(status.has_value());   // reported later, on the main queue
    ASSERT_TRUE(testsupport::waitUntil([&] { return status.has_value(); }, 2000));
    EXPECT_EQ(*status, 0);

    // A message still waiting when the connection is closed is not sent either.
    ASSERT_TRUE(connectAsDemo01());
    status.reset();
    // The receiver does not exist, so the server never acknowledges this message and a status of 1
    // cannot slip in before the disconnect.
    TOSocketManager::sharedInstance().sendChatMessageWithMessage({{"msgId", "M-4"}, {"messageType", "2"}, {"destId", "99999"}},
                                                                 [&](int s) { status = s; });
    // Follows the send with no turn of the event loop between them, so the message is still
    // waiting when the client goes. Its callback must still run, with 0, or the caller would wait
    // for good.
    TOSocketManager::sharedInstance().disconnect();
    ASSERT_TRUE(testsupport::waitUntil([&] { return status.has_value(); }, 2000));
    EXPECT_EQ(*status, 0);
}

TEST_P(Socket, AnIncomingChatIsAcknowledgedWithItsIdAndDispatchedByType)
{
    ASSERT_TRUE(connectAsDemo01());
    const QJsonValue ack = inject(paymentNotice("P-1"));
    ASSERT_TRUE(ack.isArray());
    // The acknowledgement carries the msgId and nothing else.
    EXPECT_EQ(ack.toArray(), QJsonArray{"P-1"});
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_posted.contains("RECEIVE_OR_PAY_SUC_NOTI"); }, 3000));
    EXPECT_EQ(m_objects.last().toMap().value("msgId").toString(), "P-1");

    // A chat message from a friend, queued by the server until acknowledged.
    const QJsonObject pushed = server()
                                   .control("POST", "push",
                                            {{"userId", 10001},
                                             {"message", QJsonObject{{"messageType", "2"}, {"fromType", "1"},
                                                                     {"fromId", 10002}, {"destId", 10001},
                                                                     {"content", "hi Anna"}}}})
                                   .toObject();
    // The pushed message has no msgId of its own; the server assigns one and returns it, which
    // ties the notification below to this very message.
    const QString msgId = pushed.value("message").toObject().value("msgId").toString();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_posted.contains("NOTIFICATION_ACQUIRE_MESSAGE"); }, 5000));
    EXPECT_EQ(m_objects.last().toMap().value("msgId").toString(), msgId);
    // The server drops a queued message once its acknowledgement arrives, so an empty queue proves
    // that the client acknowledged it.
    EXPECT_TRUE(testsupport::waitUntil(
        [] { return server().control("GET", "pending", {{"userId", 10001}}).toObject().value("messages").toArray().isEmpty(); },
        5000));
}

TEST_P(Socket, MalformedEventsAreDroppedWithoutACrash)
{
    ASSERT_TRUE(connectAsDemo01());
    // Not a dictionary, no msgId, a msgId that is no text: no acknowledgement, no dispatch.
    const QJsonValue malformed[] = {
        QJsonValue("just text"),
        QJsonArray{1, 2},
        QJsonValue(),
        QJsonObject{{"messageType", 39}},
        QJsonObject{{"messageType", 39}, {"msgId", QJsonObject{{"x", 1}}}},
        QJsonObject{{"messageType", 39}, {"msgId", ""}},
    };
    // Each case waits out the full 600 ms, since a missing acknowledgement only shows when the
    // time is up. A null result means none came, and the failing input is printed as JSON.
    for (const QJsonValue& data : malformed)
        EXPECT_TRUE(inject(data, 600).isNull()) << QJsonDocument(QJsonArray{data}).toJson().constData();
    // An unknown type is acknowledged and handed to the message engine, which keeps nothing.
    EXPECT_EQ(inject(QJsonObject{{"messageType", 12345}, {"msgId", "U-1"}, {"fromType", "9"}}).toArray(), QJsonArray{"U-1"});
    // A numeric msgId is accepted and goes back as the number 77, not as the text "77". A
    // messageType that is no number does not prevent the acknowledgement.
    EXPECT_EQ(inject(QJsonObject{{"messageType", "abc"}, {"msgId", 77}}).toArray(), QJsonArray{77});
    testsupport::pump(200);
    // Three of the malformed events had type 39, so this also proves that they were stopped before
    // the dispatch by type.
    EXPECT_FALSE(m_posted.contains("RECEIVE_OR_PAY_SUC_NOTI"));
    EXPECT_FALSE(m_posted.contains("NOTIFICATION_ACQUIRE_MESSAGE"));
    // Still connected and working.
    EXPECT_TRUE(TOSocketManager::sharedInstance().isConnect());
    EXPECT_EQ(inject(paymentNotice("P-2")).toArray(), QJsonArray{"P-2"});
}

TEST_P(Socket, AForcedLogoutFromTheServerEndsTheSession)
{
    ASSERT_TRUE(connectAsDemo01());
    // Drops the calls recorded during login and connect, so the counts below belong to the kick
    // alone.
    m_ui->calls.clear();
    server().control("POST", "kick", {{"userId", 10001}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_ui->count("goToLoginPage") == 1; }, 10000));
    EXPECT_EQ(m_ui->texts, QStringList{QStringLiteral("账户从其他地方登陆，被迫下线")});
    EXPECT_FALSE(UserDefaults::standard().contains("userInfo"));
    EXPECT_EQ(TOSocketManager::sharedInstance().socket(), nullptr);
    EXPECT_FALSE(TOSocketManager::sharedInstance().isConnect());
    // The wait above ends at the first call to the login page. Running on and counting again
    // catches a second one, for example from the closing connection.
    testsupport::pump(500);
    EXPECT_EQ(m_ui->count("goToLoginPage"), 1);
}

TEST_P(Socket, ReConnectLogsInAgainOrJustConnects)
{
    ASSERT_EQ(login("13800000001")->result, 1);
    TOSocketManager& m = TOSocketManager::sharedInstance();
    // Any value but 0 would do: it makes the check below prove that reConnect() resets the
    // counter.
    m.setConnectCount(7);
    // While the network counts as unreachable, reConnect() skips the login and connects at once,
    // so the client already exists when the call returns.
    m.setIsNetworkReachable(false);
    m.reConnect();
    EXPECT_EQ(m.connectCount(), 0);
    EXPECT_NE(m.socket(), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return m.isConnect(); }, 10000));
    m.disconnect();

    // Reachable: a fresh login with the remembered phone and password (sent as the login sends
    // it), new tokens, then a connect.
    int refused = 0;
    NotificationCenter::defaultCenter().addObserver(&m_owner, "NOsocketConnect", [&](const Notification&) { ++refused; });
    UserDefaults::standard().setString("86", "USERLogin_phoneCode");
    UserDefaults::standard().setString("13800000001", "USERLogin_phoneNumber");
    UserDefaults::standard().setString("demo1234", "USERLogin_phonePwd");
    // Kept for comparison: a changed token is the proof that a new login took place and not just a
    // connect.
    const QString token = UserDefaults::standard().stringForKey("token");
    m.setIsNetworkReachable(true);
    m.reConnect();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m.isConnect(); }, 10000));
    EXPECT_NE(UserDefaults::standard().stringForKey("token"), token);
    m.disconnect();

    // A refused login: "NOsocketConnect", then a connect all the same.
    UserDefaults::standard().setString("wrong", "USERLogin_phonePwd");
    m.reConnect();
    ASSERT_TRUE(testsupport::waitUntil([&] { return refused == 1; }, 10000));
    // The refused login does not stop the attempt: the reconnect flag is set and a client exists.
    EXPECT_TRUE(m.isReConnect());
    EXPECT_NE(m.socket(), nullptr);
    // The manager is shared by the whole process, so the reachable state is not left behind.
    m.setIsNetworkReachable(false);
}

TEST_P(Socket, DisconnectClearsTheFlagsAndTheClient)
{
    TOSocketManager& m = TOSocketManager::sharedInstance();
    m.disconnect();   // with no client: only the flags
    EXPECT_FALSE(m.isConnect());
    ASSERT_TRUE(connectAsDemo01());
    EXPECT_TRUE(m.isReConnect());
    m.disconnect();
    EXPECT_FALSE(m.isConnect());
    EXPECT_FALSE(m.isReConnect());
    EXPECT_EQ(m.socket(), nullptr);
    // The server notices the closed connection a little later than the client, so its count is
    // polled.
    EXPECT_TRUE(testsupport::waitUntil([] { return sockets(10001) == 0; }, 5000));
    // A network loss only clears the flag; the client stays.
    ASSERT_TRUE(connectAsDemo01());
    m.setIsConnect(false);
    EXPECT_NE(m.socket(), nullptr);
}

TEST_P(Socket, ACutConnectionComesBackByItselfAndGetsWhatWasQueued)
{
    ASSERT_TRUE(connectAsDemo01());
    TOSocketManager& m = TOSocketManager::sharedInstance();
    // Kept to show later that the client object survived the cut and was not replaced.
    SocketIOClient* client = m.socket();
    ASSERT_TRUE(testsupport::waitUntil([] { return !receivedChats(10001).isEmpty(); }, 5000));
    // Taken after the first announcement has arrived, so exactly one more is expected after the
    // reconnect.
    const int presences = int(receivedChats(10001).size());

    // The server drops every connection without a goodbye and turns new ones away for a while.
    const QJsonObject down = server().control("POST", "outage", {{"ms", 1500}}).toObject();
    ASSERT_TRUE(down.value("down").toBool()) << server().errorString().toStdString();
    // Has to come before the wait for the reconnect: until the client notices the cut, isConnect()
    // is still true and that wait would pass at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !m.isConnect(); }, 5000));
    EXPECT_NE(m.socket(), nullptr);
    EXPECT_TRUE(server().control("GET", "outage").toObject().value("down").toBool()) << "still down: the client saw it go";
    // Pushed while the user has no connection, so the message can only reach him from the server's
    // queue after the reconnect.
    const QJsonObject pushed = server()
                                   .control("POST", "push",
                                            {{"userId", 10001},
                                             {"message", QJsonObject{{"messageType", "2"}, {"fromType", "1"},
                                                                     {"fromId", 10002}, {"destId", 10001},
                                                                     {"content", "while away"}}}})
                                   .toObject();

    ASSERT_TRUE(testsupport::waitUntil([&] { return m.isConnect(); }, 15000));
    EXPECT_EQ(m.socket(), client);   // the same client reconnected on its own
    // One for the first connect and one for the reconnect, since m_posted is not cleared in
    // between.
    EXPECT_EQ(m_posted.count("socketConnect"), 2);
    // The presence announcement goes with every connection, so the server counts the user online
    // again; the message queued meanwhile arrives and is acknowledged all the same.
    ASSERT_TRUE(testsupport::waitUntil([&] { return receivedChats(10001).size() == presences + 1; }, 5000));
    EXPECT_EQ(receivedChats(10001).last().toObject().value("data").toObject().value("messageType").toString(), "1");
    EXPECT_TRUE(server().control("GET", "online", {{"userId", 10001}}).toObject().value("online").toBool());
    const QString msgId = pushed.value("message").toObject().value("msgId").toString();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_posted.contains("NOTIFICATION_ACQUIRE_MESSAGE"); }, 5000));
    // Other notifications may have been recorded after this one, so its object is looked up by
    // position: if the name was last posted at index 2, its object is m_objects[2].
    EXPECT_EQ(m_objects.at(m_posted.lastIndexOf("NOTIFICATION_ACQUIRE_MESSAGE")).toMap().value("msgId").toString(), msgId);
    EXPECT_TRUE(testsupport::waitUntil(
        [] { return server().control("GET", "pending", {{"userId", 10001}}).toObject().value("messages").toArray().isEmpty(); },
        5000));
}

TEST(SocketAddress, TheTokenIsSentAsItsLastPart)
{
    UserDefaults::standard().setString("a|b|secret", "token");
    // The token is cut at each "|" and the last piece is sent: "a|b|secret" gives "secret".
    // Without a separator the whole text is the last piece, as "whole" shows below.
    EXPECT_EQ(TOSocketManager::connectParams().value("token").toString(), "secret");
    EXPECT_EQ(TOSocketManager::connectParams().value("device").toInt(), 2);
    UserDefaults::standard().setString("whole", "token");
    EXPECT_EQ(TOSocketManager::connectParams().value("token").toString(), "whole");
    UserDefaults::standard().removeObjectForKey("token");
    // With no stored token the parameter is still sent, as the literal text "(null)".
    EXPECT_EQ(TOSocketManager::connectParams().value("token").toString(), "(null)");
    UserDefaults::standard().setString("10.0.0.5", "imServerUrl");
    Config::setOverride("server/socketPort", 9092);
    EXPECT_EQ(TOSocketManager::serverAddress(), "http://10.0.0.5:9092");
}

TEST(SocketAddress, TheSocketFollowsTheApiOntoTlsUnlessItsSchemeIsSet)
{
    UserDefaults::standard().setString("im.example.com", "imServerUrl");
    Config::setOverride("server/socketPort", 9093);
    // A recognised socket scheme wins over the API address: "ws" gives http even beside an https
    // API. An unknown one such as "gopher" is ignored and the API decides, so that row ends in
    // https. The API scheme is compared without regard to case.
    const struct {
        const char* apiBase;
        const char* socketScheme;
        const char* address;  // an https address is opened as wss, an http one as ws
    } cases[] = {
        {"http://127.0.0.1:8080", "", "http://im.example.com:9093"},
        {"https://api.example.com", "", "https://im.example.com:9093"},
        {"HTTPS://api.example.com", "", "https://im.example.com:9093"},
        {"https://api.example.com", "ws", "http://im.example.com:9093"},
        {"http://127.0.0.1:8080", "wss", "https://im.example.com:9093"},
        {"http://127.0.0.1:8080", "https", "https://im.example.com:9093"},
        {"https://api.example.com", "gopher", "https://im.example.com:9093"},
    };
    for (const auto& c : cases) {
        Config::setOverride("server/apiBase", QString::fromLatin1(c.apiBase));
        Config::setOverride("server/socketScheme", QString::fromLatin1(c.socketScheme));
        EXPECT_EQ(TOSocketManager::serverAddress(), QString::fromLatin1(c.address)) << c.apiBase << " " << c.socketScheme;
        // The client is built but never connected; its handshake address alone shows which scheme
        // it would open.
        SocketIOClient client(QUrl(TOSocketManager::serverAddress()), {});
        EXPECT_EQ(client.handshakeUrl().scheme(), QString::fromLatin1(c.address).startsWith("https") ? "wss" : "ws");
    }
}

// Runs every Socket test once per revision and names the runs by it, as in
// Revisions/Socket.ASentMessageIsAcknowledged/EIO3.
INSTANTIATE_TEST_SUITE_P(Revisions, Socket, testing::Values(3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "EIO" + std::to_string(info.param); });

// The realtime server goes away and comes back on the same ports with its state.
class SocketOutage : public testing::TestWithParam<int> {};

TEST_P(SocketOutage, TheConnectionComesBackOnItsOwn)
{
    // Declared before both servers and so destroyed after them: the state file has to outlast the
    // first server for the second to load it.
    QTemporaryDir dir;
    const QString data = dir.path() + "/state.json";
    testsupport::DevServer first;
    ASSERT_TRUE(first.start(QStringList{"--data", data} + testsupport::DevServer::restartablePorts())) << first.errorString().toStdString();
    first.applyToConfig();
    Config::setOverride(QStringLiteral("server/socketProtocol"), GetParam());
    Config::setOverride(QStringLiteral("server/socketReconnectWaitMs"), 300);
    auto ui = RecordingIntegration::install();

    std::optional<int> result;
    TOAboutLoginManager::loginWithMobile("13800000001", "demo1234", [&](int r, const QVariant&) { result = r; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }, 15000));
    ASSERT_EQ(*result, 1);
    TOSocketManager& m = TOSocketManager::sharedInstance();
    int connects = 0;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, "socketConnect", [&](const Notification&) { ++connects; });
    m.connect();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m.isConnect(); }, 10000));

    // Read while the first server is still up. The second must listen on the same ports, because
    // the client keeps trying the address it already has.
    const QStringList ports{"--http", QString::number(first.httpPort()), "--socket", QString::number(first.socketPort()),
                            "--version-port", QString::number(first.versionPort())};
    first.stop();
    // The second server starts only after the client has noticed the loss. Otherwise isConnect()
    // could still be true from the old connection and the later wait would prove nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !m.isConnect(); }, 15000));
    SocketIOClient* client = m.socket();
    testsupport::pump(1000);   // a few failed attempts while it is away

    testsupport::DevServer second;
    ASSERT_TRUE(second.start(QStringList{"--data", data} + ports)) << second.errorString().toStdString();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m.isConnect(); }, 15000));
    EXPECT_EQ(m.socket(), client);   // the same client reconnected by itself
    EXPECT_EQ(connects, 2);

    int payments = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, "RECEIVE_OR_PAY_SUC_NOTI", [&](const Notification&) { ++payments; });
    // Goes to the second server directly, as the fixture's inject() talks to the server of the
    // other suite. It proves that the reconnected client still has its handlers, and the count of
    // 1 below that they were not attached twice.
    const QJsonObject reply = second
                                  .control("POST", "inject",
                                           {{"userId", 10001}, {"event", "chat"}, {"data", paymentNotice("after")},
                                            {"ack", true}, {"timeoutMs", 3000}})
                                  .toObject();
    EXPECT_EQ(reply.value("acks").toArray().first().toArray(), QJsonArray{"after"});
    testsupport::pump(200);
    EXPECT_EQ(payments, 1);
    // This suite has no tear-down of its own, so the shared manager and the installed integration
    // are released here by hand.
    m.disconnect();
    NetIntegration::install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Revisions, SocketOutage, testing::Values(3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "EIO" + std::to_string(info.param); });
