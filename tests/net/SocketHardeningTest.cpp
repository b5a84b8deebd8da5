// The realtime connection facing a hostile peer and a server that forgets its sessions.
#include "ServerFixture.h"

#include "chatdisplay/TOMessageFrameModel.h"
#include "conversations/TOMessageCell.h"
#include "messaging/TOMessageListModel.h"
#include "net/IncomingMessageCheck.h"
#include "platform/foundation/Values.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/UserDefaults.h"
#include "messaging/TOMessageModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <cmath>

namespace {

// A well-formed text message from 10002 to 10001. Tests replace single fields with insert, so
// whatever happens to the event is due to the field they changed.
QJsonObject textFrom10002(const QString& msgId)
{
    return {{"msgId", msgId}, {"messageType", "2"}, {"fromId", 10002}, {"destId", 10001}, {"fromType", "1"},
            {"content", "hello"}, {"sendTime", "1700000000000"}};
}

// Signs in as user 10001 and connects. The log sink and the observer are hooked up before that, so
// m_log and m_stored hold what happens from the first event on.
class HostileEvents : public ServerTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function only leaves that function; this wrapper makes
        // it end the set-up here too, rather than go on without a server.
        ASSERT_NO_FATAL_FAILURE(ServerTest::SetUp());
        RateLimitedLog::setSink([this](const QString& line) { m_log << line; });
        NotificationCenter::defaultCenter().addObserver(&m_owner, "NOTIFICATION_ACQUIRE_MESSAGE",
                                                        [this](const Notification& n) { m_stored << n.object.toMap().value("msgId").toString(); });
        const auto outcome = login("13800000001");
        ASSERT_TRUE(outcome && outcome->result == 1);
        TOSocketManager::sharedInstance().connect();
        ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it has to go before the object does. The window is
        // put back because one test lengthens it.
        RateLimitedLog::setSink(nullptr);
        RateLimitedLog::setWindowMs(RateLimitedLog::kDefaultWindowMs);
        ServerTest::TearDown();
    }

    // The acknowledgement's items; null when none came.
    static QJsonValue inject(const QJsonValue& data)
    {
        // Has the server send the data to the user as a chat event and collect acknowledgements
        // for up to 3 seconds; the answer of the one connected client is the first entry.
        const QJsonObject reply = server()
                                      .control("POST", "inject",
                                               {{"userId", 10001}, {"event", "chat"}, {"data", data}, {"ack", true},
                                                {"timeoutMs", 3000}})
                                      .toObject();
        return reply.value("acks").toArray().first();
    }

    // Identifies the observer registered in SetUp.
    QObject m_owner;
    // Lines the rate limiter let through, not one for each dropped event.
    QStringList m_log;
    // Message ids in the order in which they were announced as stored.
    QStringList m_stored;
};

}  // namespace

