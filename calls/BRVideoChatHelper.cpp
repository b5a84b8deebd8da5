/*
 * Runs one call at a time, from naming the peer to tearing the media down. A caller goes through
 * beginCall, config and createOffers; a callee stops after beginCall and goes on when
 * receiveMessage reads an offer and runs config itself. From there the session callbacks drive the
 * exchange: a created description is set locally, and a successful set decides by signalling state
 * and m_role what send puts out. The factory, local stream and peer connection are built in that
 * order and shared with the mute and camera methods. exitRoom releases them and stops observing,
 * so the next call must pass through beginCall again.
 */
#include "calls/BRVideoChatHelper.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "calls/CallSignalling.h"
#include "messaging/TOChatMessageManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/media/AudioSession.h"
#include "platform/webrtc/CaptureDevice.h"
#include "platform/webrtc/RTCAudioTrack.h"
#include "platform/webrtc/RTCMediaStream.h"
#include "platform/webrtc/RTCPeerConnection.h"
#include "platform/webrtc/RTCPeerConnectionFactory.h"
#include "platform/webrtc/RTCVideoCapturer.h"
#include "platform/webrtc/RTCVideoSource.h"
#include "platform/webrtc/RTCVideoTrack.h"
#include "app/StringExtension.h"

#include <QDebug>

namespace {

const QString kOfferNotification = QStringLiteral("NOTIFICATION_ACQUIRE_OFFER_MESSAGE");
constexpr int kFront = 1;
constexpr int kBack = 2;

QString relayAddress()
{
    return Config::value(QStringLiteral("webrtc/relayAddress"), QStringLiteral("127.0.0.1")).toString();
}

int relayPort()
{
    return Config::value(QStringLiteral("webrtc/relayPort"), 3478).toInt();
}

}  // namespace

BRVideoChatHelper& BRVideoChatHelper::sharedInstance()
{
    static BRVideoChatHelper* helper = new BRVideoChatHelper;
    return *helper;
}

BRVideoChatHelper::BRVideoChatHelper() : m_chatMessageManager(std::make_unique<TOChatMessageManager>())
{
    m_myId = StringExtension::acquireUserId();
}

// Defined here, where the types behind the unique_ptr members are complete; the header only
// forward-declares them, and deleting through them there would not compile.
BRVideoChatHelper::~BRVideoChatHelper() = default;

