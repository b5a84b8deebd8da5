#include "CallHarness.h"

#include "MediaProbe.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "calls/BRAudioChatView.h"
#include "calls/BRMediaNotification.h"
#include "calls/BRVideoChatHelper.h"
#include "calls/BRVideoChatView.h"
#include "messaging/TOMessageModel.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/webrtc/RTCAudioTrack.h"
#include "platform/webrtc/RTCMediaStream.h"
#include "platform/webrtc/RTCPeerConnection.h"
#include "platform/webrtc/RTCVideoTrack.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QStandardPaths>
#include <QTcpServer>
#include <QUdpSocket>

using testsupport::waitUntil;

namespace callharness {

void configureMedia(int toneHz, const QString& pattern, int turnPort, bool relayOnly)
{
    Config::setOverride(QStringLiteral("webrtc/testSources"), true);
    Config::setOverride(QStringLiteral("webrtc/toneHz"), toneHz);
    Config::setOverride(QStringLiteral("webrtc/frontPattern"), pattern);
    Config::setOverride(QStringLiteral("webrtc/localAddresses"), QStringLiteral("127.0.0.1"));
    Config::setOverride(QStringLiteral("webrtc/playback"), false);
    Config::setOverride(QStringLiteral("webrtc/relayAddress"), QStringLiteral("127.0.0.1"));
    Config::setOverride(QStringLiteral("webrtc/relayPort"), turnPort);
    Config::setOverride(QStringLiteral("webrtc/iceTransportPolicy"), relayOnly ? QStringLiteral("relay") : QStringLiteral("all"));
}

bool signIn(const QString& mobile)
{
    bool done = false;
    int result = 0;
    TOAboutLoginManager::loginWithMobile(mobile, QStringLiteral("demo1234"), [&](int r, const QVariant&) {
        result = r;
        done = true;
    });
    return waitUntil([&] { return done; }, 15000) && result == 1;
}

bool connectSocket()
{
    auto& socket = TOSocketManager::sharedInstance();
    socket.setAckTimeoutMs(5000);
    socket.connect();
    return waitUntil([&] { return socket.isConnect(); }, 10000);
}

QVariantMap callState()
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    BRCallWindow* window = dispatcher.audioChatView() ? static_cast<BRCallWindow*>(dispatcher.audioChatView())
                                                      : static_cast<BRCallWindow*>(dispatcher.videoChatView());
    QVariantMap state;
    state.insert(QStringLiteral("busy"), Values::string(UserDefaults::standard().objectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"))));
    state.insert(QStringLiteral("window"), !window ? QString() : dispatcher.audioChatView() ? QStringLiteral("voice") : QStringLiteral("video"));
    if (window) {
        state.insert(QStringLiteral("shown"), window->isVisible() && !window->isDismissed());
        state.insert(QStringLiteral("answer"), window->isAnswer());
        state.insert(QStringLiteral("ringing"), window->connectBtn() && !window->connectBtn()->isHidden());
        state.insert(QStringLiteral("peer"), window->toUserID());
    }
    auto& helper = BRVideoChatHelper::sharedInstance();
    if (RTCPeerConnection* pc = helper.peerConnection()) {
        state.insert(QStringLiteral("ice"), int(pc->iceConnectionState()));
        if (!pc->remoteStreams().isEmpty()) {
            const auto remote = pc->remoteStreams().first();
            if (!remote->audioTracks().isEmpty()) {
                const auto samples = remote->audioTracks().first()->recentSamples(9600);
                state.insert(QStringLiteral("tone"), testsupport::dominantTone(samples, {440, 660, 880}));
                state.insert(QStringLiteral("audioFrames"), remote->audioTracks().first()->framesDelivered());
                state.insert(QStringLiteral("audioFirstMs"), remote->audioTracks().first()->firstFrameMs());
            }
            if (!remote->videoTracks().isEmpty()) {
                const auto track = remote->videoTracks().first();
                state.insert(QStringLiteral("videoFrames"), track->framesShown());
                state.insert(QStringLiteral("picture"), testsupport::hasPicture(track->lastFrame()));
                state.insert(QStringLiteral("videoFirstMs"), track->firstFrameMs());
            }
        }
    }
    return state;
}

QStringList records(const QString& peerId)
{
    QStringList out;
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("100000") + peerId);
    for (const auto& row : rows) {
        const qint64 type = row->messageType.toLongLong();
        if (type < 42 || type > 45)
            continue;
        out << QStringLiteral("%1 %2 %3").arg(row->messageType, row->content, row->fromId == peerId ? QStringLiteral("peer") : QStringLiteral("own"));
    }
    // The store lists the newest first; records are compared as a set.
    out.sort();
    return out;
}

bool tapConnect()
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    BRCallWindow* window = dispatcher.audioChatView() ? static_cast<BRCallWindow*>(dispatcher.audioChatView())
                                                      : static_cast<BRCallWindow*>(dispatcher.videoChatView());
    if (!window || window->isDismissed() || window->connectBtn()->isHidden())
        return false;
    window->connectBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
    return true;
}

bool tapDisconnect()
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    BRCallWindow* window = dispatcher.audioChatView() ? static_cast<BRCallWindow*>(dispatcher.audioChatView())
                                                      : static_cast<BRCallWindow*>(dispatcher.videoChatView());
    if (!window || window->isDismissed())
        return false;
    window->disConnectBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
    return true;
}

Coturn::~Coturn()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }
}

bool Coturn::start(const QString& user, const QString& password)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("turnserver"));
    if (program.isEmpty())
        return false;
    // A free UDP port of 127.0.0.1 (the TCP port beside it is not used: no TCP relay).
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0))
        return false;
    m_port = probe.localPort();
    probe.close();
    const int relayBase = 40000 + (m_port % 20000);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, {QStringLiteral("-n"), QStringLiteral("--listening-ip=127.0.0.1"), QStringLiteral("--relay-ip=127.0.0.1"),
                              QStringLiteral("--listening-port=%1").arg(m_port), QStringLiteral("--min-port=%1").arg(relayBase),
                              QStringLiteral("--max-port=%1").arg(relayBase + 200), QStringLiteral("--allow-loopback-peers"),
                              QStringLiteral("--lt-cred-mech"), QStringLiteral("--user=%1:%2").arg(user, password),
                              QStringLiteral("--realm=tavrendo"), QStringLiteral("--no-tls"), QStringLiteral("--no-dtls"),
                              QStringLiteral("--no-cli"), QStringLiteral("--no-tcp-relay"), QStringLiteral("--log-file=stdout"),
                              QStringLiteral("--simple-log"),
                              QStringLiteral("--pidfile=%1/turnserver.pid").arg(testsupport::sandboxHome()),
                              QStringLiteral("--userdb=%1/turndb").arg(testsupport::sandboxHome())});
    if (!m_process.waitForStarted(5000))
        return false;
    return waitUntil([&] { return m_process.state() == QProcess::NotRunning || log().contains(QLatin1String("Total General servers")); }, 8000)
           && m_process.state() == QProcess::Running;
}

QString Coturn::log() const
{
    m_log += const_cast<QProcess&>(m_process).readAll();
    return QString::fromUtf8(m_log);
}

}  // namespace callharness