TEST(IncomingMessageCheck, BoundsTypesIdsAndSizes)
{
    // 70 * 1024 is 71680 characters, past the bound of 64 * 1024 = 65536.
    const QString big(70 * 1024, QLatin1Char('x'));
    const QVariantMap good{{"msgId", "A-1"}, {"messageType", "2"}, {"fromId", 10002}, {"destId", "10001"},
                           {"fromType", "1"}, {"content", "hi"}};
    struct Case {
        const char* name;
        QString key;
        // An invalid value means that the key is removed from the message and not set.
        QVariant value;
        bool accepted;
    };
    // A type must be a whole number, but need not be a known one: -3 and 35 pass, 2.5 and 1e300 do
    // not, and as text it may hold no spaces or line break. Sizes are counted in UTF-8 bytes: 22 *
    // 1024 = 22528 Chinese characters of 3 bytes make 67584, over the bound although the character
    // count is well below it.
    const Case cases[] = {
        {"text type", "messageType", QStringLiteral("2"), true},
        {"number type", "messageType", 16.0, true},
        {"missing type", "messageType", QVariant(), true},
        {"call offer", "messageType", 47, true},
        {"huge number", "messageType", 1e300, false},
        {"fraction", "messageType", 2.5, false},
        {"fraction as text", "messageType", QStringLiteral("2.5"), false},
        {"exponent as text", "messageType", QStringLiteral("1e300"), false},
        {"negative", "messageType", -3, true},
        {"unnamed 35", "messageType", 35, true},
        {"unnamed 50", "messageType", QStringLiteral("50"), true},
        {"not a number", "messageType", QStringLiteral("abc"), false},
        {"text type with a line break", "messageType", QStringLiteral("2\n"), false},
        {"text type with spaces", "messageType", QStringLiteral(" 2 "), false},
        {"infinite", "messageType", std::nan(""), false},
        {"a list", "messageType", QVariantList{2}, false},
        {"id of 128", "msgId", QString(128, QLatin1Char('a')), true},
        {"id of 129", "msgId", QString(129, QLatin1Char('a')), false},
        {"sender id of 1 MB", "fromId", QString(1 << 20, QLatin1Char('1')), false},
        {"group id as a map", "destId", QVariantMap{{"x", 1}}, false},
        {"text of 64 KB", "content", QString(64 * 1024, QLatin1Char('x')), true},
        {"text of 70 KB", "content", big, false},
        {"wide text over 64 KB", "content", QString(22 * 1024, QChar(0x4E2D)), false},
        {"nested content over 64 KB", "content", QVariantMap{{"a", QVariantList{big}}}, false},
        {"name over 64 KB", "fromName", big, false},
        {"short name", "fromName", QStringLiteral("李博文"), true},
        {"text content as a map", "content", QVariantMap{{"text", "hi"}}, false},
        {"text content as a list", "content", QVariantList{"hi"}, false},
    };
    // The unchanged message must pass first; only then does a rejection below point to the altered
    // field.
    EXPECT_TRUE(IncomingMessageCheck::rejection(good).isEmpty());
    for (const Case& c : cases) {
        QVariantMap message = good;
        if (c.value.isValid())
            message.insert(c.key, c.value);
        else
            message.remove(c.key);
        EXPECT_EQ(IncomingMessageCheck::rejection(message).isEmpty(), c.accepted) << c.name;
    }
}

TEST_F(HostileEvents, AreAnsweredButNeverStoredAndTheirLogLinesAreLimited)
{
    // A window of one minute keeps all the drops of this test inside one window, which makes the
    // number of log lines predictable.
    RateLimitedLog::setWindowMs(60000);
    const QString big(70 * 1024, QLatin1Char('x'));
    struct Case {
        const char* name;
        QString key;
        QJsonValue value;
    };
    const Case cases[] = {
        {"huge type", "messageType", 1e300},
        {"fractional type", "messageType", 2.5},
        {"long sender id", "fromId", QString(300, QLatin1Char('9'))},
        {"70 KB of a payment notice", "content", big},
        {"text content as a map", "content", QJsonObject{{"text", "hi"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString msgId = QStringLiteral("BAD-%1").arg(++n);
        QJsonObject event = textFrom10002(msgId);
        event.insert(c.key, c.value);
        // A notice is no chat message: over the size bound it leaves no row.
        if (c.key == QLatin1String("content") && c.value.isString())
            event.insert("messageType", "39");
        // A dropped event is still acknowledged with its own id; otherwise the server would go on
        // delivering it.
        EXPECT_EQ(inject(event).toArray(), QJsonArray{msgId}) << c.name;
    }
    // A msgId of 200 KB is answered (the server stops delivering it) without being sent back,
    // and dropped.
    const QString longId(200 * 1024, QLatin1Char('M'));
    const QJsonValue answer = inject(textFrom10002(longId));
    // An empty array is an answer without an id, which is different from the null that stands for
    // no answer at all.
    EXPECT_TRUE(answer.isArray() && answer.toArray().isEmpty());
    // A sound message after them is stored as ever, on the same connection.
    EXPECT_EQ(inject(textFrom10002("GOOD-1")).toArray(), QJsonArray{"GOOD-1"});
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_stored.contains("GOOD-1"); }, 5000));
    // The bad events went first over the same connection, so this exact comparison would show any
    // of them that had been announced before the good one.
    EXPECT_EQ(m_stored, QStringList{"GOOD-1"});
    auto store = TOSQDBMessageDataModel::sharedInstance();
    for (int i = 1; i <= n; ++i)
        EXPECT_FALSE(store->isExistWithMsgId(QStringLiteral("BAD-%1").arg(i)));
    EXPECT_FALSE(store->isExistWithMsgId(longId));

    // Six drops, but only the first few lines; each names what was wrong.
    ASSERT_EQ(m_log.size(), RateLimitedLog::kBurst);
    // The first event dropped is the one whose type is 1e300.
    EXPECT_TRUE(m_log.first().contains("not an integer")) << m_log.first().toStdString();
    // The payloads run to 200 KB, so a short line shows that the log does not quote them in full.
    for (const QString& line : m_log)
        EXPECT_LT(line.size(), 300);
    EXPECT_TRUE(TOSocketManager::sharedInstance().isConnect());
}