void BRVideoChatHelper::setDelegate(BRVideoChatHelperDelegate* delegate, QObject* delegateObject)
{
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

BRVideoChatHelperDelegate* BRVideoChatHelper::delegate() const
{
    // The raw interface pointer cannot tell when its object dies, so the QPointer beside it
    // decides. Passing a null object to setDelegate therefore switches the delegate off, whatever
    // the first argument is.
    return m_delegateObject ? m_delegate : nullptr;
}

void BRVideoChatHelper::observeOffers()
{
    // Each call start comes through here; the flag keeps it to one registration, so one message is
    // not handled twice. exitRoom clears it together with the observer.
    if (m_observing)
        return;
    m_observing = true;
    NotificationCenter::defaultCenter().addObserver(this, kOfferNotification,
                                                    [this](const Notification& note) { receiveMessage(note.object.toMap()); });
}

void BRVideoChatHelper::startAudio(const QString& userId)
{
    // The mode and peer must be set before config, which reads m_cellType to decide on a camera
    // track, and before createOffers, whose constraints depend on it too.
    beginCall(userId, 1);
    config();
    createOffers();
}

void BRVideoChatHelper::startVideo(const QString& userId)
{
    beginCall(userId, 0);
    config();
    createOffers();
}

void BRVideoChatHelper::receiveAudio(const QString& userId)
{
    // No connection is made yet: the callee's media is set up when the peer's offer reaches
    // receiveMessage. The observer registered by beginCall must be in place by then.
    beginCall(userId, 1);
}

void BRVideoChatHelper::receiveVideo(const QString& userId)
{
    beginCall(userId, 0);
}

void BRVideoChatHelper::beginCall(const QString& userId, int cellType)
{
    observeOffers();
    m_connectionId = userId;
    m_cellType = cellType;
    m_signals = {};
    // The number marks which call a sent message belongs to, so that late acknowledgements are not
    // counted for the next one. It changes together with the zeroed counters.
    ++m_callNumber;
}

void BRVideoChatHelper::showLocalVideo()
{
    localVideoCallConfig();
}

void BRVideoChatHelper::localVideoCallConfig()
{
    // A preview is always video, so the mode is forced to 0 before createLocalStream looks at it.
    // The stream is rebuilt on each call, and config later takes it over.
    m_cellType = 0;
    if (!m_factory) {
        RTCPeerConnectionFactory::initializeSSL();
        m_factory = std::make_unique<RTCPeerConnectionFactory>();
    }
    createLocalStream();
}

void BRVideoChatHelper::config()
{
    if (!m_factory) {
        RTCPeerConnectionFactory::initializeSSL();
        m_factory = std::make_unique<RTCPeerConnectionFactory>();
    }
    // A stream made by showLocalVideo, or by an earlier offer in the same call, is kept, so the
    // camera is not opened again. The connection, in contrast, is replaced on each pass.
    if (!m_localStream)
        createLocalStream();
    createPeerConnections();
    addStreams();
}

void BRVideoChatHelper::createLocalStream()
{
    // Needs m_factory to be set. The audio track goes in first and stays in whatever happens to
    // the camera: with access refused or no camera present, the stream carries sound only and the
    // delegate gets a null stream for the local picture.
    m_localStream = m_factory->mediaStreamWithLabel(QStringLiteral("ARDAMS"));
    m_localStream->addAudioTrack(m_factory->audioTrackWithID(QStringLiteral("ARDAMSa0")));
    // An audio call, mode 1, ends here with the speaker on; neither the camera permission nor the
    // device list is looked at.
    if (m_cellType != 0) {
        enableSpeaker();
        return;
    }
    const auto status = CaptureDevice::authorizationStatusForMediaType(CaptureDevice::MediaType::Video);
    const bool refused = status == CaptureDevice::AuthorizationStatus::Restricted || status == CaptureDevice::AuthorizationStatus::Denied;
    if (refused) {
        TOShowLoding::sharedInstance().showMessage(AppLocalizedString(QStringLiteral("相机访问受限")));
        if (auto* d = delegate())
            d->videoChatHelperSetLocalStreamUserId(*this, nullptr, m_myId);
    } else if (CaptureDevice::devicesWithMediaType(CaptureDevice::MediaType::Video).isEmpty()) {
        TOShowLoding::sharedInstance().showMessage(AppLocalizedString(QStringLiteral("该设备不能打开摄像头")));
        if (auto* d = delegate())
            d->videoChatHelperSetLocalStreamUserId(*this, nullptr, m_myId);
    } else {
        // A camera may be listed and still give no track, for example when none faces front. The
        // stream is then handed over without video.
        if (auto track = createLocalVideoTrack())
            m_localStream->addVideoTrack(track);
        if (auto* d = delegate())
            d->videoChatHelperSetLocalStreamUserId(*this, m_localStream, m_myId);
    }
    enableSpeaker();
}

std::shared_ptr<RTCVideoTrack> BRVideoChatHelper::videoTrackFor(int position)
{
    // Every position other than kBack means the front camera.
    const auto wanted = position == kBack ? CaptureDevice::Position::Back : CaptureDevice::Position::Front;
    QString name;
    // The first device on the wanted side wins. With a back camera listed before two front ones,
    // kFront skips the first entry and takes the second. No match leaves the name empty, and the
    // result is null.
    for (const auto& device : CaptureDevice::devicesWithMediaType(CaptureDevice::MediaType::Video))
        if (device.position == wanted) {
            name = device.localizedName;
            break;
        }
    if (name.isEmpty() || !m_factory)
        return nullptr;
    const RTCVideoCapturer capturer = RTCVideoCapturer::capturerWithDeviceName(name);
    if (capturer.isNull())
        return nullptr;
    auto source = m_factory->videoSourceWithCapturer(capturer, defaultMediaStreamConstraints());
    return m_factory->videoTrackWithID(QStringLiteral("ARDAMSv0"), source);
}

std::shared_ptr<RTCVideoTrack> BRVideoChatHelper::createLocalVideoTrack()
{
    return videoTrackFor(kFront);
}

std::shared_ptr<RTCVideoTrack> BRVideoChatHelper::createLocalVideoTrackBackCamera()
{
    return videoTrackFor(kBack);
}

void BRVideoChatHelper::createPeerConnections()
{
    createPeerConnection();
}

void BRVideoChatHelper::createPeerConnection()
{
    if (!m_factory)
        m_factory = std::make_unique<RTCPeerConnectionFactory>();
    const QList<RTCICEServer> servers = ICEServers();
    // The old connection is closed before its successor exists, so a repeated offer in one call
    // never leaves two connections open.
    closePeerConnection();
    m_peerConnection.reset(m_factory->peerConnectionWithICEServers(servers, peerConnectionConstraints(), this));
    if (!m_peerConnection)
        qWarning("calls: no peer connection can be made here");
}

void BRVideoChatHelper::addStreams()
{
    // config has already made the stream, so the usual path only tells the delegate about it,
    // which can be a second time after createLocalStream. Adding it to the connection has to
    // precede createOffers or the answer, as a description covers the streams present when it is
    // created.
    if (m_localStream) {
        if (auto* d = delegate())
            d->videoChatHelperSetLocalStreamUserId(*this, m_localStream, m_myId);
    } else {
        createLocalStream();
    }
    if (m_peerConnection && m_localStream)
        m_peerConnection->addStream(m_localStream);
}

void BRVideoChatHelper::createOffers()
{
    // Role 0 is the offering side; didSetSessionDescriptionWithError reads it later to choose
    // between messages 47 and 48. Without a connection no offer is made.
    m_role = 0;
    if (m_peerConnection)
        m_peerConnection->createOfferWithDelegate(this, offerOranswerConstraint());
}

void BRVideoChatHelper::closePeerConnection()
{
    if (!m_peerConnection)
        return;
    // Ownership is given up before close(), so anything that reacts to the closing already finds
    // m_peerConnection null, and the failure checks in the session callbacks no longer match the
    // old connection.
    RTCPeerConnection* old = m_peerConnection.release();
    old->close();
    // It may be reporting to us right now: let it go once that has returned.
    old->deleteLater();
}

void BRVideoChatHelper::exitRoom()
{
    m_localStream.reset();
    if (m_peerConnection)
        closePeerConnection();
    {
        QPointer<QObject> owner = m_delegateObject;
        BRVideoChatHelperDelegate* d = m_delegate;
        const QString peer = m_connectionId;
        // The delegate is told from a later turn of the main queue. Delegate, owner and peer are
        // copied now, so a new delegate or call set meanwhile does not redirect the report; a
        // destroyed owner turns null and cancels it.
        Dispatch::asyncMain([this, owner, d, peer] {
            if (owner && d)
                d->videoChatHelperCloseWithUserId(*this, peer);
        });
    }
    // Tracks parked by muting belong to this call. Once they are dropped, an unmute in the next
    // call does nothing until something has been muted there.
    m_defaultAudioTrack.reset();
    m_defaultVideoTrack.reset();
    m_factory.reset();
    if (m_observing) {
        NotificationCenter::defaultCenter().removeObserver(this, kOfferNotification);
        m_observing = false;
    }
}

void BRVideoChatHelper::enableSpeaker()
{
    // The flag changes at once, the audio route only when the main queue gets to it, so
    // isSpeakerEnabled can run ahead of the real output.
    Dispatch::asyncMain([] { AudioSession::sharedInstance().overrideOutputAudioPort(AudioSession::PortOverride::Speaker); });
    m_isSpeakerEnabled = true;
}

void BRVideoChatHelper::disableSpeaker()
{
    Dispatch::asyncMain([] { AudioSession::sharedInstance().overrideOutputAudioPort(AudioSession::PortOverride::None); });
    m_isSpeakerEnabled = false;
}

void BRVideoChatHelper::readdLocalStream()
{
    // Callers must have checked that there is a connection with at least one local stream; nothing
    // is checked here. The copied shared pointer keeps the stream alive between removal and
    // adding, which makes the connection take up its changed tracks.
    const auto stream = m_peerConnection->localStreams().first();
    m_peerConnection->removeStream(stream);
    m_peerConnection->addStream(stream);
}

void BRVideoChatHelper::muteAudioIn()
{
    if (!m_peerConnection || m_peerConnection->localStreams().isEmpty())
        return;
    const auto stream = m_peerConnection->localStreams().first();
    if (stream->audioTracks().isEmpty())
        return;
    // The track is parked so that unmuteAudioIn can put the same one back. A second mute finds no
    // audio track and returns above, which leaves the parked track untouched.
    m_defaultAudioTrack = stream->audioTracks().first();
    stream->removeAudioTrack(m_defaultAudioTrack);
    readdLocalStream();
}

void BRVideoChatHelper::unmuteAudioIn()
{
    if (!m_peerConnection || m_peerConnection->localStreams().isEmpty() || !m_defaultAudioTrack)
        return;
    m_peerConnection->localStreams().first()->addAudioTrack(m_defaultAudioTrack);
    readdLocalStream();
    // Putting the audio back is followed by a fresh request for the speaker, but only if it was
    // on; a user who chose the earpiece keeps it.
    if (m_isSpeakerEnabled)
        enableSpeaker();
}

void BRVideoChatHelper::muteVideoIn()
{
    if (!m_peerConnection || m_peerConnection->localStreams().isEmpty())
        return;
    const auto stream = m_peerConnection->localStreams().first();
    if (stream->videoTracks().isEmpty())
        return;
    // Same parking as for audio, in a separate member, so sound and picture can be muted and
    // restored independently.
    m_defaultVideoTrack = stream->videoTracks().first();
    stream->removeVideoTrack(m_defaultVideoTrack);
    readdLocalStream();
}

void BRVideoChatHelper::unmuteVideoIn()
{
    if (!m_peerConnection || m_peerConnection->localStreams().isEmpty() || !m_defaultVideoTrack)
        return;
    m_peerConnection->localStreams().first()->addVideoTrack(m_defaultVideoTrack);
    readdLocalStream();
}

void BRVideoChatHelper::swapCameraToFront()
{
    if (!m_peerConnection || m_peerConnection->localStreams().isEmpty())
        return;
    const auto stream = m_peerConnection->localStreams().first();
    // The current camera's track leaves before the new one is created, so the stream never holds
    // two. If no front camera gives a track, the stream goes on without video and is still added
    // again.
    if (!stream->videoTracks().isEmpty())
        stream->removeVideoTrack(stream->videoTracks().first());
    if (auto track = createLocalVideoTrack()) {
        stream->addVideoTrack(track);
        if (auto* d = delegate())
            d->videoChatHelperSetLocalStreamUserId(*this, stream, m_connectionId);
    }
    readdLocalStream();
}

void BRVideoChatHelper::swapCameraToBack()
{
    if (!m_peerConnection || m_peerConnection->localStreams().isEmpty())
        return;
    const auto stream = m_peerConnection->localStreams().first();
    // Mirrors swapCameraToFront with the back camera, including the case where no track can be
    // made.
    if (!stream->videoTracks().isEmpty())
        stream->removeVideoTrack(stream->videoTracks().first());
    if (auto track = createLocalVideoTrackBackCamera()) {
        stream->addVideoTrack(track);
        if (auto* d = delegate())
            d->videoChatHelperSetLocalStreamUserId(*this, stream, m_connectionId);
    }
    readdLocalStream();
}

// Before the first call m_connectionId is empty and everything is turned away. Later, messages are
// compared with the peer named last, and the ones turned away change nothing but the ignored
// counter.
void BRVideoChatHelper::receiveMessage(const QVariantMap& message)
{
    // Only the peer of this call negotiates it.
    if (m_connectionId.isEmpty() || Values::string(message.value(QStringLiteral("fromId"))) != m_connectionId) {
        ++m_signals.ignored;
        qInfo("calls: signalling from %s ignored (not the peer of the call)",
              qPrintable(Values::string(message.value(QStringLiteral("fromId")))));
        return;
    }
    const qint64 type = Values::integer(message.value(QStringLiteral("messageType")));
    // Counted before the content is read, so an unreadable answer (48) still raises received[1],
    // although it then ends as Kind::None. The range check keeps the index within 0 to 2.
    if (type >= 47 && type <= 49)
        ++m_signals.received[type - 47];
    const CallSignalling::Signal incoming =
        CallSignalling::read(type, dictionaryWithJsonString(Values::string(message.value(QStringLiteral("content")))));
    switch (incoming.kind) {
    case CallSignalling::Signal::Kind::None:
        return;
    case CallSignalling::Signal::Kind::Answer:
        if (m_peerConnection)
            m_peerConnection->setRemoteDescriptionWithDelegate(this, incoming.description);
        m_role = 0;
        return;
    case CallSignalling::Signal::Kind::Offer:
        // An offer builds a fresh connection with the local stream in it, and only then is the
        // remote description set. The answer created from that description can so include the
        // local media.
        config();
        if (m_peerConnection)
            m_peerConnection->setRemoteDescriptionWithDelegate(this, incoming.description);
        // Setting the role after the call is early enough: the connection reports its result
        // through the main queue, so didSetSessionDescriptionWithError runs only after this method
        // has returned.
        m_role = 1;
        return;
    case CallSignalling::Signal::Kind::Candidate:
        // A candidate needs the connection that the offer or config creates; one that comes
        // earlier is dropped, not stored.
        if (m_peerConnection)
            m_peerConnection->addICECandidate(incoming.candidate);
        return;
    }
}

void BRVideoChatHelper::send(qint64 type, const QVariantMap& content)
{
    const QString json = QString::fromUtf8(Values::toJson(content, true));
    // Type 47 gives slot 0, 48 slot 1 and 49 slot 2. The slot indexes three-element arrays
    // unchecked, so type must be one of these.
    const int slot = int(type - 47);
    ++m_signals.sent[slot];
    // The acknowledgement may arrive when the next call has already zeroed the counters. An offer
    // sent in call 3 and confirmed during call 4 fails the comparison and is not counted.
    const quint64 call = m_callNumber;
    (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(type, json, m_connectionId, [this, call, slot](int status) {
        if (status == 1 && call == m_callNumber)
            ++m_signals.acknowledged[slot];
    });
}

void BRVideoChatHelper::didCreateSessionDescription(RTCPeerConnection& peerConnection, const RTCSessionDescription& sdp,
                                                    const QString& error)
{
    // A null description counts as a failure even without an error text. Only the current
    // connection may end the call; a late failure from a replaced one is just logged.
    if (!error.isEmpty() || sdp.isNull()) {
        qWarning("calls: no session description: %s", qPrintable(error));
        if (&peerConnection == m_peerConnection.get())
            connectionFailed();
        return;
    }
    // Nothing is sent yet: the description goes to the peer once setting it locally has succeeded
    // and the next callback runs.
    peerConnection.setLocalDescriptionWithDelegate(this, sdp);
}

void BRVideoChatHelper::didSetSessionDescriptionWithError(RTCPeerConnection& peerConnection, const QString& error)
{
    if (!error.isEmpty()) {
        // Without this description the call can carry nothing: it ends as a failed connection.
        qWarning("calls: session description refused: %s", qPrintable(error));
        if (&peerConnection == m_peerConnection.get())
            connectionFailed();
        return;
    }
    // Local and remote descriptions both report here, so the state tells which step ended. Caller:
    // its own offer gives HaveLocalOffer and sends 47; the peer's answer then gives Stable with
    // role 0 and sends nothing. Callee: the offer gives HaveRemoteOffer and creates an answer;
    // setting that gives Stable with role 1 and sends 48.
    const RTCSignalingState state = peerConnection.signalingState();
    if (state == RTCSignalingState::HaveRemoteOffer) {
        peerConnection.createAnswerWithDelegate(this, offerOranswerConstraint());
    } else if (state == RTCSignalingState::HaveLocalOffer) {
        const QString sdp = peerConnection.localDescription().sdp;
        if (m_role == 0)
            send(47, {{QStringLiteral("type"), QStringLiteral("offer")}, {QStringLiteral("sdp"), sdp}});
        else
            send(48, {{QStringLiteral("type"), QStringLiteral("answer")}, {QStringLiteral("sdp"), sdp}});
    } else if (state == RTCSignalingState::Stable && m_role == 1) {
        // Stable after our own answer was set (a remote answer also leaves it stable, with role 0).
        send(48, {{QStringLiteral("type"), QStringLiteral("answer")},
                  {QStringLiteral("sdp"), peerConnection.localDescription().sdp}});
    }
}

void BRVideoChatHelper::addedStream(RTCPeerConnection&, const std::shared_ptr<RTCMediaStream>& stream)
{
    if (auto* d = delegate())
        d->videoChatHelperAddRemoteStreamUserId(*this, stream, m_connectionId);
}

void BRVideoChatHelper::gotICECandidate(RTCPeerConnection&, const RTCICECandidate& candidate)
{
    // The line index travels as text, so index 0 is sent as "0"; the cast to long matches %ld on
    // every platform.
    send(49, {{QStringLiteral("sdpMLineIndex"), QString::asprintf("%ld", long(candidate.sdpMLineIndex))},
              {QStringLiteral("sdpMid"), candidate.sdpMid},
              {QStringLiteral("candidate"), candidate.sdp}});
}

void BRVideoChatHelper::iceConnectionChanged(RTCPeerConnection&, RTCICEConnectionState state)
{
    iceConnectionChanged(state);
}

void BRVideoChatHelper::iceConnectionChanged(RTCICEConnectionState state)
{
    // A disconnected ICE link can recover by itself, so it only brings a toast; Failed is what
    // ends the call.
    if (state == RTCICEConnectionState::Disconnected) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("网络质量差...")));
    } else if (state == RTCICEConnectionState::Failed) {
        connectionFailed();
    }
}

