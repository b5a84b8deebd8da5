/*
 * Runs a Node development server as a child process and lets tests steer it. start launches it and
 * waits for a ready line on standard output, from which the real ports are read; the base
 * addresses, applyToConfig and control depend on those ports and so come after a successful start.
 * control sends one request and blocks in a local event loop, and the event and message queries
 * are built on it. Standard error is collected as a log that ends up in the error texts, and stop
 * ends the process in steps of growing force.
 */
#include "DevServer.h"

#include "TestSupport.h"
#include "platform/foundation/Config.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kControlHungMs = 60000;
constexpr qsizetype kMaxLogBytes = 1 << 20;
const QByteArray kReadyPrefix = "DEVSERVER READY ";

QString queryValue(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    // Seventeen significant digits bring a double back unchanged, and whole numbers stay plain:
    // 10001 becomes "10001".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // What is left is written as compact JSON. A null or an array turns into {}, because toObject
    // gives an empty object for them.
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

}  // namespace

DevServer::DevServer()
{
    // The ready line is searched on standard output only, so log text on standard error must not
    // be mixed into it.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] { readLog(); });
}

DevServer::~DevServer()
{
    stop();
}

bool DevServer::start(const QStringList& extraArguments)
{
    // A running server is kept as it is: extraArguments have no effect then, and the ports stay
    // valid.
    if (isRunning())
        return true;
    m_error.clear();
    // Leftovers of an earlier run must go: half a line would spoil the new ready line, and an old
    // HTTP port above 0 would end the wait below at once.
    m_output.clear();
    m_httpPort = m_socketPort = m_versionPort = m_checkoutPort = 0;
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        m_error = QStringLiteral("node is not installed (run scripts/setup)");
        return false;
    }
    const QString source = sourceDir();
    // Looks for one installed package, so that a missing installation gives a clear message
    // instead of a failing script.
    if (!QFileInfo::exists(source + QStringLiteral("/devserver/node_modules/socket.io/package.json"))) {
        m_error = QStringLiteral("devserver/node_modules is missing (run scripts/setup or npm ci in devserver/)");
        return false;
    }
    // Port 0 lets the system choose a free port, so servers running side by side don't collide.
    // The caller's arguments are appended last, so an option given again there follows its
    // default.
    QStringList arguments{source + QStringLiteral("/devserver/index.js"),
                          QStringLiteral("--http"), QStringLiteral("0"),
                          QStringLiteral("--socket"), QStringLiteral("0"),
                          QStringLiteral("--version-port"), QStringLiteral("0"),
                          QStringLiteral("--checkout-port"), QStringLiteral("0")};
    if (!extraArguments.contains(QStringLiteral("--seed")))
        arguments << QStringLiteral("--seed") << QStringLiteral("demo");
    // A server a test: password hashes at a sixteenth of the default cost (each keeps its own).
    if (!extraArguments.contains(QStringLiteral("--password-cost")))
        arguments << QStringLiteral("--password-cost") << QStringLiteral("1024");
    arguments << extraArguments;
    m_process.start(node, arguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("node did not start: ") + m_process.errorString();
        return false;
    }
    // Also ends when the process has exited, so a server that fails at launch does not cost the
    // full 20 seconds. The port is filled in by readOutput, which needs events to be processed
    // during the wait.
    const bool ready = waitUntil([this] { return m_httpPort > 0 || m_process.state() == QProcess::NotRunning; },
                                 kStartTimeoutMs);
    if (!ready || m_httpPort <= 0) {
        // Fetches what standard error still holds, so that the message includes the server's last
        // words.
        readLog();
        m_error = QStringLiteral("devserver did not get ready: ") + log();
        stop();
        return false;
    }
    return true;
}

