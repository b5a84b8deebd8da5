// Incoming "chat" events dispatched per second by our Socket.IO client, against Node's
// socket.io-client receiving the same stream from the same socket.io server.
//
// The server is tests/socketio/peer.js (the real socket.io v4 server with Engine.IO 3
// allowed); on request it emits N message dictionaries shaped like the app's as fast as
// it can. Each client asks for a round, dispatches every event to a handler that does
// what the app's does (answer the acknowledgement with the message id when one is asked)
// and stops the clock at the Nth event. Reported per revision, with and without
// acknowledgements: our events/s, Node's events/s and the ratio ours / Node.
// TAVRENDO_BENCH_SMALL=1 makes a round 300 events, two rounds a side.
#include "BenchSize.h"
#include "TestSupport.h"
#include "platform/foundation/Values.h"
#include "platform/socketio/SocketIOClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

const int kEvents = BenchSize::pick(20000, 300);
const int kRounds = BenchSize::iterations(5);

QString sourceDir()
{
    return QStringLiteral(TAVRENDO_SOURCE_DIR);
}

// The socket.io server, shared by every benchmark.
class Server final {
public:
    static Server& shared()
    {
        static Server server;
        return server;
    }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] const QString& error() const { return m_error; }

    // Ends the peer while the application still exists.
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    Server()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty() || !QFileInfo::exists(sourceDir() + "/devserver/node_modules/socket.io/package.json")) {
            m_error = QStringLiteral("needs node and devserver/node_modules (run scripts/setup)");
            return;
        }
        m_process.start(node, {sourceDir() + "/tests/socketio/peer.js", "--direct", "--ping-interval", "25000",
                               "--ping-timeout", "20000"});
        QByteArray line;
        testsupport::waitUntil(
            [&] {
                line += m_process.readAllStandardOutput();
                return line.contains('\n') || m_process.state() == QProcess::NotRunning;
            },
            15000);
        m_port = int(Values::integer(Values::mapFromJson(line.left(line.indexOf('\n'))).value("port")));
        if (m_port <= 0)
            m_error = QStringLiteral("the peer did not start: ") + QString::fromUtf8(m_process.readAllStandardError());
    }

    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// Node's events/s for one configuration, measured once.
double nodeRate(int protocol, bool ack, QString* error)
{
    static std::map<std::pair<int, bool>, double> rates;
    const auto key = std::make_pair(protocol, ack);
    if (const auto it = rates.find(key); it != rates.end())
        return it->second;
    QProcess process;
    QStringList arguments{sourceDir() + "/bench/socketio_ref_client.js", "--port",
                          QString::number(Server::shared().port()), "--eio", QString::number(protocol),
                          "--count", QString::number(kEvents), "--rounds", QString::number(kRounds)};
    if (ack)
        arguments << "--ack";
    process.start(QStandardPaths::findExecutable(QStringLiteral("node")), arguments);
    process.waitForFinished(300000);
    const QVariantMap result = Values::mapFromJson(process.readAllStandardOutput().trimmed());
    const double rate = Values::doubleValue(result.value("eventsPerSecond"));
    if (rate <= 0 && error)
        *error = QStringLiteral("Node reference failed: ") + QString::fromUtf8(process.readAllStandardError());
    rates[key] = rate;
    return rate;
}

struct Summary {
    int protocol;
    bool ack;
    double ours;
    double node;
};
std::vector<Summary>& summaries()
{
    static std::vector<Summary> list;
    return list;
}

void BM_SocketIODispatch(benchmark::State& state)
{
    const int protocol = int(state.range(0));
    const bool ack = state.range(1) != 0;
    Server& server = Server::shared();
    if (server.port() <= 0) {
        state.SkipWithError(server.error().toStdString().c_str());
        return;
    }

    SocketIOClient::Options options;
    options.protocol = protocol;
    SocketIOClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())), options);
    int received = 0;
    qint64 sink = 0;
    client.on("chat", [&](const QVariantList& items, const SocketAckEmitter& answer) {
        if (items.isEmpty())
            return;
        const QVariantMap message = items.first().toMap();
        answer.with({message.value("msgId")});
        sink += Values::integer(message.value("messageType"));
        ++received;
    });
    client.connectSocket();
    if (!testsupport::waitUntil([&] { return client.status() == SocketIOClient::Status::Connected; }, 10000)) {
        state.SkipWithError("no connection to the peer");
        return;
    }
    const QVariantMap request{{"count", kEvents}, {"ack", ack}, {"raw", !ack}};
    auto round = [&] {
        received = 0;
        client.emitEvent("flood", {request});
        return testsupport::waitUntil([&] { return received == kEvents; }, 120000);
    };
    round();   // warm-up

    qint64 totalNs = 0;
    qint64 totalEvents = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!round()) {
            state.SkipWithError("events went missing");
            return;
        }
        totalNs += clock.nsecsElapsed();
        totalEvents += kEvents;
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(totalEvents);
    client.disconnectSocket();

    const double ours = totalNs > 0 ? double(totalEvents) / (double(totalNs) / 1e9) : 0;
    QString error;
    const double node = nodeRate(protocol, ack, &error);
    state.counters["ours_events_per_s"] = ours;
    state.counters["node_events_per_s"] = node;
    state.counters["ratio"] = node > 0 ? ours / node : 0;
    // Without the reference the ratio is not measured: an error, not a result.
    if (node <= 0)
        state.SkipWithError(qPrintable(error.isEmpty() ? QStringLiteral("the Node reference did not report") : error));
    else
        summaries().push_back({protocol, ack, ours, node});
}

BENCHMARK(BM_SocketIODispatch)
    ->ArgNames({"eio", "ack"})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({3, 1})
    ->Args({4, 1})
    ->Iterations(kRounds)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Server::shared().stop();

    std::printf("\n\"chat\" events dispatched per second, %d events a round:\n", kEvents);
    std::printf("%-6s %-4s %14s %14s %8s\n", "EIO", "ack", "ours", "node", "ratio");
    for (const Summary& s : summaries())
        std::printf("%-6d %-4s %14.0f %14.0f %8.2f\n", s.protocol, s.ack ? "yes" : "no", s.ours, s.node,
                    s.ours / s.node);
    return 0;
}