void BRVideoChatHelper::connectionFailed()
{
    TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("连接失败...")));
    // Owner and delegate are taken at the moment of failure. If the window is gone when the 3000
    // ms are over, the QPointer is null and no close is sent.
    QPointer<QObject> owner = m_delegateObject;
    BRVideoChatHelperDelegate* d = m_delegate;
    Dispatch::after(3000, [this, owner, d] {
        if (owner && d)
            d->closeWithVideoChatHelper(*this);
    });
}

QList<RTCICEServer> BRVideoChatHelper::ICEServers()
{
    // Settings are read only while the list is empty, so later changes have no effect until it is
    // cleared. STUN and TURN share one host and port: host h with port 3478 gives "stun:h:3478"
    // and "turn:h:3478".
    if (m_ICEServers.isEmpty()) {
        const QString address = QStringLiteral("%1:%2").arg(relayAddress()).arg(relayPort());
        m_ICEServers = {defaultSTUNServer(), defaultTURNServer(QStringLiteral("turn:") + address)};
    }
    return m_ICEServers;
}

void BRVideoChatHelper::resetICEServersForTesting()
{
    m_ICEServers.clear();
}

RTCICEServer BRVideoChatHelper::defaultSTUNServer()
{
    return {QStringLiteral("stun:%1:%2").arg(relayAddress()).arg(relayPort()), {}, {}};
}

