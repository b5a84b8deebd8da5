// Interop with Google's libwebrtc: a Node process (tests/interop/wrtc-peer.js over
// @roamhq/wrtc) is demo user 10002 and calls us or answers us. libwebrtc gathers no loopback
// candidates, so it reaches us through coturn on 127.0.0.1.
#include "CallHarness.h"
#include "DevServer.h"
#include "TestSupport.h"

#include "calls/BRMediaNotification.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Values.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/types.h>

using testsupport::waitUntil;

namespace {

class WrtcPeer final {
public:
    bool start(const testsupport::DevServer& server, int turnPort, const QString& role, const QString& kind)
    {
        const QString script = QDir(testsupport::sourceDir()).filePath(QStringLiteral("tests/interop/wrtc-peer.js"));
        const QString module = QDir(testsupport::sourceDir()).filePath(QStringLiteral("devserver/node_modules/@roamhq/wrtc"));
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty() || !QFileInfo::exists(module))
            return false;
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { read(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process, [this] { m_log += m_process.readAllStandardError(); });
        m_process.start(node, {script, QStringLiteral("--api"), server.baseUrl(), QStringLiteral("--socket"), QString::number(server.socketPort()),
                               QStringLiteral("--mobile"), QStringLiteral("13800000002"), QStringLiteral("--peer"), QStringLiteral("10001"),
                               QStringLiteral("--role"), role, QStringLiteral("--kind"), kind, QStringLiteral("--turn"), QString::number(turnPort)});
        return m_process.waitForStarted(5000) && !waitFor(QStringLiteral("ready"), 15000).isEmpty();
    }
    ~WrtcPeer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            freeze(false);
            m_process.write("quit\n");
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }
    QVariantMap waitFor(const QString& event, int timeoutMs)
    {
        QVariantMap found;
        waitUntil([&] {
            for (int i = 0; i < m_events.size(); ++i)
                if (m_events[i].value(QStringLiteral("event")).toString() == event) {
                    found = m_events.takeAt(i);
                    return true;
                }
            return false;
        }, timeoutMs);
        return found;
    }
    // Asks the peer for its statistics now and waits for them: the log then ends with them, or
    // says that the peer did not answer (its JavaScript thread blocked or starved).
    QString askStats()
    {
        m_process.write("stats\n");
        return waitFor(QStringLiteral("stats"), 5000).value(QStringLiteral("asked")).toBool() ? QString()
                                                                                            : QStringLiteral("the peer gave no statistics in 5 s\n");
    }
    // True once the peer reported event with key equal to value.
    [[nodiscard]] bool has(const QString& event, const QString& key, const QVariant& value) const
    {
        return std::any_of(m_events.begin(), m_events.end(), [&](const QVariantMap& e) {
            return e.value(QStringLiteral("event")).toString() == event && e.value(key) == value;
        });
    }
    // True once the peer's statistics (reported each second once its ICE connects) show audio
    // packets sent.
    [[nodiscard]] bool sentAudio() const
    {
        return std::any_of(m_events.begin(), m_events.end(), [](const QVariantMap& e) {
            return e.value(QStringLiteral("event")).toString() == QLatin1String("stats") && e.value(QStringLiteral("audioSent")).toInt() > 0;
        });
    }
    // Stops or resumes the peer's whole process, as a starved machine would.
    void freeze(bool stopped) { ::kill(pid_t(m_process.processId()), stopped ? SIGSTOP : SIGCONT); }
    [[nodiscard]] QString log() const { return QString::fromUtf8(m_log.right(4000)) + QString::fromUtf8(m_out.right(2000)); }

private:
    void read()
    {
        const QByteArray chunk = m_process.readAllStandardOutput();
        m_out += chunk;
        m_buffer += chunk;
        int end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_events.append(Values::fromJson(m_buffer.left(end)).toMap());
            m_buffer.remove(0, end + 1);
        }
    }
    QProcess m_process;
    QByteArray m_buffer;
    QByteArray m_out;
    QByteArray m_log;
    QList<QVariantMap> m_events;
};

// The call messages (types 42 to 49) the server took from each side and handed to the other,
// in order, with the content of 42 to 45: a call that stalls shows which leg lost a message.
std::string relayed(testsupport::DevServer& server)
{
    const auto types = [](const QJsonArray& events) {
        QStringList out;
        for (const QJsonValue& event : events) {
            const QJsonObject message = event.toObject().value(QStringLiteral("data")).toObject();
            const int type = message.value(QStringLiteral("messageType")).toVariant().toInt();
            if (type < 42 || type > 49)
                continue;
            out << (type <= 45 ? QStringLiteral("%1:%2").arg(type).arg(message.value(QStringLiteral("content")).toString())
                               : QString::number(type));
        }
        return out.join(QLatin1Char(' '));
    };
    return QStringLiteral("\nserver took from us [%1], handed the peer [%2]; took from the peer [%3], handed us [%4]\n")
        .arg(types(server.receivedEvents(10001)), types(server.sentEvents(10002)), types(server.receivedEvents(10002)),
             types(server.sentEvents(10001)))
        .toStdString();
}

// What a failed wait for media prints: both sides' view of the call and its media.
std::string failure(testsupport::DevServer& server, WrtcPeer& peer)
{
    const QString unanswered = peer.askStats();
    return Values::toJson(callharness::callState()).toStdString() + "\n" + callharness::mediaReport().toStdString() + relayed(server) +
           unanswered.toStdString() + peer.log().toStdString();
}

