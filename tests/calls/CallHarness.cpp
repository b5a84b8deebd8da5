/*
 * Drives one side of a call inside the test process and reads back how far it got. A test that
 * needs a relay starts Coturn first, because configureMedia takes its port, then signs in and
 * connects the socket. After that the tap functions press the buttons of the open window, and
 * callState is polled until the wanted value appears. The functions reach the call through the
 * application's shared instances, so settings and connections outlive a single test. Coturn owns
 * the relay process and counts it as started once a STUN request is answered.
 */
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

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUdpSocket>

using testsupport::waitUntil;

namespace callharness {

// Call this before the call's connection is made. The overrides come first and the ICE server list
// is reset last, so that the next list is built from the new relay port.
void configureMedia(int toneHz, const QString& pattern, int turnPort, bool relayOnly)
{
    Config::setOverride(QStringLiteral("webrtc/testSources"), true);
    Config::setOverride(QStringLiteral("webrtc/toneHz"), toneHz);
    Config::setOverride(QStringLiteral("webrtc/frontPattern"), pattern);
    Config::setOverride(QStringLiteral("webrtc/localAddresses"), QStringLiteral("127.0.0.1"));
    Config::setOverride(QStringLiteral("webrtc/playback"), false);
    Config::setOverride(QStringLiteral("webrtc/relayAddress"), QStringLiteral("127.0.0.1"));
    Config::setOverride(QStringLiteral("webrtc/relayPort"), turnPort);
    // With "relay" ICE may use TURN candidates alone, so media has to pass through coturn; "all"
    // also admits direct loopback pairs.
    Config::setOverride(QStringLiteral("webrtc/iceTransportPolicy"), relayOnly ? QStringLiteral("relay") : QStringLiteral("all"));
    // Each test's relay listens on a port of its own; the app builds its list once per process.
    BRVideoChatHelper::sharedInstance().resetICEServersForTesting();
}

// Blocks until the login callback has run, at most 15 s. The callback writes to this function's
// locals by reference, and result 1 means success.
bool signIn(const QString& mobile)
{
    bool done = false;
    int result = 0;
    TOAboutLoginManager::loginWithMobile(mobile, QStringLiteral("demo1234"), [&](int r, const QVariant&) {
        result = r;
        done = true;
    });
    // On a time-out the wait is false and the result is not looked at.
    return waitUntil([&] { return done; }, 15000) && result == 1;
}

bool connectSocket()
{
    auto& socket = TOSocketManager::sharedInstance();
    // Set before connecting, so that the limit is in place when the first message goes out.
    socket.setAckTimeoutMs(5000);
    socket.connect();
    return waitUntil([&] { return socket.isConnect(); }, 10000);
}

// Takes a snapshot that can be polled at any stage of a call. A key is absent while its source
// does not exist, and a missing key reads as false, 0 or an empty string through QVariant, so
// callers need no check of their own.
QVariantMap callState()
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    // The casts give both branches one type, which the conditional operator needs. If both windows
    // exist, the voice window is the one reported.
    BRCallWindow* window = dispatcher.audioChatView() ? static_cast<BRCallWindow*>(dispatcher.audioChatView())
                                                      : static_cast<BRCallWindow*>(dispatcher.videoChatView());
    QVariantMap state;
    state.insert(QStringLiteral("busy"), Values::string(UserDefaults::standard().objectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"))));
    state.insert(QStringLiteral("window"), !window ? QString() : dispatcher.audioChatView() ? QStringLiteral("voice") : QStringLiteral("video"));
    if (window) {
        state.insert(QStringLiteral("shown"), window->isVisible() && !window->isDismissed());
        state.insert(QStringLiteral("answer"), window->isAnswer());
        // isHidden tests the button's own flag, not whether its window is on screen, so a window
        // that is covered or not yet shown can still count as ringing.
        state.insert(QStringLiteral("ringing"), window->connectBtn() && !window->connectBtn()->isHidden());
        state.insert(QStringLiteral("peer"), window->toUserID());
    }
    auto& helper = BRVideoChatHelper::sharedInstance();
    // Messages 47, 48, 49 of this call: sent/acknowledged by the server/received from the peer.
    const auto& counts = helper.signalCounts();
    // Index 0 stands for message 47, 1 for 48 and 2 for 49. One offer sent and acknowledged with
    // one answer received reads "47:1/1/0 48:0/0/1", if 47 carries the offer here.
    QStringList exchanged;
    for (int i = 0; i < 3; ++i)
        exchanged << QStringLiteral("%1:%2/%3/%4").arg(47 + i).arg(counts.sent[i]).arg(counts.acknowledged[i]).arg(counts.received[i]);
    state.insert(QStringLiteral("signals"), exchanged.join(QLatin1Char(' ')) + QStringLiteral(" ignored:%1").arg(counts.ignored));
    if (RTCPeerConnection* pc = helper.peerConnection()) {
        state.insert(QStringLiteral("ice"), int(pc->iceConnectionState()));
        // Signalling state, descriptions held, and what webrtcbin made of the ones asked for.
        const auto& trace = pc->trace();
        // Indexed by the numeric value of the signalling state, so the order must follow the enum,
        // and a new state needs an entry here.
        static const char* const signaling[] = {"stable", "have-local-offer", "have-local-pranswer", "have-remote-offer",
                                                "have-remote-pranswer", "closed"};
        state.insert(QStringLiteral("signaling"), QLatin1String(signaling[int(pc->signalingState())]));
        // The two-string arg call fills %1 and %2 in one pass; each later arg then takes the
        // lowest number left. A "-" marks a description that is not set, as in "local offer remote
        // -; created 1 offers 0 answers, ...".
        state.insert(QStringLiteral("descriptions"),
                     QStringLiteral("local %1 remote %2; created %3 offers %4 answers, set %5 local %6 remote, %7 failed, %8 waiting")
                         .arg(pc->localDescription().type.isEmpty() ? QStringLiteral("-") : pc->localDescription().type,
                              pc->remoteDescription().type.isEmpty() ? QStringLiteral("-") : pc->remoteDescription().type)
                         .arg(trace.offersCreated).arg(trace.answersCreated).arg(trace.localSet).arg(trace.remoteSet)
                         .arg(trace.failed).arg(trace.waiting));
        state.insert(QStringLiteral("candidates"), QStringLiteral("%1 gathered, %2 added").arg(pc->localCandidateCount()).arg(trace.remoteCandidates));
        // Reads the first remote stream and the first track of each kind; further ones do not show
        // in the state.
        if (!pc->remoteStreams().isEmpty()) {
            const auto remote = pc->remoteStreams().first();
            if (!remote->audioTracks().isEmpty()) {
                const auto samples = remote->audioTracks().first()->recentSamples(9600);
                // The interop tests send 440 Hz from this side and wait for 660 Hz, so hearing our
                // own tone can be told from hearing the peer's.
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

// Both results end in a newline, so a failure message can append further text directly.
QString mediaReport()
{
    RTCPeerConnection* pc = BRVideoChatHelper::sharedInstance().peerConnection();
    return pc ? QStringLiteral("media: %1\n").arg(pc->mediaReport(3000)) : QStringLiteral("media: no connection\n");
}

QStringList records(const QString& peerId)
{
    QStringList out;
    // The history key is the peer's id behind a fixed prefix: peer 10002 is looked up as
    // 10000010002.
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("100000") + peerId);
    for (const auto& row : rows) {
        const qint64 type = row->messageType.toLongLong();
        // Keeps call records, types 42 to 45. A type that is not a number converts to 0 and is
        // skipped too.
        if (type < 42 || type > 45)
            continue;
        out << QStringLiteral("%1 %2 %3").arg(row->messageType, row->content, row->fromId == peerId ? QStringLiteral("peer") : QStringLiteral("own"));
    }
    // The store lists the newest first; records are compared as a set.
    out.sort();
    return out;
}

// Sends the button's action directly instead of a mouse event, so it works wherever the window
// lies. True means that the action was sent, not that the call is connected.
bool tapConnect()
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    BRCallWindow* window = dispatcher.audioChatView() ? static_cast<BRCallWindow*>(dispatcher.audioChatView())
                                                      : static_cast<BRCallWindow*>(dispatcher.videoChatView());
    // A hidden answer button means that there is nothing to answer, as on the calling side or
    // after an earlier tap.
    if (!window || window->isDismissed() || window->connectBtn()->isHidden())
        return false;
    window->connectBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
    return true;
}

// Returns false without acting when no call is open, so a tear-down may call it after the call has
// already ended.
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
    // Asks the process to end and gives it 3 s before it is killed, so that no relay keeps its
    // ports into the next test.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }
}

namespace {

// True when a STUN Binding request to 127.0.0.1:port is answered within timeoutMs. Each try
// goes out from a socket of its own: coturn never answers a client whose first packet reached
// it while it was still starting, so the socket of such a try is dropped, not asked again.
bool stunAnswers(quint16 port, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QUdpSocket socket;
        // Port 0 lets the kernel choose, which gives each try a different client address in
        // coturn's eyes.
        if (!socket.bind(QHostAddress::LocalHost, 0))
            return false;
        // A STUN header is 20 bytes. The zero fill already supplies the high byte of the type and
        // the length of 0.
        QByteArray request(20, '\0');
        request[1] = 0x01;  // Binding request, no attributes
        const quint32 cookie = 0x2112A442;
        // The cookie goes out in network byte order: shifts of 24, 16, 8 and 0 give 21 12 A4 42.
        for (int i = 0; i < 4; ++i)
            request[4 + i] = char(cookie >> (24 - 8 * i));
        // Bytes 8 to 19 are the transaction id, random so that a reply can be matched to this very
        // request.
        for (int i = 8; i < 20; ++i)
            request[i] = char(QRandomGenerator::global()->bounded(256));
        socket.writeDatagram(request, QHostAddress::LocalHost, port);
        QElapsedTimer attempt;
        attempt.start();
        // Listens for 100 ms in slices of 20 ms. A datagram that does not match leaves the try
        // running. The outer limit is tested between tries, so the whole may overrun timeoutMs by
        // about one try.
        while (attempt.elapsed() < 100) {
            if (socket.waitForReadyRead(20)) {
                while (socket.hasPendingDatagrams()) {
                    const QByteArray reply = socket.receiveDatagram().data();
                    // 01 01 is the Binding success type. The size is checked first because the
                    // indexing and the id comparison need a full header.
                    if (reply.size() >= 20 && reply[0] == 0x01 && reply[1] == 0x01 && reply.mid(8, 12) == request.mid(8, 12))
                        return true;
                }
            }
        }
    }
    return false;
}

// The first port of a block of count ports where the kernel hands out none of its own (above
// its ephemeral range), chosen by key so that coturns of other processes seldom share one.
int relayBlock(int key, int count)
{
    // Example with count 200 and a first port of 61000: 4535 / 200 gives 22 blocks, key 40123
    // falls on block 17, and the result is 64400.
    const int first = testsupport::firstPortAboveEphemeralRange(count);
    // The division drops an incomplete last block, and the minimum of 1 keeps the modulo from
    // dividing by zero.
    const int blocks = std::max(1, (65535 - first) / count);
    return first + (key % blocks) * count;
}

}  // namespace

// True once the port answers and our own process is still running. Both are needed: if another
// program took the port, it might answer while our coturn has already exited.
bool Coturn::start(const QString& user, const QString& password)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("turnserver"));
    if (program.isEmpty())
        return false;
    // A port the kernel just found free may be taken again before coturn binds it: then coturn
    // does not answer, and it is started again on another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A QProcess cannot be started while it still runs, so the previous attempt has to be gone
        // first.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
        m_log.clear();
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::LocalHost, 0))
            return false;
        m_port = probe.localPort();
        // The probe must release the port before coturn can bind it.
        probe.close();
        // Relay ports (TCP is not relayed): coturn skips one in use, but with none of its
        // range free it retries one busy port until the allocation fails.
        const int relayBase = relayBlock(m_port, 200);
        // log() reads standard output alone, so error output has to be merged into it.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // The relay range is inclusive: 200 ports from 64400 end at 64599. Loopback peers have to
        // be allowed because both ends live on 127.0.0.1. The pid file and user database go to the
        // test's sandbox.
        m_process.start(program, {QStringLiteral("-n"), QStringLiteral("--listening-ip=127.0.0.1"), QStringLiteral("--relay-ip=127.0.0.1"),
                                  QStringLiteral("--listening-port=%1").arg(m_port), QStringLiteral("--min-port=%1").arg(relayBase),
                                  QStringLiteral("--max-port=%1").arg(relayBase + 199), QStringLiteral("--allow-loopback-peers"),
                                  QStringLiteral("--lt-cred-mech"), QStringLiteral("--user=%1:%2").arg(user, password),
                                  QStringLiteral("--realm=tavrendo"), QStringLiteral("--no-tls"), QStringLiteral("--no-dtls"),
                                  QStringLiteral("--no-cli"), QStringLiteral("--no-tcp-relay"), QStringLiteral("--log-file=stdout"),
                                  QStringLiteral("--simple-log"),
                                  QStringLiteral("--pidfile=%1/turnserver.pid").arg(testsupport::sandboxHome()),
                                  QStringLiteral("--userdb=%1/turndb").arg(testsupport::sandboxHome())});
        if (!m_process.waitForStarted(5000))
            return false;
        // Ready when it answers, not when it logs that it is: its listeners serve a moment later.
        if (stunAnswers(quint16(m_port), 15000) && m_process.state() == QProcess::Running)
            return true;
    }
    // After three failed attempts port() reports 0.
    m_port = 0;
    return false;
}

QString Coturn::log() const
{
    // Reading drains the process's buffer, so the bytes are collected in m_log and repeated calls
    // return the whole text. Decoding starts from all the bytes, which keeps a character split
    // between two reads intact.
    m_log += const_cast<QProcess&>(m_process).readAll();
    return QString::fromUtf8(m_log);
}

}  // namespace callharness