RTCICEServer BRVideoChatHelper::defaultTURNServer(const QString& uri)
{
    return {uri, Config::value(QStringLiteral("webrtc/turnUser"), QStringLiteral("rotm4816")).toString(),
            Config::value(QStringLiteral("webrtc/turnPassword"), QStringLiteral("870492")).toString()};
}

RTCMediaConstraints BRVideoChatHelper::peerConnectionConstraints()
{
    return {{}, {{QStringLiteral("DtlsSrtpKeyAgreement"), QStringLiteral("true")}}};
}

RTCMediaConstraints BRVideoChatHelper::offerOranswerConstraint() const
{
    RTCMediaConstraints constraints;
    constraints.mandatory << RTCPair(QStringLiteral("OfferToReceiveAudio"), QStringLiteral("true"));
    // Video is asked for in mode 0 only. Offers and answers both use this, so an audio call does
    // not request a picture in either direction.
    if (m_cellType == 0)
        constraints.mandatory << RTCPair(QStringLiteral("OfferToReceiveVideo"), QStringLiteral("true"));
    return constraints;
}

RTCMediaConstraints BRVideoChatHelper::localVideoConstraints()
{
    // Equal upper and lower frame rates pin it to 15. A size of 640x480 lies within the limits,
    // while 320x240 falls short of the minimum width of 352.
    return {{{QStringLiteral("maxWidth"), QStringLiteral("640")}, {QStringLiteral("minWidth"), QStringLiteral("352")},
             {QStringLiteral("maxHeight"), QStringLiteral("480")}, {QStringLiteral("minHeight"), QStringLiteral("228")},
             {QStringLiteral("maxFrameRate"), QStringLiteral("15")}, {QStringLiteral("minFrameRate"), QStringLiteral("15")}},
            {}};
}

RTCMediaConstraints BRVideoChatHelper::defaultMediaStreamConstraints()
{
    return {};
}

RTCMediaConstraints BRVideoChatHelper::defaultAnswerConstraints() const
{
    return offerOranswerConstraint();
}

std::shared_ptr<RTCMediaStream> BRVideoChatHelper::createLocalMediaStream()
{
    // A factory made here is kept in m_factory, so a call started afterwards uses it and exitRoom
    // releases it.
    if (!m_factory) {
        RTCPeerConnectionFactory::initializeSSL();
        m_factory = std::make_unique<RTCPeerConnectionFactory>();
    }
    auto stream = m_factory->mediaStreamWithLabel(QStringLiteral("ARDAMS"));
    if (!stream)
        return nullptr;
    if (m_cellType == 0)
        if (auto track = createLocalVideoTrack())
            stream->addVideoTrack(track);
    stream->addAudioTrack(m_factory->audioTrackWithID(QStringLiteral("ARDAMSa0")));
    return stream;
}

QVariantMap BRVideoChatHelper::dictionaryWithJsonString(const QString& json)
{
    return CallSignalling::body(json);
}