// A type without a row of its own in the routing table (35, 50 and above, below 0) is a chat message:
// a friend's is stored and announced; its bubble has no size and its conversation row no summary.
TEST_F(HostileEvents, TypesWithoutARowOfTheirOwnAreChatMessages)
{
    // Numbers and text are mixed, since a type may arrive as either.
    const QJsonValue types[] = {35, QStringLiteral("50"), 77, -2};
    auto store = TOSQDBMessageDataModel::sharedInstance();
    int n = 0;
    for (const QJsonValue& type : types) {
        const QString msgId = QStringLiteral("ODD-%1").arg(++n);
        SCOPED_TRACE(msgId.toStdString());
        QJsonObject event = textFrom10002(msgId);
        event.insert("messageType", type);
        EXPECT_EQ(inject(event).toArray(), QJsonArray{msgId});
        // The acknowledgement does not show that the row was written, so the announcement is
        // awaited before the query.
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_stored.contains(msgId); }, 5000));
        const auto rows = store->queryDataFromDataBaseWithmsgId(msgId);
        ASSERT_EQ(rows.size(), 1);
        // The stored type is compared as a number, which lets text "50" and a plain 35 go through
        // the same check.
        EXPECT_EQ(Values::integerValue(rows.first()->messageType), type.isString() ? type.toString().toLongLong() : type.toInteger());
        TOMessageFrameModel bubble;
        bubble.setMessage(rows.first());
        EXPECT_EQ(bubble.buttonFrame().size(), QSizeF(0, 0));
        TOMessageListModel row;
        row.messageType = rows.first()->messageType;
        row.lastMsg = rows.first()->content;
        EXPECT_EQ(TOMessageCell::summaryText(row), QString());
    }
}

// Oversized text, image and card messages all end up as a row of type "2" with a fixed line of
// text, still under their sender. The user sees that something came, while the original type and
// content are gone. An oversized notice, by contrast, is dropped without a row.
TEST_F(HostileEvents, AnOversizedChatMessageLeavesAVisibleRowWithNothingOfItsContent)
{
    const QString big(70 * 1024, QLatin1Char('x'));
    struct Case {
        const char* msgId;
        const char* type;
    };
    for (const Case c : {Case{"BIG-TEXT", "2"}, Case{"BIG-IMAGE", "3"}, Case{"BIG-CARD", "28"}}) {
        QJsonObject event = textFrom10002(c.msgId);
        event.insert("messageType", c.type);
        event.insert("content", big);
        // Acknowledged, so the server stops delivering it.
        EXPECT_EQ(inject(event).toArray(), QJsonArray{c.msgId});
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_stored.contains(c.msgId); }, 5000)) << c.msgId;
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(c.msgId);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first()->content, QStringLiteral("消息过大，无法显示"));
        EXPECT_EQ(rows.first()->messageType, QStringLiteral("2"));
        EXPECT_EQ(rows.first()->fromId, QStringLiteral("10002"));
    }
}