// The peer's tone leaves it only while its process runs, and a starved machine may not run it
// for tens of seconds: we must hear the tone within 25 s of the peer's first audio packet, and
// a peer that never sends within a minute is reported as such, with both sides' statistics.
::testing::AssertionResult hearsPeer(testsupport::DevServer& server, WrtcPeer& peer)
{
    if (!waitUntil([&] { return peer.sentAudio(); }, 60000))
        return ::testing::AssertionFailure() << "the peer sent no audio in 60 s\n" << failure(server, peer);
    if (!waitUntil([&] { return callharness::callState().value(QStringLiteral("tone")).toDouble() == 660; }, 25000))
        return ::testing::AssertionFailure() << "the peer sends audio, we hear no tone in 25 s\n" << failure(server, peer);
    return ::testing::AssertionSuccess();
}

class CallInterop : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (!coturn.start())
            GTEST_SKIP() << "coturn is not installed";
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        callharness::configureMedia(440, QStringLiteral("smpte"), coturn.port());
        ASSERT_TRUE(callharness::signIn(QStringLiteral("13800000001")));
        ASSERT_TRUE(callharness::connectSocket());
        BRMediaNotification::sharedInstance().addNotifacation();
    }
    void TearDown() override
    {
        callharness::tapDisconnect();
        testsupport::pump(200);
        TOSocketManager::sharedInstance().disconnect();
    }

    // The peer's call rings here and is answered.
    static void answerCall(WrtcPeer& peer)
    {
        ASSERT_TRUE(waitUntil([&] { return callharness::callState().value(QStringLiteral("ringing")).toBool(); }, 15000))
            << peer.log().toStdString();
        ASSERT_TRUE(callharness::tapConnect());
    }

    testsupport::DevServer server;
    callharness::Coturn coturn;
};

}  // namespace

TEST_P(CallInterop, LibwebrtcCallsUsAndHearsAndSeesUs)
{
    const QString kind = QString::fromLatin1(GetParam());
    WrtcPeer peer;
    if (!peer.start(server, coturn.port(), QStringLiteral("caller"), kind))
        GTEST_SKIP() << "@roamhq/wrtc is not installed (scripts/setup installs it)";
    ASSERT_NO_FATAL_FAILURE(answerCall(peer));
    ASSERT_TRUE(hearsPeer(server, peer));
    EXPECT_EQ(peer.waitFor(QStringLiteral("tone"), 15000).value(QStringLiteral("hz")).toDouble(), 440) << peer.log().toStdString();
    if (kind == QLatin1String("video")) {
        EXPECT_FALSE(peer.waitFor(QStringLiteral("picture"), 15000).isEmpty()) << peer.log().toStdString();
        EXPECT_TRUE(waitUntil([&] { return callharness::callState().value(QStringLiteral("picture")).toBool(); }, 15000));
    }
}

TEST_P(CallInterop, WeCallLibwebrtcAndHearAndSeeIt)
{
    const QString kind = QString::fromLatin1(GetParam());
    WrtcPeer peer;
    if (!peer.start(server, coturn.port(), QStringLiteral("callee"), kind))
        GTEST_SKIP() << "@roamhq/wrtc is not installed (scripts/setup installs it)";
    BRMediaNotification::sharedInstance().startChatType(kind == QLatin1String("voice") ? 1 : 0, 0, QStringLiteral("10002"));
    ASSERT_FALSE(peer.waitFor(QStringLiteral("ringing"), 10000).isEmpty()) << peer.log().toStdString();
    ASSERT_TRUE(hearsPeer(server, peer));
    EXPECT_EQ(peer.waitFor(QStringLiteral("tone"), 15000).value(QStringLiteral("hz")).toDouble(), 440) << peer.log().toStdString();
    if (kind == QLatin1String("video")) {
        EXPECT_FALSE(peer.waitFor(QStringLiteral("picture"), 15000).isEmpty()) << peer.log().toStdString();
        EXPECT_TRUE(waitUntil([&] { return callharness::callState().value(QStringLiteral("picture")).toBool(); }, 15000));
    }
}

// The peer stalls (its whole process stopped, as on a starved machine) from the moment our
// answer reaches it, for longer than our side is given to hear its first audio: the call
// carries sound both ways once it runs again.
TEST_P(CallInterop, LibwebrtcStalledWhileWeAnswerHearsUsOnceItRuns)
{
    const QString kind = QString::fromLatin1(GetParam());
    WrtcPeer peer;
    if (!peer.start(server, coturn.port(), QStringLiteral("caller"), kind))
        GTEST_SKIP() << "@roamhq/wrtc is not installed (scripts/setup installs it)";
    ASSERT_NO_FATAL_FAILURE(answerCall(peer));
    ASSERT_TRUE(waitUntil([&] { return peer.has(QStringLiteral("got"), QStringLiteral("type"), 48); }, 15000)) << peer.log().toStdString();
    peer.freeze(true);
    QObject resumer;
    QTimer::singleShot(27000, &resumer, [&peer] { peer.freeze(false); });
    ASSERT_TRUE(hearsPeer(server, peer));
    EXPECT_EQ(peer.waitFor(QStringLiteral("tone"), 15000).value(QStringLiteral("hz")).toDouble(), 440) << peer.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, CallInterop, ::testing::Values("voice", "video"));