// Picks fixed ports that a server can be given again after a restart. They lie above the range
// from which the system hands out ports by itself, so another program is less likely to get one in
// between. The checkout port is not among them and remains the system's choice.
QStringList DevServer::restartablePorts()
{
    const int first = testsupport::firstPortAboveEphemeralRange(3);
    QList<int> ports;
    // At most 200 tries, so a machine with hardly any free port cannot keep the loop going.
    for (int attempt = 0; ports.size() < 3 && attempt < 200; ++attempt) {
        const int port = QRandomGenerator::global()->bounded(first, 65536);
        QTcpServer probe;
        // Listening proves that the port is free, but the probe closes at the end of each round.
        // The same number could thus be drawn and pass again, which is why the list is checked
        // first.
        if (!ports.contains(port) && probe.listen(QHostAddress::LocalHost, quint16(port)))
            ports << port;
    }
    if (ports.size() < 3)
        return {};  // the kernel's ports then
    return {QStringLiteral("--http"), QString::number(ports[0]), QStringLiteral("--socket"), QString::number(ports[1]),
            QStringLiteral("--version-port"), QString::number(ports[2])};
}

void DevServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();  // the server stops when its input ends
    // Each step waits before the next, harder one: 5 s for a voluntary end, 3 s after terminate
    // and 3 s after kill, so about 11 s at worst.
    if (!m_process.waitForFinished(5000)) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    // Collects the output written during shutdown, which no later event might deliver.
    readLog();
}

bool DevServer::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

QString DevServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_httpPort);
}

QString DevServer::versionBaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_versionPort);
}

QString DevServer::checkoutBaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_checkoutPort);
}

// Call it after a successful start: before that the ports are 0 and the overrides would point
// nowhere. The partner payment base shares the HTTP port with the API.
void DevServer::applyToConfig() const
{
    Config::setOverride(QStringLiteral("server/apiBase"), baseUrl());
    Config::setOverride(QStringLiteral("server/socketPort"), m_socketPort);
    Config::setOverride(QStringLiteral("server/versionBase"), versionBaseUrl());
    Config::setOverride(QStringLiteral("server/partnerPayBase"), baseUrl());
    Config::setOverride(QStringLiteral("change/checkoutBase"), checkoutBaseUrl());
}