// Each case sends a time and a text together. An unusable time never costs the message: it is
// stored with a time close to now, and its text is left as it was, control characters included.
TEST_F(HostileEvents, SendTimesThatAreNoTimesAreNotStoredAndTextsAreStoredAsSent)
{
    struct Case {
        const char* msgId;
        QJsonValue sendTime;
        QString content;
        bool keepsSendTime;
        QString stored;
    };
    // Only 1700000000000 is plausible, whether sent as a number or as text. 0 and 86400000 lie at
    // the start of 1970, 4102444800000 is in 2100, and 1.5e300 does not even fit in 64 bits. The
    // null character is built with QChar because a string literal would end there.
    const Case cases[] = {
        {"T-TEXT", "not a time", "hello", false, "hello"},
        {"T-EMPTY", "", "hello", false, "hello"},
        {"T-FRACTION", 1.5e300, "hello", false, "hello"},
        {"T-NUMBER", 1700000000000.0, "hello", true, "hello"},
        {"T-HUGE", 17000000010000100.0, "hello", false, "hello"},
        {"T-NUL", "1700000000000", QString(QChar(0)) + "hi" + QChar(1) + " there\n", true, QString(QChar(0)) + "hi" + QChar(1) + " there\n"},
        {"T-2100", "4102444800000", "hello", false, "hello"},
        {"T-1970", "0", "hello", false, "hello"},
        {"T-1970-DAY", 86400000.0, "hello", false, "hello"},
    };
    // A minute of slack on either side allows for the server's clock and the phone's not agreeing
    // exactly.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() - 60000;
    for (const Case& c : cases) {
        QJsonObject event = textFrom10002(c.msgId);
        event.insert("sendTime", c.sendTime);
        event.insert("content", c.content);
        EXPECT_EQ(inject(event).toArray(), QJsonArray{c.msgId});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgId);
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_stored.contains(c.msgId); }, 5000));
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(c.msgId);
        ASSERT_EQ(rows.size(), 1);
        bool number = false;
        // Times are stored as text, so this also shows that "not a time" and the empty string did
        // not reach the row.
        const qint64 time = rows.first()->sendTime.toLongLong(&number);
        ASSERT_TRUE(number) << rows.first()->sendTime.toStdString();
        if (c.keepsSendTime) {
            EXPECT_EQ(time, 1700000000000LL);
        } else {
            EXPECT_GT(time, before);
            EXPECT_LT(time, QDateTime::currentMSecsSinceEpoch() + 60000);
        }
        EXPECT_EQ(rows.first()->content, c.stored);
    }
}

// A received time is kept when it lies between 2010 and 5 minutes past the server's clock (the
// phone's plus "syncTime", here a clock the test gives); otherwise the server's "receiveTime"
// stands in, or that clock's now when "receiveTime" is out of bounds too.
TEST(ReceivedTimes, OutOfBoundsTimesBecomeTheReceiveTime)
{
    // A fixed clock lets the limits be tested to the millisecond.
    const qint64 now = 1800000000000;
    const qint64 ahead = IncomingMessageCheck::kMostAheadMs;
    const qint64 earliest = IncomingMessageCheck::kEarliestTimeMs;
    // One second before the clock, so that a fallback to the receive time can be told from a
    // fallback to now.
    const qint64 received = now - 1000;
    struct Case {
        const char* what;
        QVariant sendTime;
        QVariant receiveTime;
        bool call;
        qint64 stored;
    };
    // Both limits are inclusive: now + ahead is kept and one millisecond more is replaced; the
    // earliest time is kept and one millisecond less is replaced. With the call flag set the
    // bounds are skipped, and the year 2100 stays.
    const Case cases[] = {
        {"now", QString::number(now), QString::number(received), false, now},
        {"a year ago", QString::number(now - 365LL * 86400000), received, false, now - 365LL * 86400000},
        {"just within ahead", QString::number(now + ahead), received, false, now + ahead},
        {"just past ahead", QString::number(now + ahead + 1), received, false, received},
        {"the year 2100", QStringLiteral("4102444800000"), QString::number(received), false, received},
        {"2100, no receive time", QStringLiteral("4102444800000"), QVariant(), false, now},
        {"2100, a receive time as far", QStringLiteral("4102444800000"), QStringLiteral("4102444800000"), false, now},
        {"1970", QStringLiteral("0"), received, false, received},
        {"a day after 1970", 86400000, QVariant(), false, now},
        {"just before 2010", QString::number(earliest - 1), received, false, received},
        {"2010", QString::number(earliest), received, false, earliest},
        {"call signalling keeps its own", QStringLiteral("4102444800000"), received, true, 4102444800000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVariantMap message{{QStringLiteral("msgId"), QStringLiteral("T")}, {QStringLiteral("sendTime"), c.sendTime}};
        // An invalid value leaves the key out, which is the case of a server that sent no receive
        // time.
        if (c.receiveTime.isValid())
            message.insert(QStringLiteral("receiveTime"), c.receiveTime);
        const QVariantMap stored = IncomingMessageCheck::normalised(message, now, c.call);
        EXPECT_EQ(stored.value(QStringLiteral("sendTime")).toString().toLongLong(), c.stored);
    }
}

// A peer's message dated 2100 takes the time it came: a message sent after it is newer.
TEST_F(HostileEvents, AMessageFromTheFutureIsNotNewerThanTheNextOne)
{
    QJsonObject future = textFrom10002("FUTURE-1");
    future.insert("sendTime", "4102444800000");
    EXPECT_EQ(inject(future).toArray(), QJsonArray{"FUTURE-1"});
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_stored.contains("FUTURE-1"); }, 5000));
    QJsonObject next = textFrom10002("AFTER-1");
    // One second past the phone's clock puts this message after the moment at which the first was
    // stamped, while staying well inside the five minutes allowed.
    next.insert("sendTime", QString::number(QDateTime::currentMSecsSinceEpoch() + 1000));
    EXPECT_EQ(inject(next).toArray(), QJsonArray{"AFTER-1"});
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_stored.contains("AFTER-1"); }, 5000));
    const auto history = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002"));
    ASSERT_GE(history.size(), 2);
    // The history comes newest first. Had the date in 2100 been stored, that message would still
    // be on top here.
    EXPECT_EQ(history.first()->msgId, QStringLiteral("AFTER-1"));
}

