/*
 * Runs the test binary a second time as another client and talks to it in lines over its standard
 * input and output. PeerProcess, on the driving side, hands over the user and the server's
 * addresses in environment variables, writes commands, and queues the prefixed JSON lines that
 * come back until waitFor() takes them. PeerSide, inside the child, reads those variables, reports
 * "ready" and passes commands to a callback. The pipe handlers are driven by the event loop, so
 * reports are gathered while waitUntil() waits.
 */
#include "PeerProcess.h"

#include "DevServer.h"
#include "TestSupport.h"

#include "app/AppDelegate.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Values.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace testsupport {

namespace {

// Report lines start with this; anything else the peer prints is ignored.
const QString kPeerReportPrefix = QStringLiteral("@peer-report ");
constexpr char kPeerMobileVariable[] = "TAVRENDO_PEER_MOBILE";
constexpr char kPeerApiVariable[] = "TAVRENDO_PEER_API";
constexpr char kPeerSocketVariable[] = "TAVRENDO_PEER_SOCKET";
constexpr char kPeerVersionVariable[] = "TAVRENDO_PEER_VERSION";

}  // namespace

bool signInDemoUser(const QString& mobile, int timeoutMs)
{
    bool done = false;
    int result = 0;
    TOAboutLoginManager::loginWithMobile(mobile, QStringLiteral("demo1234"), [&](int r, const QVariant&) {
        result = r;
        done = true;
    });
    // The result counts only once the callback has run; a timeout gives false whatever result
    // holds.
    return waitUntil([&] { return done; }, timeoutMs) && result == 1;
}

bool connectClientSocket(int ackTimeoutMs, int timeoutMs)
{
    auto& socket = TOSocketManager::sharedInstance();
    // Zero or less keeps the socket's present ack timeout; a new one is set before connecting.
    if (ackTimeoutMs > 0)
        socket.setAckTimeoutMs(ackTimeoutMs);
    socket.connect();
    return waitUntil([&] { return socket.isConnect(); }, timeoutMs);
}

PeerProcess::PeerProcess(QString serveTest)
    : m_serveTest(std::move(serveTest)), m_environment(QProcessEnvironment::systemEnvironment())
{
    // The two streams stay apart because only standard output is parsed for reports; standard
    // error goes straight to the log.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { read(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                     [this] { m_log += m_process.readAllStandardError(); });
    QObject::connect(&m_process, &QProcess::finished, &m_process, [this](int code, QProcess::ExitStatus status) {
        m_log += status == QProcess::CrashExit ? QByteArray("\npeer crashed\n") : "\npeer exited with " + QByteArray::number(code) + '\n';
    });
}

PeerProcess::~PeerProcess()
{
    // The peer has to end here, while m_buffer, m_log and m_reports still exist: they are declared
    // after m_process, so they are destroyed before it, and its signal handlers write to them.
    stop();
}

void PeerProcess::setEnvironment(const QString& name, const QString& value)
{
    m_environment.insert(name, value);
}

bool PeerProcess::start(const DevServer& server, const QString& mobile, int readyTimeoutMs)
{
    // Works on a copy, so m_environment keeps only what the caller set. The four peer variables
    // replace values of the same name given with setEnvironment(), while a QT_QPA_PLATFORM that is
    // already there wins over "offscreen".
    QProcessEnvironment env = m_environment;
    env.insert(QString::fromLatin1(kPeerMobileVariable), mobile);
    env.insert(QString::fromLatin1(kPeerApiVariable), server.baseUrl());
    env.insert(QString::fromLatin1(kPeerSocketVariable), QString::number(server.socketPort()));
    env.insert(QString::fromLatin1(kPeerVersionVariable), server.versionBaseUrl());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(env);
    // The filter alone is not enough: googletest skips a DISABLED_ test unless it is told to run
    // those too.
    const QStringList arguments{QStringLiteral("--gtest_filter=") + m_serveTest, QStringLiteral("--gtest_also_run_disabled_tests")};
    if (qEnvironmentVariableIsSet("TAVRENDO_PEER_GDB")) {
        // For a peer that crashes: its backtrace lands in log().
        m_process.start(QStringLiteral("gdb"), QStringList{QStringLiteral("-q"), QStringLiteral("-batch"), QStringLiteral("-ex"), QStringLiteral("run"),
                                                           QStringLiteral("-ex"), QStringLiteral("bt"), QStringLiteral("--args"),
                                                           QCoreApplication::applicationFilePath()} + arguments);
    } else {
        m_process.start(QCoreApplication::applicationFilePath(), arguments);
    }
    if (!m_process.waitForStarted(10000)) {
        m_log += "peer did not start: " + m_process.errorString().toUtf8() + '\n';
        return false;
    }
    // Also false, without waiting out the time, when the peer exits before it reports "ready", for
    // instance because its sign-in failed.
    return bool(waitFor(QStringLiteral("ready"), readyTimeoutMs));
}

void PeerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    // The wait also flushes the "quit" line to the peer. With the kill, stopping can take about 10
    // s: 8 s for an orderly end, then 2 s more.
    if (!m_process.waitForFinished(8000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void PeerProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool PeerProcess::isRunning() const
{
    // A process that is still starting counts as running.
    return m_process.state() != QProcess::NotRunning;
}

void PeerProcess::send(const QString& command)
{
    m_process.write(command.toUtf8() + '\n');
}

PeerReport PeerProcess::ask(const QString& command, const QString& kind, int timeoutMs)
{
    // A report of this kind that was queued before the command is taken as its answer. Call
    // clearReports() first when an old one may be left over.
    send(command);
    return waitFor(kind, timeoutMs);
}

PeerReport PeerProcess::askUntil(const QString& command, const QString& kind, const std::function<bool(const PeerReport&)>& ok,
                                 int timeoutMs)
{
    PeerReport answer;
    waitUntil([&] {
        // timeoutMs limits each single answer as well as the whole loop. When an answer fails to
        // come, ok is given an empty report with arrived false, so it must cope with missing keys.
        answer = ask(command, kind, timeoutMs);
        return ok(answer);
    }, timeoutMs);
    return answer;
}

PeerReport PeerProcess::waitFor(const QString& kind, int timeoutMs, const QString& msgId)
{
    PeerReport found;
    waitUntil([&] {
        // Searches from the oldest report and removes only the match; other kinds stay queued for
        // later calls. The queue is searched before the check for a dead peer, so a report already
        // queued is still found after the peer has ended.
        for (int i = 0; i < m_reports.size(); ++i) {
            if (m_reports[i].first != kind)
                continue;
            if (!msgId.isEmpty() && Values::string(m_reports[i].second.value(QStringLiteral("msgId"))) != msgId)
                continue;
            // Only the map part is assigned, since the queue holds plain maps; arrived is what
            // tells an empty report from none at all.
            static_cast<QVariantMap&>(found) = m_reports.takeAt(i).second;
            found.arrived = true;
            return true;
        }
        return !isRunning();
    }, timeoutMs);
    return found;
}

void PeerProcess::read()
{
    m_buffer += m_process.readAllStandardOutput();
    qsizetype end;
    // Output comes in arbitrary pieces, so only whole lines are taken. After "@peer-report fri"
    // nothing happens until the rest, say "ends {}" and a newline, completes it.
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_buffer.left(end));
        m_buffer.remove(0, end + 1);
        if (!line.startsWith(kPeerReportPrefix)) {
            // Whatever else the peer prints goes with its log.
            m_log += line.toUtf8() + '\n';
            continue;
        }
        const QString rest = line.mid(kPeerReportPrefix.size());
        // Only the first space splits, so spaces inside the JSON survive: "friends {"n": 1}" gives
        // the kind "friends" and a map with n = 1. A value that is not an object gives an empty
        // map, but still a report.
        m_reports.append({rest.section(QLatin1Char(' '), 0, 0), Values::fromJson(rest.section(QLatin1Char(' '), 1).toUtf8()).toMap()});
    }
}

bool PeerSide::active()
{
    // A variable that is set but empty counts as no peer.
    return !qEnvironmentVariableIsEmpty(kPeerMobileVariable);
}

QString PeerSide::mobile()
{
    return qEnvironmentVariable(kPeerMobileVariable);
}

QString PeerSide::environment(const QString& name)
{
    return qEnvironmentVariable(name.toUtf8().constData());
}

void PeerSide::applyServer()
{
    Config::setOverride(QStringLiteral("server/apiBase"), qEnvironmentVariable(kPeerApiVariable));
    Config::setOverride(QStringLiteral("server/socketPort"), qEnvironmentVariableIntValue(kPeerSocketVariable));
    Config::setOverride(QStringLiteral("server/versionBase"), qEnvironmentVariable(kPeerVersionVariable));
}

bool PeerSide::startSignedIn()
{
    // The settings must point at the test's server before the integrations are installed and the
    // sign-in sends its request.
    applyServer();
    AppDelegate::installIntegrations();
    return signInDemoUser(mobile());
}

void PeerSide::report(const QString& kind, const QVariantMap& value)
{
    // The kind must hold no space and the whole report no newline, because read() splits at those.
    const QByteArray line = (kPeerReportPrefix + kind + QLatin1Char(' ')).toUtf8() + Values::toJson(value);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    // Standard output to a pipe is buffered in blocks, so without the flush the driving test could
    // wait for a report still held here.
    std::fflush(stdout);
}

void PeerSide::serve(const std::function<void(const QString& command, const QString& argument)>& handle, int timeoutMs)
{
    QObject owner;
    bool quit = false;
    bool busy = false;
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &owner, [&] {
        char chunk[4096];
        const auto n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // Zero means the driving test closed the pipe or died. The notifier is switched off
        // because a closed pipe stays readable and would fire again and again.
        if (n <= 0) {
            quit = true;
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, qsizetype(n));
        // A command pumps the event loop while it runs: lines that come meanwhile wait their turn.
        if (busy)
            return;
        busy = true;
        qsizetype end;
        // pending is looked at afresh on each turn, so lines that a nested activation appended
        // during handle() are run here, in order. Lines after "quit" are dropped.
        while (!quit && (end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (line.isEmpty())
                continue;
            const QString command = line.section(QLatin1Char(' '), 0, 0);
            if (command == QLatin1String("quit")) {
                quit = true;
                break;
            }
            // For "say 12 hello there" the command is "say" and the argument "12 hello there";
            // without a space the argument is empty.
            handle(command, line.section(QLatin1Char(' '), 1));
        }
        busy = false;
    });
    // Sent once the input is connected, as PeerProcess::start() returns on this report and
    // commands may follow at once.
    report(QStringLiteral("ready"));
    waitUntil([&] { return quit; }, timeoutMs);
}

}  // namespace testsupport