// Returns the reply's array or object. On failure it returns Undefined and puts the reason in
// m_error, which is cleared at the start of each call.
QJsonValue DevServer::control(const QString& method, const QString& path, const QJsonObject& body)
{
    m_error.clear();
    if (m_httpPort <= 0) {
        m_error = QStringLiteral("devserver is not running");
        return QJsonValue(QJsonValue::Undefined);
    }
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QString name = path;
    // Callers may pass the full path or the bare name: "/_control/sent" and "sent" lead to the
    // same address.
    if (name.startsWith(QStringLiteral("/_control/")))
        name = name.mid(int(qstrlen("/_control/")));
    QUrl url(baseUrl() + QStringLiteral("/_control/") + name);
    QNetworkRequest request;
    QNetworkReply* reply = nullptr;
    const QString verb = method.toUpper();
    // A GET carries no body, so its fields go into the query, such as userId=10001. Other methods
    // send them as JSON.
    if (verb == QStringLiteral("GET")) {
        QUrlQuery query(url);
        for (auto it = body.begin(); it != body.end(); ++it)
            query.addQueryItem(it.key(), queryValue(it.value()));
        url.setQuery(query);
        request.setUrl(url);
        reply = m_network->get(request);
    } else {
        request.setUrl(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        reply = m_network->sendCustomRequest(request, verb.toUtf8(), QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    // The call waits for the server's answer, or for the server to end: a local server on a busy
    // machine may be slow to answer, but one that runs and has not answered in a minute is hung.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, &loop, &QEventLoop::quit);
    hung.start(kControlHungMs);
    QElapsedTimer waited;
    waited.start();
    // Checked before entering the loop, because a quit that came earlier has no effect on it: with
    // the reply finished or the server gone, exec would sit until the one-minute timer.
    if (!reply->isFinished() && isRunning())
        loop.exec();
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        // The loop ends for two reasons without an answer. Whether the process still runs tells a
        // hung server from one that ended, and for the latter the log is added.
        m_error = isRunning() ? QStringLiteral("control %1 %2: no answer in %3 ms").arg(verb, name).arg(waited.elapsed())
                              : QStringLiteral("control %1 %2: the server ended: %3").arg(verb, name, log());
        return QJsonValue(QJsonValue::Undefined);
    }
    const QByteArray bytes = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // A request that never got an HTTP answer has no status attribute, which reads as 0 and so
    // counts as a failure here too. An empty body fails as well, since it is not valid JSON.
    if (status != 200 || parseError.error != QJsonParseError::NoError) {
        m_error = QStringLiteral("control %1 %2: HTTP %3 %4").arg(verb, name).arg(status).arg(QString::fromUtf8(bytes));
        return QJsonValue(QJsonValue::Undefined);
    }
    if (document.isArray())
        return document.array();
    return document.object();
}

QJsonArray DevServer::listFromControl(const QString& name, qint64 userId, const QString& key)
{
    const QJsonValue reply = control(QStringLiteral("GET"), name, {{QStringLiteral("userId"), userId}});
    // A failed call is no empty list: a wait for "nothing pending" would end on it.
    if (reply.isUndefined())
        ADD_FAILURE() << m_error.toStdString();
    return reply.toObject().value(key).toArray();
}

QJsonArray DevServer::sentEvents(qint64 userId)
{
    return listFromControl(QStringLiteral("sent"), userId, QStringLiteral("events"));
}

QJsonArray DevServer::receivedEvents(qint64 userId)
{
    return listFromControl(QStringLiteral("received"), userId, QStringLiteral("events"));
}

QJsonArray DevServer::pendingMessages(qint64 userId)
{
    return listFromControl(QStringLiteral("pending"), userId, QStringLiteral("messages"));
}

double DevServer::endlessBytesWritten()
{
    QJsonObject told;
    const bool ended = waitUntil([&] {
        told = control(QStringLiteral("GET"), QStringLiteral("endless")).toObject();
        return told.value(QStringLiteral("open")).toInt() == 0;
    }, 10000);
    // The count comes from the same answer that showed no open reply, so it is final. -1 means
    // that replies were still open after 10 seconds.
    return ended ? told.value(QStringLiteral("written")).toDouble() : -1;
}

int DevServer::endlessRepliesOpen()
{
    // The default of -1 keeps a failed call apart from a true count of 0.
    return control(QStringLiteral("GET"), QStringLiteral("endless")).toObject().value(QStringLiteral("open")).toInt(-1);
}

void DevServer::readOutput()
{
    m_output += m_process.readAllStandardOutput();
    qsizetype newline;
    // Output arrives in arbitrary pieces, so only complete lines are taken and a partial one waits
    // in the buffer for the rest. Lines without the ready prefix are dropped.
    while ((newline = m_output.indexOf('\n')) >= 0) {
        const QByteArray line = m_output.left(newline).trimmed();
        m_output.remove(0, newline + 1);
        if (!line.startsWith(kReadyPrefix))
            continue;
        const QJsonObject ports = QJsonDocument::fromJson(line.mid(kReadyPrefix.size())).object();
        m_socketPort = ports.value(QStringLiteral("socket")).toInt();
        m_versionPort = ports.value(QStringLiteral("version")).toInt();
        m_checkoutPort = ports.value(QStringLiteral("checkout")).toInt();
        // Set last, since start takes a positive HTTP port as the sign of readiness and the other
        // ports must be known by then.
        m_httpPort = ports.value(QStringLiteral("http")).toInt();
    }
}

void DevServer::readLog()
{
    m_log += m_process.readAllStandardError();
    // Keeps only the newest 1048576 bytes, as the end of the log is what explains a failure.
    if (m_log.size() > kMaxLogBytes)
        m_log.remove(0, m_log.size() - kMaxLogBytes);
}

}  // namespace testsupport
