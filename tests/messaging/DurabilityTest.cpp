// A receiver killed (SIGKILL) in the middle of a burst loses nothing that the server saw
// acknowledged: a second run of this test binary signs in as the receiver with a sandbox home of
// the test's choosing, takes a burst of queued messages, is killed, and is started again on the
// same home. The database must pass an integrity check after the kill, hold every acknowledged
// message, and after the re-delivery hold every message exactly once. Messages acknowledged while
// they wait to be decided (a sender not known yet, a translation) are kept in the inbox through a
// kill, taken up at the next connect and shown once.
#include "DevServer.h"
#include "TestSupport.h"

#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/SQLiteConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSocketNotifier>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

constexpr char kReceiverHome[] = "TAVRENDO_DURABILITY_HOME";
// Set: the receiver translates through the local server into Simplified Chinese, and says which
// messages it announced.
constexpr char kReceiverTranslates[] = "TAVRENDO_DURABILITY_TRANSLATES";
// As many as the server queues for one user: the receiver must still be in the middle of the
// burst when the kill comes, however fast it stores.
constexpr int kBurst = 5000;
constexpr int kKillAfter = 100;  // messages announced before the receiver is killed

void say(const char* line)
{
    std::printf("DURABILITY %s\n", line);
    std::fflush(stdout);
}

// The receiver process, driven by lines on its standard input.
class Receiver final {
public:
    bool start(const DevServer& server, const QString& home, bool translates = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kReceiverHome), home);
        if (translates)
            env.insert(QString::fromLatin1(kReceiverTranslates), QStringLiteral("1"));
        env.insert(QStringLiteral("TAVRENDO_E2E_API"), server.baseUrl());
        env.insert(QStringLiteral("TAVRENDO_E2E_SOCKET"), QString::number(server.socketPort()));
        env.insert(QStringLiteral("TAVRENDO_E2E_VERSION"), server.versionBaseUrl());
        m_process.setProcessEnvironment(env);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { m_output += m_process.readAllStandardOutput(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_log += m_process.readAllStandardError(); });
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=DurabilityReceiver.DISABLED_Run"),
                         QStringLiteral("--gtest_also_run_disabled_tests")});
        return m_process.waitForStarted(10000) && waitFor("ready", 30000);
    }
    ~Receiver() { kill(); }

    bool waitFor(const char* word, int timeoutMs)
    {
        const QByteArray line = QByteArray("DURABILITY ") + word + '\n';
        return waitUntil([&] { return m_output.contains(line); }, timeoutMs);
    }
    void send(const char* command) { m_process.write(QByteArray(command) + '\n'); }
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();  // SIGKILL: no clean-up of any kind
        m_process.waitForFinished(5000);
    }
    bool quit()
    {
        send("quit");
        return m_process.waitForFinished(15000) && m_process.exitStatus() == QProcess::NormalExit;
    }
    [[nodiscard]] QString log() const { return QString::fromUtf8(m_log); }
    // How often the receiver said it announced msgId.
    [[nodiscard]] int announced(const QString& msgId) const
    {
        return int(m_output.count(QByteArray("DURABILITY announced ") + msgId.toUtf8() + '\n'));
    }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_log;
};

QSet<QString> pendingIds(DevServer& server)
{
    QSet<QString> ids;
    const QJsonArray messages = server.control(QStringLiteral("GET"), QStringLiteral("pending"),
                                               QJsonObject{{QStringLiteral("userId"), 10001}})
                                    .toObject()
                                    .value(QStringLiteral("messages"))
                                    .toArray();
    for (const auto& m : messages)
        ids.insert(m.toObject().value(QStringLiteral("msgId")).toString());
    return ids;
}

struct Contents {
    QString integrity;
    qint64 rows = 0;
    QSet<QString> ids;
    QSet<QString> waiting;  // kept in the inbox, not yet decided
};

// Opens the receiver's file as a restarted app would (recovering its journal) and reads it.
Contents readDatabase(const QString& path)
{
    Contents contents;
    {
        SQLiteConnection db(path);
        if (!db.open())
            return contents;
        db.executeQuery(QStringLiteral("PRAGMA integrity_check"), {}, [&](const QSqlRecord& r) {
            contents.integrity += r.value(0).toString();
            return true;
        });
        db.executeQuery(QStringLiteral("SELECT msgId FROM MessageData"), {}, [&](const QSqlRecord& r) {
            ++contents.rows;
            contents.ids.insert(r.value(0).toString());
            return true;
        });
        db.executeQuery(QStringLiteral("SELECT msgId FROM IncomingInbox WHERE decided = 0"), {}, [&](const QSqlRecord& r) {
            contents.waiting.insert(r.value(0).toString());
            return true;
        });
        db.close();
    }
    return contents;
}

}  // namespace

