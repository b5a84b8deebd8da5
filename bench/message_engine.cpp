// Incoming text messages end to end: a second user's socket sends them through the local server,
// which relays each to the signed-in user; the app acknowledges, filters, stores and announces
// them. Reports messages per second and the 99th-percentile time from the server's emit (its
// "receiveTime") to the announcement, beside the message store's raw insert rate.
// Every store operation opens and closes its database, so a busy disk makes this slow:
// TAVRENDO_BENCH_INCOMING sets the number of messages a run (default 100, a few seconds).
#include "DevServer.h"
#include "TestSupport.h"

#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/socketio/SocketIOClient.h"
#include "storage/SQLiteConnection.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

int messageCount()
{
    const int n = qEnvironmentVariableIntValue("TAVRENDO_BENCH_INCOMING");
    return n > 0 ? n : 100;
}

struct Result {
    double perSecond = 0;
    double p99Ms = 0;
    double medianMs = 0;
    double insertPerSecond = 0;
    double insertOneByOnePerSecond = 0;
};
Result g_result;

bool signIn(const QString& mobile)
{
    bool done = false;
    int result = 0;
    TOAboutLoginManager::loginWithMobile(mobile, QStringLiteral("demo1234"), [&](int r, const QVariant&) {
        result = r;
        done = true;
    });
    return waitUntil([&] { return done; }, 15000) && result == 1;
}

class Setup {
public:
    bool ready = false;
    DevServer server;
    std::unique_ptr<SocketIOClient> sender;

    Setup()
    {
        if (!server.start())
            return;
        server.applyToConfig();
        // The sender's connection is made with its own sign-in, before the receiver signs in.
        if (!signIn(QStringLiteral("13800000002")))
            return;
        SocketIOClient::Options options;
        options.connectParams = TOSocketManager::connectParams();
        options.protocol = 4;
        sender = std::make_unique<SocketIOClient>(QUrl(TOSocketManager::serverAddress()), options);
        bool senderUp = false;
        sender->on(QStringLiteral("connect"), [&senderUp](const QVariantList&, const SocketAckEmitter&) { senderUp = true; });
        sender->connectSocket();
        if (!waitUntil([&] { return senderUp; }, 10000) || !signIn(QStringLiteral("13800000001")))
            return;
        auto& socket = TOSocketManager::sharedInstance();
        socket.connect();
        ready = waitUntil([&] { return socket.isConnect(); }, 10000);
    }
};

void IncomingText(benchmark::State& state)
{
    static Setup setup;
    if (!setup.ready) {
        state.SkipWithError("the local server or the sign-in did not come up");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const int n = messageCount();
        std::vector<double> latencies;
        latencies.reserve(size_t(n));
        QObject owner;
        NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), [&](const Notification& note) {
            const qint64 emitted = Values::integerValue(Values::string(note.object.toMap().value(QStringLiteral("receiveTime"))));
            latencies.push_back(double(QDateTime::currentMSecsSinceEpoch() - emitted));
        });
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i) {
            setup.sender->emitEvent(QStringLiteral("chat"), {QVariantMap{
                {QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), QStringLiteral("10001")},
                {QStringLiteral("fromType"), QStringLiteral("1")}, {QStringLiteral("messageType"), QStringLiteral("2")},
                {QStringLiteral("devType"), QStringLiteral("2")},
                {QStringLiteral("content"), QStringLiteral("message %1 of round %2").arg(i).arg(round)},
                {QStringLiteral("msgId"), QStringLiteral("BENCH-%1-%2").arg(round).arg(i)},
                {QStringLiteral("sendTime"), QString::number(QDateTime::currentMSecsSinceEpoch())}}});
            // Let the socket write as it goes, as a steady stream would.
            if (i % 50 == 49)
                testsupport::pump(0);
        }
        const bool all = waitUntil([&] { return int(latencies.size()) >= n; }, 120000);
        const double seconds = timer.nsecsElapsed() / 1e9;
        NotificationCenter::defaultCenter().removeObserver(&owner);
        if (!all) {
            state.SkipWithError("not every message was announced in time");
            return;
        }
        std::sort(latencies.begin(), latencies.end());
        g_result.perSecond = n / seconds;
        g_result.p99Ms = latencies[size_t(std::max(0, int(latencies.size() * 99 / 100) - 1))];
        g_result.medianMs = latencies[latencies.size() / 2];
        state.SetIterationTime(seconds);
        state.counters["messages_per_s"] = g_result.perSecond;
        state.counters["p99_ms"] = g_result.p99Ms;
        ++round;
    }
}

// The message store's own insert rate: one by one through the store, and the limit of one open
// connection in one transaction.
void StoreInsert(benchmark::State& state)
{
    const QString user = QStringLiteral("30001");
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), user}}, QStringLiteral("userInfo"));
    (void)TOSQDBMessageDataModel::sharedInstance();
    const int n = std::min(messageCount(), 1000);
    int round = 0;
    for (auto _ : state) {
        auto model = [&](int i) {
            TOMessageModel m;
            m.msgId = QStringLiteral("STORE-%1-%2").arg(round).arg(i);
            m.fromType = QStringLiteral("1");
            m.fromId = QStringLiteral("10002");
            m.destId = user;
            m.messageType = QStringLiteral("2");
            m.content = QStringLiteral("message %1").arg(i);
            m.sendTime = QString::number(1700000000000LL + i);
            m.sessionId = QStringLiteral("10000010002");
            return m;
        };
        QElapsedTimer each;
        each.start();
        for (int i = 0; i < n; ++i)
            TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(model(i));
        g_result.insertOneByOnePerSecond = n / (each.nsecsElapsed() / 1e9);

        SQLiteConnection db(TOSQDBMessageDataModel::databasePathForUser(user));
        db.open();
        db.setShouldCacheStatements(true);
        QElapsedTimer raw;
        raw.start();
        db.beginTransaction();
        for (int i = 0; i < n; ++i) {
            const TOMessageModel m = model(i + n);
            db.executeUpdate(QStringLiteral("INSERT INTO MessageData (fromType,destId,fromId,msgId,messageType,content,sendTime,sessionId) "
                                            "VALUES(?,?,?,?,?,?,?,?)"),
                             {m.fromType, m.destId, m.fromId, m.msgId, m.messageType, m.content, m.sendTime, m.sessionId});
        }
        db.commit();
        g_result.insertPerSecond = n / (raw.nsecsElapsed() / 1e9);
        state.SetIterationTime(raw.nsecsElapsed() / 1e9);
        state.counters["inserts_per_s"] = g_result.insertPerSecond;
        ++round;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    Sandbox::setHome(home.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("IncomingText", IncomingText)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StoreInsert", StoreInsert)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-52s %12.0f /s\n", "incoming text messages, server to announcement", g_result.perSecond);
    std::printf("%-52s %12.1f ms (median %.1f ms)\n", "99th percentile, server emit to announcement", g_result.p99Ms, g_result.medianMs);
    std::printf("%-52s %12.0f /s\n", "store insert, one by one through the store", g_result.insertOneByOnePerSecond);
    std::printf("%-52s %12.0f /s\n", "store insert, raw (one transaction)", g_result.insertPerSecond);
    return 0;
}