TEST_F(HostileEvents, AFloodOfMomentsNoticesKeepsTheNewestAndCountsThemAll)
{
    UserDefaults& defaults = UserDefaults::standard();
    // The wait below looks for an exact total, so the counter has to start at zero.
    defaults.setInteger(0, "BRUnReadMessageCount");
    // Fifty more than the lists hold, so that the oldest entries must be pushed out.
    const int total = TOSocketManager::kMaxMomentsNotices + 50;
    QJsonArray messages;
    // Numbered texts show later which notices were kept. The content is itself JSON, but travels
    // as a string inside the message.
    for (int i = 0; i < total; ++i) {
        const QJsonObject content{{"msg", QStringLiteral("comment %1").arg(i)}, {"feedmsg", "feed"}, {"feedId", "F1"}};
        messages.append(QJsonObject{{"msgId", QStringLiteral("MOM-%1").arg(i)}, {"messageType", "38"}, {"fromId", 10002},
                                    {"destId", 10001}, {"fromType", "1"}, {"fromName", "李博文"},
                                    {"content", QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))},
                                    {"sendTime", QString::number(1700000000000LL + i)}});
    }
    for (const QJsonValue& m : messages)
        server().control("POST", "push", {{"userId", 10001}, {"message", m}});
    // The counter goes on past the limit of the lists, so it serves as the sign that every notice
    // has been handled.
    ASSERT_TRUE(testsupport::waitUntil([&] { return defaults.integerForKey("BRUnReadMessageCount") == total; }, 30000))
        << defaults.integerForKey("BRUnReadMessageCount");
    for (const char* key : {"about_me_messages", "history_messages"}) {
        const QVariantList kept = defaults.arrayForKey(QString::fromLatin1(key));
        ASSERT_EQ(kept.size(), TOSocketManager::kMaxMomentsNotices) << key;
        // The lists run from old to new and lose entries at the front: with 50 too many, the first
        // one kept is "comment 50" and the last is the final one sent.
        EXPECT_EQ(kept.last().toMap().value("reply").toString(), QStringLiteral("comment %1").arg(total - 1));
        EXPECT_EQ(kept.first().toMap().value("reply").toString(),
                  QStringLiteral("comment %1").arg(total - TOSocketManager::kMaxMomentsNotices));
    }
}

