#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// The scripted Socket.IO server of peer.js, run with Node on a free port of 127.0.0.1.
// It reports what it sees as records ({"type": ..., ...}) and takes commands.
class SocketPeer final {
public:
    struct Settings {
        int pingIntervalMs = 2000;
        int pingTimeoutMs = 2000;
        QString rejectToken;     // connections with this "token" are refused
    };
    using Predicate = std::function<bool(const QVariantMap& record)>;

    explicit SocketPeer(Settings settings);
    SocketPeer() : SocketPeer(Settings{}) {}
    ~SocketPeer();
    SocketPeer(const SocketPeer&) = delete;
    SocketPeer& operator=(const SocketPeer&) = delete;

    // False (with the reason in error()) when Node or the socket.io package is missing.
    [[nodiscard]] bool start();
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QUrl url() const;

    // Sends a command and waits until the peer has carried it out.
    bool command(const QVariantMap& command, int timeoutMs = 5000);

    [[nodiscard]] QList<QVariantMap> records(const QString& type, const Predicate& predicate = {}) const;
    [[nodiscard]] int count(const QString& type, const Predicate& predicate = {}) const;
    // Waits until at least n records of type (matching predicate) have arrived.
    bool waitFor(const QString& type, int n = 1, int timeoutMs = 5000, const Predicate& predicate = {});
    bool waitFor(const QString& type, const Predicate& predicate, int timeoutMs = 5000)
    {
        return waitFor(type, 1, timeoutMs, predicate);
    }

private:
    void readOutput();

    Settings m_settings;
    QProcess m_process;
    QByteArray m_pending;
    QList<QVariantMap> m_records;
    QString m_error;
    int m_port = 0;
};
