#pragma once

// Another client for end-to-end tests: a second run of the test binary that runs one disabled
// "serve" test with its own sandbox, stores, socket and window, and is driven over its standard
// input (one command a line) and standard output (one report a line: a kind and a JSON value).
//
// Driving side:
//     PeerProcess peer(QStringLiteral("FriendsPeer.DISABLED_Serve"));
//     ASSERT_TRUE(peer.start(server, QStringLiteral("13800000002"))) << peer.log().toStdString();
//     const PeerReport friends = peer.ask(QStringLiteral("friends"), QStringLiteral("friends"));
// Peer side:
//     TEST(FriendsPeer, DISABLED_Serve)
//     {
//         if (!PeerSide::active())
//             GTEST_SKIP() << "runs as a peer only";
//         ASSERT_TRUE(PeerSide::startSignedIn());   // or applyServer() and signInDemoUser(mobile())
//         PeerSide::serve([&](const QString& command, const QString& argument) {
//             if (command == QLatin1String("friends"))
//                 PeerSide::report(QStringLiteral("friends"), ...);
//         });
//     }

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace testsupport {

class DevServer;

// The start-up steps both sides of an end-to-end test take.
// Signs the demo user of this mobile number in with the demo password and waits for the answer.
bool signInDemoUser(const QString& mobile, int timeoutMs = 15000);
// Connects the socket and waits until it is up; a positive ackTimeoutMs is set first.
bool connectClientSocket(int ackTimeoutMs = 0, int timeoutMs = 10000);

// One report of the peer; false when none of the asked kind came in time.
struct PeerReport : QVariantMap {
    bool arrived = false;
    explicit operator bool() const { return arrived; }
};

class PeerProcess final {
public:
    // serveTest: the full name of the disabled test the peer runs ("Suite.DISABLED_Serve").
    explicit PeerProcess(QString serveTest);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // A variable for the peer's environment (set before start()).
    void setEnvironment(const QString& name, const QString& value);
    // Starts the peer for the user of this mobile number against the server and waits for its
    // "ready" report.
    bool start(const DevServer& server, const QString& mobile, int readyTimeoutMs = 40000);
    // Asks the peer to quit and waits for it (killed after a few seconds).
    void stop();
    // Ends the peer at once (SIGKILL), as a phone ends an app: nothing of it runs any more.
    void kill();
    [[nodiscard]] bool isRunning() const;

    // Writes one command line.
    void send(const QString& command);
    // Sends a command and waits for the first report of the kind.
    PeerReport ask(const QString& command, const QString& kind, int timeoutMs = 15000);
    // Asks again until the report satisfies ok (or the time is up); returns the last report.
    PeerReport askUntil(const QString& command, const QString& kind, const std::function<bool(const PeerReport&)>& ok,
                        int timeoutMs = 15000);
    // The first report of the kind not yet taken (whose "msgId" matches, when given).
    PeerReport waitFor(const QString& kind, int timeoutMs = 15000, const QString& msgId = {});
    // Drops the reports not yet taken.
    void clearReports() { m_reports.clear(); }

    // What the peer printed so far besides its reports, and how it ended.
    [[nodiscard]] QString log() const { return QString::fromUtf8(m_log); }

private:
    void read();

    QString m_serveTest;
    QProcess m_process;
    QProcessEnvironment m_environment;
    QByteArray m_buffer;
    QByteArray m_log;
    QList<QPair<QString, QVariantMap>> m_reports;
};

// What a peer process uses.
class PeerSide final {
public:
    // True inside a process started by PeerProcess.
    static bool active();
    // The mobile number the peer signs in with.
    static QString mobile();
    // A variable given with PeerProcess::setEnvironment().
    static QString environment(const QString& name);
    // Points the app's settings at the driving test's server.
    static void applyServer();
    // The usual start of a peer: applyServer(), the app's integrations installed and mobile()
    // signed in; false when the sign-in failed.
    static bool startSignedIn();
    // One report line to the driving test.
    static void report(const QString& kind, const QVariantMap& value = {});
    // Reports "ready", then runs each command line (split into command and argument at the first
    // space) until "quit" comes or the driving test goes away.
    static void serve(const std::function<void(const QString& command, const QString& argument)>& handle,
                      int timeoutMs = 600000);
};

}  // namespace testsupport
