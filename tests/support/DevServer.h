#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class QNetworkAccessManager;

namespace testsupport {

// The local operator server (devserver/) as a child process on free ports of 127.0.0.1, with
// its demo data. It stops when this object goes away (and by itself when the test process dies,
// since its standard input then closes).
class DevServer final {
public:
    DevServer();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Starts the server and waits for it to listen; extra arguments go to devserver/index.js.
    bool start(const QStringList& extraArguments = {});
    // "--http", "--socket" and "--version-port" arguments for a server that a test stops and
    // starts again on the same ports: free ports above the kernel's ephemeral range, where no
    // other process's outgoing connection or port-0 listener lands while the server is down.
    [[nodiscard]] static QStringList restartablePorts();
    void stop();
    [[nodiscard]] bool isRunning() const;

    [[nodiscard]] int httpPort() const { return m_httpPort; }
    [[nodiscard]] int socketPort() const { return m_socketPort; }
    [[nodiscard]] int versionPort() const { return m_versionPort; }
    [[nodiscard]] int checkoutPort() const { return m_checkoutPort; }
    // "http://127.0.0.1:<http port>", the API base without the context path.
    [[nodiscard]] QString baseUrl() const;
    [[nodiscard]] QString versionBaseUrl() const;
    [[nodiscard]] QString checkoutBaseUrl() const;

    // Points the app's settings (API base, socket port, version service, checkout page) at this server.
    void applyToConfig() const;

    // A synchronous call to the test control: method "GET" or "POST", path such as "reset",
    // "users" or "sent" (a leading "/_control/" is allowed). A GET sends the body's members as
    // query parameters. Waits for the answer while the server runs (a minute at most). Returns the
    // parsed reply, or an undefined value on failure (see errorString()).
    QJsonValue control(const QString& method, const QString& path, const QJsonObject& body = {});
    // Events the server emitted to, or received from, a user, in order.
    QJsonArray sentEvents(qint64 userId);
    QJsonArray receivedEvents(qint64 userId);
    // The messages queued for a user that none of his devices has acknowledged yet.
    QJsonArray pendingMessages(qint64 userId);
    // The bytes the endless raw replies wrote since the reset, once none of them is still
    // writing (waited for 10 s at most); -1 when one still is.
    double endlessBytesWritten();
    // How many endless raw replies are being written now (-1 when the server does not answer).
    int endlessRepliesOpen();

    [[nodiscard]] QString errorString() const { return m_error; }
    // What the server wrote to its log (standard error) so far.
    [[nodiscard]] QString log() const { return QString::fromUtf8(m_log); }

private:
    // The list under key in the reply of a GET of name for the user; a failed call fails the test.
    QJsonArray listFromControl(const QString& name, qint64 userId, const QString& key);
    void readOutput();
    void readLog();

    QProcess m_process;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QByteArray m_output;
    QByteArray m_log;
    QString m_error;
    int m_httpPort = 0;
    int m_socketPort = 0;
    int m_versionPort = 0;
    int m_checkoutPort = 0;
};

}  // namespace testsupport