// The receiver's side; runs only inside the process that the test starts.
TEST(DurabilityReceiver, DISABLED_Run)
{
    const QString home = qEnvironmentVariable(kReceiverHome);
    if (home.isEmpty())
        GTEST_SKIP() << "runs as the receiver of the durability test only";
    Sandbox::setHome(home);
    Config::setOverride(QStringLiteral("server/apiBase"), qEnvironmentVariable("TAVRENDO_E2E_API"));
    Config::setOverride(QStringLiteral("server/socketPort"), qEnvironmentVariableIntValue("TAVRENDO_E2E_SOCKET"));
    Config::setOverride(QStringLiteral("server/versionBase"), qEnvironmentVariable("TAVRENDO_E2E_VERSION"));
    const bool translates = qEnvironmentVariableIsSet(kReceiverTranslates);
    if (translates) {
        Config::setOverride(QStringLiteral("translation/baiduBase"), qEnvironmentVariable("TAVRENDO_E2E_API"));
        UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    }
    bool done = false;
    int result = 0;
    TOAboutLoginManager::loginWithMobile(QStringLiteral("13800000001"), QStringLiteral("demo1234"),
                                         [&](int r, const QVariant&) {
                                             result = r;
                                             done = true;
                                         });
    ASSERT_TRUE(waitUntil([&] { return done; }, 15000) && result == 1);
    QObject owner;
    int announced = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), [&](const Notification& n) {
        if (translates)
            say(("announced " + n.object.toMap().value(QStringLiteral("msgId")).toString().toStdString()).c_str());
        if (++announced == kKillAfter)
            say("midway");
        // Past the middle the receiver goes slowly, so that the kill lands inside the burst
        // however fast the machine stores it.
        if (announced > kKillAfter)
            QThread::msleep(2);
    });
    say("ready");

    bool quit = false;
    QByteArray pending;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &owner, [&] {
        char chunk[256];
        const auto n = ::read(0, chunk, sizeof chunk);
        if (n <= 0) {
            quit = true;
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, int(n));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "connect") {
                TOSocketManager::sharedInstance().connect();
                say("connecting");
            } else if (line == "quit") {
                quit = true;
            }
        }
    });
    waitUntil([&] { return quit; }, 300000);
    TOSocketManager::sharedInstance().disconnect();
}

TEST(Durability, KilledInABurstKeepsEveryAcknowledgedMessageOnce)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString database = home.path() + QStringLiteral("/Documents/MessageData_10001.db");

    auto receiver = std::make_unique<Receiver>();
    ASSERT_TRUE(receiver->start(server, home.path())) << receiver->log().toStdString();

    // The burst waits in the server's queue while the receiver is signed in but not connected.
    QSet<QString> all;
    for (int i = 0; i < kBurst; ++i) {
        const QString msgId = QStringLiteral("DUR-%1").arg(i, 5, 10, QLatin1Char('0'));
        all.insert(msgId);
        const QJsonValue reply = server.control(
            QStringLiteral("POST"), QStringLiteral("push"),
            QJsonObject{{QStringLiteral("userId"), 10001},
                        {QStringLiteral("message"),
                         QJsonObject{{QStringLiteral("msgId"), msgId}, {QStringLiteral("fromId"), 10002},
                                     {QStringLiteral("destId"), 10001}, {QStringLiteral("fromType"), QStringLiteral("1")},
                                     {QStringLiteral("messageType"), 2},
                                     {QStringLiteral("content"), QStringLiteral("burst message %1").arg(i)},
                                     {QStringLiteral("sendTime"), QString::number(1700000000000LL + i)}}}});
        ASSERT_FALSE(reply.isUndefined()) << server.errorString().toStdString();
    }
    ASSERT_EQ(pendingIds(server).size(), kBurst);

    // Connected, the receiver gets the queue as fast as it acknowledges; it is killed in the middle of it.
    receiver->send("connect");
    ASSERT_TRUE(receiver->waitFor("midway", 60000)) << receiver->log().toStdString();
    // Acknowledgements follow each stored slice; the kill comes once the server has seen some.
    ASSERT_TRUE(waitUntil([&] { return pendingIds(server).size() < kBurst; }, 20000));
    receiver->kill();
    const int left = int(pendingIds(server).size());
    ASSERT_GT(left, 0) << "the burst ended before the kill; it proves nothing";
    testsupport::pump(300);  // acknowledgements already on the wire reach the server
    const QSet<QString> unacknowledged = pendingIds(server);
    const QSet<QString> acknowledged = all - unacknowledged;
    ASSERT_FALSE(acknowledged.isEmpty());

    const Contents afterKill = readDatabase(database);
    EXPECT_EQ(afterKill.integrity, QStringLiteral("ok"));
    EXPECT_EQ(afterKill.rows, afterKill.ids.size());
    const QSet<QString> lost = acknowledged - afterKill.ids;
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " acknowledged messages missing, e.g. "
                                << (lost.isEmpty() ? std::string() : lost.begin()->toStdString());

    // Started again on the same files: the server delivers what was not acknowledged, some of
    // it already stored; each message ends up stored once.
    receiver = std::make_unique<Receiver>();
    ASSERT_TRUE(receiver->start(server, home.path())) << receiver->log().toStdString();
    receiver->send("connect");
    EXPECT_TRUE(waitUntil([&] { return pendingIds(server).isEmpty(); }, 60000)) << receiver->log().toStdString();
    ASSERT_TRUE(receiver->quit());

    const Contents afterRestart = readDatabase(database);
    EXPECT_EQ(afterRestart.integrity, QStringLiteral("ok"));
    EXPECT_EQ(afterRestart.rows, kBurst);
    EXPECT_EQ(afterRestart.ids, all);
}

