// What an API reply costs the main thread: replies of friend records within the reply bound
// (read as they arrive, parsed off the main thread past 64 KiB) and replies far past it (ended as
// soon as their length or their bytes pass the bound). A local server on 127.0.0.1 sends them at
// full speed; a 1 ms timer on the main thread measures its longest stretch without a turn while
// each request runs. The parse of the same bodies on the main thread, as every reply was read
// before, is measured beside them, and so is storing the friends of the largest reply, as the
// sign-in does. Peak memory is the process's high-water mark after each case.
#include "net/TOAboutLoginManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "storage/SQLiteConnection.h"
#include "storage/StoreBatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace {

// A JSON reply of friend records, about `bytes` long.
QByteArray friendsReply(qint64 bytes)
{
    QByteArray out = R"({"code":1,"data":{"friendsInfo":[)";
    for (int i = 0; out.size() < bytes - 200; ++i) {
        if (i)
            out += ',';
        out += QStringLiteral(R"({"id":"%1","nickName":"好友 %1","remark":"备注%1","headUrl":"http://127.0.0.1/a/%1.png",)"
                              R"("sign":"每天都是新的一天","sex":"1","city":"上海","receiveTip":"1","isBlack":"0"})")
                   .arg(100000 + i)
                   .toUtf8();
    }
    return out + "]}}";
}

// Serves GET /<bytes>/<length|chunked> with a reply of friend records, one connection at a time.
class ReplyServer final {
public:
    ReplyServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listener, 4);
        socklen_t length = sizeof(address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ReplyServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    [[nodiscard]] int port() const { return m_port; }
    // Made before the clock runs: the server's own work is not the client's.
    void prepare(qint64 bytes) { m_bodies[bytes] = friendsReply(bytes); }

private:
    void serve()
    {
        while (!m_stop) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                request.append(buffer, size_t(n));
            }
            long long bytes = 0;
            char mode[16] = {};
            std::sscanf(request.c_str(), "GET /%lld/%15[a-z]", &bytes, mode);
            QByteArray& body = m_bodies[bytes];
            if (body.isEmpty())
                body = friendsReply(bytes);
            const bool chunked = std::strcmp(mode, "chunked") == 0;
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
            head += chunked ? QByteArray("Transfer-Encoding: chunked\r\n") : "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
            head += "\r\n";
            bool open = sendAll(client, head);
            for (qsizetype at = 0; open && at < body.size(); at += kChunk) {
                const QByteArray part = body.mid(at, kChunk);
                open = chunked ? sendAll(client, QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n")
                               : sendAll(client, part);
            }
            if (open && chunked)
                sendAll(client, "0\r\n\r\n");
            ::close(client);
        }
    }
    static bool sendAll(int socket, const QByteArray& data)
    {
        for (qsizetype sent = 0; sent < data.size();) {
            const ssize_t n = ::send(socket, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    static constexpr qsizetype kChunk = 64 * 1024;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::map<long long, QByteArray> m_bodies;
    std::thread m_thread;
};

ReplyServer* g_server = nullptr;

long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

struct Figures {
    double ms = 0;
    double longestStretchMs = 0;
    bool failed = false;
    long peakKb = 0;
};
std::map<std::string, Figures> g_figures;

// One request for a reply of `bytes` (with its length, or chunked), while a 1 ms timer ticks.
void Reply(benchmark::State& state, qint64 bytes, bool chunked, const std::string& name)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        });
        ticker.start();
        bool done = false;
        bool failed = false;
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/%2/%3").arg(g_server->port()).arg(bytes).arg(chunked ? "chunked" : "length"));
        HttpClient().GET(url, {}, [&](HttpOperation&, const QVariant&) { done = true; },
                         [&](HttpOperation&, const HttpError&) { failed = done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double seconds = clock.nsecsElapsed() / 1e9;
        longest = std::max(longest, clock.nsecsElapsed() - lastTick);
        state.SetIterationTime(seconds);
        g_figures[name] = {seconds * 1000, longest / 1e6, failed, peakKb()};
        state.counters["longest_main_stretch_ms"] = longest / 1e6;
    }
}

// The same body parsed on the main thread, as every reply was read before the bound.
void ParseOnMain(benchmark::State& state, qint64 bytes, const std::string& name)
{
    const QByteArray body = friendsReply(bytes);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(HttpClient::parseJson(body));
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        g_figures[name] = {clock.nsecsElapsed() / 1e6, clock.nsecsElapsed() / 1e6, false, peakKb()};
    }
}

// What the sign-in does with the friends of such a reply on the main thread: one upsert each,
// alone or in one batch (as the ready step stores them).
void StoreFriends(benchmark::State& state, qint64 bytes, bool batched, const std::string& name)
{
    const QVariantList friends =
        HttpClient::parseJson(friendsReply(bytes)).toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("friendsInfo")).toList();
    for (auto _ : state) {
        QTemporaryDir home;
        Sandbox::setHome(home.path());
        UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")}}, QStringLiteral("userInfo"));
        QElapsedTimer clock;
        clock.start();
        if (batched) {
            StoreBatch batch;
            TOAboutLoginManager::contactModelSaveUserLoginInfoWithArray(friends);
        } else {
            TOAboutLoginManager::contactModelSaveUserLoginInfoWithArray(friends);
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        g_figures[name + " (" + std::to_string(friends.size()) + " friends)"] = {clock.nsecsElapsed() / 1e6, clock.nsecsElapsed() / 1e6, false, peakKb()};
        SQLiteConnection::closeAll();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ReplyServer server;
    g_server = &server;
    benchmark::Initialize(&argc, argv);
    constexpr qint64 kMiB = 1024 * 1024;
    const qint64 within = HttpClient::kDefaultMaxReplyBytes - 64 * 1024;
    for (const qint64 bytes : {kMiB, within, 20 * kMiB})
        server.prepare(bytes);
    const struct {
        const char* name;
        qint64 bytes;
        bool chunked;
    } replies[] = {
        {"reply of 1 MiB", kMiB, false},
        {"reply just within the bound (4 MiB)", within, false},
        {"reply of 20 MiB, with its length", 20 * kMiB, false},
        {"reply of 20 MiB, chunked", 20 * kMiB, true},
    };
    for (const auto& r : replies) {
        const std::string name = r.name;
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { Reply(s, r.bytes, r.chunked, name); })
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    for (const qint64 bytes : {within, 20 * kMiB}) {
        const std::string name = "parse on the main thread, " + std::to_string(bytes / 1024) + " KiB";
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { ParseOnMain(s, bytes, name); })
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    for (const bool batched : {false, true}) {
        const std::string name = batched ? "store the friends of a 4 MiB reply, in one batch" : "store the friends of a 4 MiB reply, one by one";
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { StoreFriends(s, within, batched, name); })
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    for (const auto& [name, f] : g_figures)
        std::printf("%-45s %9.1f ms, longest main-thread stretch %8.1f ms, %s, peak %6ld MiB\n", name.c_str(), f.ms,
                    f.longestStretchMs, f.failed ? "failed" : "ok", f.peakKb / 1024);
    return 0;
}