// The realtime server restarts and has forgotten every session.
class ForgottenSession : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // Each test gets a server of its own, because it is going to be stopped and replaced.
        m_server = std::make_unique<testsupport::DevServer>();
        ASSERT_TRUE(m_server->start(testsupport::DevServer::restartablePorts())) << m_server->errorString().toStdString();
        m_server->applyToConfig();
        // Remembers the ports of the first server as start arguments. The replacement has to
        // listen on the same ones, since the app's settings and the reconnecting client still
        // point there.
        m_ports = {"--http", QString::number(m_server->httpPort()), "--socket", QString::number(m_server->socketPort()),
                   "--version-port", QString::number(m_server->versionPort())};
        Config::setOverride(QStringLiteral("server/socketProtocol"), GetParam());
        // A wait of 200 ms between attempts keeps the rounds of refused handshakes short.
        Config::setOverride(QStringLiteral("server/socketReconnectWaitMs"), 200);
        m_ui = RecordingIntegration::install();
        ASSERT_NO_FATAL_FAILURE(signIn());
    }
    void TearDown() override
    {
        // The client is disconnected while the server still exists, since the fixture's members
        // are destroyed after this method. The short pump lets pending events run before the
        // integration is removed.
        TOSocketManager::sharedInstance().disconnect();
        testsupport::pump(50);
        NetIntegration::install(nullptr);
    }

    // The ASSERT macros can only be used in a function returning void, so a failure is passed on
    // through ASSERT_NO_FATAL_FAILURE at each call.
    static void signIn(const QString& login = QStringLiteral("13800000001"))
    {
        std::optional<int> result;
        TOAboutLoginManager::loginWithMobile(login, "demo1234", [&](int r, const QVariant&) { result = r; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }, 15000));
        ASSERT_EQ(*result, 1);
    }

    // Connects, then restarts the server on the same ports with nothing but its seed.
    void connectAndRestart()
    {
        TOSocketManager& m = TOSocketManager::sharedInstance();
        m.connect();
        ASSERT_TRUE(testsupport::waitUntil([&] { return m.isConnect(); }, 10000));
        m_server->stop();
        // The client must have noticed the loss before the new server starts. Otherwise a later
        // wait for isConnect could be satisfied by the old connection.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !m.isConnect(); }, 15000));
        m_server = std::make_unique<testsupport::DevServer>();
        ASSERT_TRUE(m_server->start(m_ports)) << m_server->errorString().toStdString();
    }

    // Counts in the log of the current server object, so the number starts from zero after a
    // restart.
    [[nodiscard]] int refusals() const { return int(m_server->log().count(QStringLiteral("unknown token"))); }

    // Waits until a whole second passes without a new refusal (an attempt already on its way may
    // land late on a busy machine); false when the refusals go on for ten seconds.
    [[nodiscard]] bool refusalsStop() const
    {
        // Every new refusal restarts the stopwatch. With refusals at 0.4 and 0.9 seconds, for
        // example, the answer is true at about 1.9 seconds.
        int seen = refusals();
        QElapsedTimer quiet;
        quiet.start();
        return testsupport::waitUntil([&] {
            if (refusals() != seen) {
                seen = refusals();
                quiet.restart();
            }
            return quiet.elapsed() >= 1000;
        }, 10000);
    }

    std::unique_ptr<testsupport::DevServer> m_server;
    QStringList m_ports;
    std::shared_ptr<RecordingIntegration::Log> m_ui;
};

TEST_P(ForgottenSession, SignsInAgainWithTheRememberedLoginAndAnnouncesItself)
{
    // These three keys hold the remembered login, which the manager needs to sign in again without
    // asking the user.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString("86", "USERLogin_phoneCode");
    defaults.setString("13800000001", "USERLogin_phoneNumber");
    defaults.setString("demo1234", "USERLogin_phonePwd");
    // Kept for comparison: a different token afterwards proves a new session and not the old one
    // accepted again.
    const QString oldToken = defaults.stringForKey("token");
    ASSERT_NO_FATAL_FAILURE(connectAndRestart());

    TOSocketManager& m = TOSocketManager::sharedInstance();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m.isConnect(); }, 20000)) << m_server->log().toStdString();
    // The client does not sign in again on the first refusal; at least three handshakes are turned
    // down before the connection comes back.
    EXPECT_GE(refusals(), 3);
    EXPECT_NE(defaults.stringForKey("token"), oldToken);
    EXPECT_FALSE(defaults.stringForKey("lyToken").isEmpty());
    // The new connection announced the user, so the server counts him online.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return m_server->control("GET", "online", {{"userId", 10001}}).toObject().value("online").toBool(); }, 5000));
    EXPECT_EQ(m_ui->count("goToLoginPage"), 0);
    ASSERT_TRUE(refusalsStop());
    // After the quiet second, one more second must pass without a refusal, which shows that no
    // attempt with the old token is left running.
    const int refused = refusals();
    testsupport::pump(1000);
    EXPECT_EQ(refusals(), refused);
}

TEST_P(ForgottenSession, SignsInAgainWithTheAccountNameTheUserSignedInWith)
{
    // Replaces the session SetUp made with the phone number, so that the current login is the
    // account name.
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("demo01")));
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString("86", "USERLogin_phoneCode");
    defaults.setString("demo01", "USERLogin_phoneNumber");
    defaults.setString("demo1234", "USERLogin_phonePwd");
    ASSERT_NO_FATAL_FAILURE(connectAndRestart());

    TOSocketManager& m = TOSocketManager::sharedInstance();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m.isConnect(); }, 20000)) << m_server->log().toStdString();
    EXPECT_EQ(m_ui->count("goToLoginPage"), 0);
    // The remembered country code belongs to phone numbers; put in front of an account name it
    // would make a login the server does not know.
    EXPECT_FALSE(m_server->log().contains(QStringLiteral("+86demo01")));
}

