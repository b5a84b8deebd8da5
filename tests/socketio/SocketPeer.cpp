#include "SocketPeer.h"

#include "TestSupport.h"
#include "platform/foundation/Values.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

SocketPeer::SocketPeer(Settings settings)
    : m_settings(std::move(settings))
{
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardOutput);
}

SocketPeer::~SocketPeer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();      // the peer quits when its input ends
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool SocketPeer::start()
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        m_error = QStringLiteral("node is not installed (run scripts/setup)");
        return false;
    }
    const QString source = testsupport::sourceDir();
    if (!QFileInfo::exists(source + QStringLiteral("/devserver/node_modules/socket.io/package.json"))) {
        m_error = QStringLiteral("devserver/node_modules is missing (run scripts/setup or npm ci in devserver/)");
        return false;
    }
    QStringList arguments{source + QStringLiteral("/tests/socketio/peer.js"),
                          QStringLiteral("--ping-interval"), QString::number(m_settings.pingIntervalMs),
                          QStringLiteral("--ping-timeout"), QString::number(m_settings.pingTimeoutMs)};
    if (!m_settings.rejectToken.isEmpty())
        arguments << QStringLiteral("--reject-token") << m_settings.rejectToken;
    m_process.start(node, arguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("node did not start: ") + m_process.errorString();
        return false;
    }
    if (!waitFor(QStringLiteral("ready"), 1, 15000)) {
        m_error = QStringLiteral("peer did not get ready: ") + QString::fromUtf8(m_process.readAllStandardError());
        return false;
    }
    m_port = int(Values::integer(records(QStringLiteral("ready")).constFirst().value(QStringLiteral("port"))));
    return m_port > 0;
}

QUrl SocketPeer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

bool SocketPeer::command(const QVariantMap& command, int timeoutMs)
{
    const QString name = command.value(QStringLiteral("cmd")).toString();
    const int before = count(QStringLiteral("done"), [&](const QVariantMap& r) { return r.value("cmd") == name; });
    m_process.write(Values::toJson(command) + '\n');
    return waitFor(QStringLiteral("done"), before + 1, timeoutMs,
                   [&](const QVariantMap& r) { return r.value("cmd") == name; });
}

QList<QVariantMap> SocketPeer::records(const QString& type, const Predicate& predicate) const
{
    QList<QVariantMap> result;
    for (const QVariantMap& record : m_records) {
        if (record.value(QStringLiteral("type")) == type && (!predicate || predicate(record)))
            result.append(record);
    }
    return result;
}

int SocketPeer::count(const QString& type, const Predicate& predicate) const
{
    return int(records(type, predicate).size());
}

bool SocketPeer::waitFor(const QString& type, int n, int timeoutMs, const Predicate& predicate)
{
    return testsupport::waitUntil([&] { return count(type, predicate) >= n; }, timeoutMs);
}

void SocketPeer::readOutput()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype newline;
    while ((newline = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(newline);
        m_pending.remove(0, newline + 1);
        const QVariantMap record = Values::mapFromJson(line);
        if (!record.isEmpty())
            m_records.append(record);
    }
}