// Acknowledged while they wait (the server's answer about a new friend and the translation of a
// text are both held back), then killed: nothing is stored, the inbox holds them. Started again on
// the same files, with the server answering again: each is stored once and announced once.
TEST(Durability, KilledWhileMessagesWaitKeepsThemAndShowsEachOnce)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString database = home.path() + QStringLiteral("/Documents/MessageData_10001.db");
    auto receiver = std::make_unique<Receiver>();
    ASSERT_TRUE(receiver->start(server, home.path(), true)) << receiver->log().toStdString();

    // A friend made on the server after the receiver signed in: the device does not know him yet.
    const qint64 newFriend = qint64(server.control(QStringLiteral("POST"), QStringLiteral("users"),
                                                   {{QStringLiteral("name"), QStringLiteral("新朋友")},
                                                    {QStringLiteral("friends"), QJsonArray{10001}}})
                                        .toObject().value(QStringLiteral("id")).toDouble());
    ASSERT_GT(newFriend, 0);
    server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                   {{QStringLiteral("path"), QStringLiteral("/chat/getUserById")}, {QStringLiteral("hold"), true}});
    server.control(QStringLiteral("POST"), QStringLiteral("kit/hold"));
    const auto message = [](qint64 from, const QString& msgId, const QString& text, qint64 at) {
        return QJsonObject{{QStringLiteral("msgId"), msgId}, {QStringLiteral("fromId"), from},
                           {QStringLiteral("destId"), 10001}, {QStringLiteral("fromType"), QStringLiteral("1")},
                           {QStringLiteral("messageType"), 2}, {QStringLiteral("content"), text},
                           {QStringLiteral("language_type"), QStringLiteral("3")},
                           {QStringLiteral("sendTime"), QString::number(at)}};
    };
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QStringList fromNewFriend{QStringLiteral("KEPT-1"), QStringLiteral("KEPT-2"), QStringLiteral("KEPT-3")};
    for (int i = 0; i < fromNewFriend.size(); ++i)
        server.control(QStringLiteral("POST"), QStringLiteral("push"),
                       {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), message(newFriend, fromNewFriend[i], QStringLiteral("你好 %1").arg(i), now + i)}});
    server.control(QStringLiteral("POST"), QStringLiteral("push"),
                   {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), message(10002, QStringLiteral("KEPT-T"), QStringLiteral("Good morning"), now + 5)}});
    const QSet<QString> all{fromNewFriend[0], fromNewFriend[1], fromNewFriend[2], QStringLiteral("KEPT-T")};

    receiver->send("connect");
    ASSERT_TRUE(waitUntil([&] { return pendingIds(server).isEmpty(); }, 20000)) << receiver->log().toStdString();
    receiver->kill();
    const Contents afterKill = readDatabase(database);
    EXPECT_EQ(afterKill.integrity, QStringLiteral("ok"));
    EXPECT_TRUE((afterKill.ids & all).isEmpty()) << "nothing was decided before the kill";
    EXPECT_EQ(afterKill.waiting, all);

    server.control(QStringLiteral("POST"), QStringLiteral("release"), {{QStringLiteral("path"), QStringLiteral("/chat/getUserById")}});
    server.control(QStringLiteral("POST"), QStringLiteral("kit/release"));
    receiver = std::make_unique<Receiver>();
    ASSERT_TRUE(receiver->start(server, home.path(), true)) << receiver->log().toStdString();
    receiver->send("connect");
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(all.begin(), all.end(), [&](const QString& id) { return receiver->announced(id) > 0; });
    }, 30000)) << receiver->log().toStdString();
    testsupport::pump(300);
    ASSERT_TRUE(receiver->quit());
    for (const QString& id : all)
        EXPECT_EQ(receiver->announced(id), 1) << id.toStdString();
    const Contents afterRestart = readDatabase(database);
    EXPECT_EQ(afterRestart.integrity, QStringLiteral("ok"));
    EXPECT_EQ(afterRestart.ids & all, all);
    EXPECT_TRUE(afterRestart.waiting.isEmpty());
    EXPECT_TRUE(pendingIds(server).isEmpty());
}