// The sign-in again whose answer trickles in without end: the manager waited for it for good,
// and tried nothing more while the server went on refusing. It ends at the time-out as a failed
// request: no answer is no refusal, so the user stays signed in and the next round of refused
// handshakes signs in again.
TEST_P(ForgottenSession, ASignInAgainWhoseAnswerTricklesInEndsAtTheTimeOutAndIsTriedAgain)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString("13800000001", "USERLogin_phoneNumber");
    defaults.setString("demo1234", "USERLogin_phonePwd");
    ASSERT_NO_FATAL_FAILURE(connectAndRestart());
    // The next sign-in gets a reply that keeps sending a little every 50 ms and never finishes, so
    // a limit on silence alone would not end it.
    m_server->control("POST", "failNext", {{"path", "/chat/doLogin"}, {"body", ""}, {"trickleMs", 50}, {"endless", true}});
    // One open endless reply means that the sign-in again has started and is now stuck, which must
    // be so before the clock is moved.
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_server->endlessRepliesOpen() == 1; }, 20000)) << m_server->log().toStdString();
    auto signIns = [&] {
        return m_server->control("GET", "requests", {{"path", "/chat/doLogin"}}).toObject().value("count").toInt(-1);
    };
    // Taken while the first attempt hangs, so a higher count later can only come from another
    // attempt.
    const int signInsBefore = signIns();
    {
        // Moves the time-out forward by a minute without waiting for it. The clock lives only
        // inside these braces, so the wait for the reconnection below no longer runs under it.
        ManualClock clock;
        clock.advance(60000);
    }
    TOSocketManager& m = TOSocketManager::sharedInstance();
    ASSERT_TRUE(testsupport::waitUntil([&] { return m.isConnect(); }, 20000)) << "the sign-in again never ended";
    EXPECT_GT(signIns(), signInsBefore) << "signed in again";
    EXPECT_EQ(m_ui->count("goToLoginPage"), 0);
    // A time-out is no refusal by the server, so the user sees neither a message nor the login
    // page and keeps the token.
    EXPECT_TRUE(m_ui->texts.isEmpty()) << m_ui->texts.join(',').toStdString();
    EXPECT_FALSE(defaults.stringForKey("token").isEmpty());
}

TEST_P(ForgottenSession, WithoutAWorkingRememberedPasswordEndsAtTheLoginPageWithAMessage)
{
    // The two ways to have no usable password: none remembered, and one the server rejects. Both
    // must end in the same place.
    for (const char* password : {"", "not-the-password"}) {
        SCOPED_TRACE(password);
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setString("13800000001", "USERLogin_phoneNumber");
        defaults.setString(QString::fromLatin1(password), "USERLogin_phonePwd");
        // The log is shared by both rounds, so it is emptied for the counts of exactly one to hold
        // in the second as well.
        m_ui->calls.clear();
        m_ui->texts.clear();
        ASSERT_NO_FATAL_FAILURE(connectAndRestart());

        TOSocketManager& m = TOSocketManager::sharedInstance();
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_ui->count("goToLoginPage") == 1; }, 20000))
            << m_server->log().toStdString();
        ASSERT_EQ(m_ui->texts.size(), 1);
        EXPECT_FALSE(m_ui->texts.first().isEmpty());
        // The socket is gone altogether and not merely disconnected, so no reconnecting client is
        // left behind the login page.
        EXPECT_EQ(m.socket(), nullptr);
        EXPECT_FALSE(m.isConnect());
        EXPECT_TRUE(defaults.stringForKey("token").isEmpty());
        // Nothing keeps knocking (an attempt already on its way when the page opened may still land).
        ASSERT_TRUE(refusalsStop());
        const int refused = refusals();
        testsupport::pump(1000);
        EXPECT_EQ(refusals(), refused);
        // The next round starts signed in to the restarted server.
        ASSERT_NO_FATAL_FAILURE(signIn());
    }
}

// Runs every test of the fixture once with each protocol number, which SetUp writes into the
// settings; the cases are named "EIO3" and "EIO4".
INSTANTIATE_TEST_SUITE_P(Revisions, ForgottenSession, testing::Values(3, 4),
                         [](const testing::TestParamInfo<int>& info) { return "EIO" + std::to_string(info.param); });
