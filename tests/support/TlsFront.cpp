/*
 * Runs a Node TLS proxy as a child process and makes the certificates it serves. The openssl
 * helper does each certificate step inside one temporary folder, and start() then launches the
 * proxy with the chosen certificate and reads its listening ports from a ready line on standard
 * output. Certificates are made once per object, so a later start() finds the CA file and keeps
 * it. Failures of the child processes leave their text in m_error, which start() clears first.
 */
#include "TlsFront.h"

#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace testsupport {

namespace {

// Time allowed for each openssl call, not for the whole set of six.
constexpr int kFrontOpensslTimeoutMs = 30000;
const QByteArray kFrontReadyPrefix = "TLS FRONT READY ";

}  // namespace

TlsFront::~TlsFront()
{
    stop();
}

// Only a path: the file appears once makeCertificates() has run. start() also uses its existence
// to decide whether certificates must be made.
QString TlsFront::caFile() const
{
    return m_dir.filePath(QStringLiteral("trusted-ca.pem"));
}

bool TlsFront::openssl(const QStringList& arguments)
{
    QProcess process;
    // The callers pass bare file names such as server.ext, which resolve only because the process
    // runs in the temporary folder.
    process.setWorkingDirectory(m_dir.path());
    // openssl reports errors on stderr; merging the channels lets readAll() put them into m_error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() also returns false when the program could not start. The exit status is
    // tested as well because the exit code means nothing after a crash.
    if (!process.waitForFinished(kFrontOpensslTimeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1 failed: %2").arg(arguments.first(), QString::fromUtf8(process.readAll()));
        return false;
    }
    return true;
}

bool TlsFront::makeCertificates()
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
        m_error = QStringLiteral("openssl is not installed (run scripts/setup)");
        return false;
    }
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    // TLS clients match the host they connect to against subjectAltName, so both the address and
    // localhost are listed.
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    // Closing flushes the text to disk before openssl opens the file by name.
    extensions.close();
    // Two CAs: one a test trusts, one nobody does; a server certificate signed by each.
    for (const QString& name : {QStringLiteral("trusted"), QStringLiteral("untrusted")}) {
        const QString ca = name + QStringLiteral("-ca");
        const QString server = name + QStringLiteral("-server");
        if (!openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                      QStringLiteral("-nodes"), QStringLiteral("-keyout"), ca + QStringLiteral(".key"), QStringLiteral("-out"),
                      ca + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                      QStringLiteral("/CN=Tavrendo test CA (%1)").arg(name), QStringLiteral("-addext"),
                      QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                      QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
            || !openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                         QStringLiteral("-keyout"), server + QStringLiteral(".key"), QStringLiteral("-out"),
                         server + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
            || !openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), server + QStringLiteral(".csr"),
                         QStringLiteral("-CA"), ca + QStringLiteral(".pem"), QStringLiteral("-CAkey"), ca + QStringLiteral(".key"),
                         QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), server + QStringLiteral(".pem"),
                         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")}))
            return false;
    }
    return true;
}

bool TlsFront::start(const QList<int>& ports, bool trusted)
{
    // A QProcess cannot start again while it runs, so a front left from an earlier call ends
    // first.
    stop();
    m_error.clear();
    m_ports.clear();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!QFile::exists(caFile()) && !makeCertificates())
        return false;
    const QString name = trusted ? QStringLiteral("trusted-server") : QStringLiteral("untrusted-server");
    QStringList arguments{sourceDir() + QStringLiteral("/devserver/tools/tls-front.js"),
                          QStringLiteral("--cert"), m_dir.filePath(name + QStringLiteral(".pem")),
                          QStringLiteral("--key"), m_dir.filePath(name + QStringLiteral(".key"))};
    // Ports 8001 and 8002 become "--to 8001 --to 8002"; this order is what ports() is read
    // against.
    for (int port : ports)
        arguments << QStringLiteral("--to") << QString::number(port);
    // Keeps log text on stderr out of the ready line; stderr is read only for the error message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStandardPaths::findExecutable(QStringLiteral("node")), arguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("node did not start: ") + m_process.errorString();
        return false;
    }
    QByteArray output;
    // The line may arrive in pieces, so output grows until a newline comes. An early exit also
    // ends the wait with true, which is why the prefix is checked separately below.
    const bool ready = waitUntil(
        [&] {
            output += m_process.readAllStandardOutput();
            return output.contains('\n') || m_process.state() == QProcess::NotRunning;
        },
        15000);
    const qsizetype at = output.indexOf(kFrontReadyPrefix);
    if (!ready || at < 0) {
        m_error = QStringLiteral("tls-front did not get ready: ") + QString::fromUtf8(output + m_process.readAllStandardError());
        stop();
        return false;
    }
    // The rest of the line after the prefix is JSON: from {"ports":[4001,4002]} m_ports becomes
    // 4001, 4002.
    const QByteArray line = output.mid(at + kFrontReadyPrefix.size()).split('\n').first();
    for (const QJsonValue& port : QJsonDocument::fromJson(line).object().value(QStringLiteral("ports")).toArray())
        m_ports << port.toInt();
    return m_ports.size() == ports.size();
}

// Ends the proxy in growing force: end of its input, then terminate, then kill, with three seconds
// after each, so at most about nine seconds. It does nothing when no process runs, so start() and
// the destructor can call it freely. m_ports keeps its values until the next start().
void TlsFront::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

}  // namespace testsupport
