/*
 * Makes the pieces of a call: streams, audio and video tracks, video sources and peer connections.
 * Constructing the factory initializes GStreamer first. The factory keeps no reference to what it
 * hands out, so streams, tracks and sources live by their shared pointers and a connection belongs
 * to the caller. Connection settings are read from the configuration anew for each connection.
 */
#include "platform/webrtc/RTCPeerConnectionFactory.h"

#include "platform/foundation/Config.h"
#include "platform/webrtc/CaptureDevice.h"
#include "platform/webrtc/RTCAudioTrack.h"
#include "platform/webrtc/RTCGst.h"
#include "platform/webrtc/RTCMediaStream.h"
#include "platform/webrtc/RTCVideoCapturer.h"
#include "platform/webrtc/RTCVideoSource.h"
#include "platform/webrtc/RTCVideoTrack.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

RTCPeerConnectionFactory::RTCPeerConnectionFactory()
{
    initializeSSL();
}

bool RTCPeerConnectionFactory::initializeSSL()
{
    return RTCGst::ensureInitialized();
}

std::shared_ptr<RTCMediaStream> RTCPeerConnectionFactory::mediaStreamWithLabel(const QString& label) const
{
    return std::make_shared<RTCMediaStream>(label);
}

std::shared_ptr<RTCAudioTrack> RTCPeerConnectionFactory::audioTrackWithID(const QString& trackId) const
{
    auto track = std::make_shared<RTCAudioTrack>(trackId);
    const auto microphones = CaptureDevice::devicesWithMediaType(CaptureDevice::MediaType::Audio);
    // A missing or failing microphone is only logged: the caller gets a track either way, so a
    // call can go on without local sound. Only the first device listed is tried.
    if (microphones.isEmpty())
        qWarning("webrtc: no microphone; the audio track %s carries no sound", qPrintable(trackId));
    else if (!track->startCapture(microphones.first().sourceDescription))
        qWarning("webrtc: the microphone %s does not capture", qPrintable(microphones.first().localizedName));
    return track;
}

std::shared_ptr<RTCVideoSource> RTCPeerConnectionFactory::videoSourceWithCapturer(const RTCVideoCapturer& capturer,
                                                                                  const RTCMediaConstraints& constraints) const
{
    Q_UNUSED(constraints);  // the source always delivers 640 x 480 at 15 frames a second
    return std::make_shared<RTCVideoSource>(capturer.sourceDescription());
}

std::shared_ptr<RTCVideoTrack> RTCPeerConnectionFactory::videoTrackWithID(const QString& trackId,
                                                                          const std::shared_ptr<RTCVideoSource>& source) const
{
    return std::make_shared<RTCVideoTrack>(trackId, source);
}

RTCPeerConnection::Settings RTCPeerConnectionFactory::settingsFromConfig()
{
    RTCPeerConnection::Settings settings;
    // An unset value yields no parts, and the empty list means every interface. Trimming allows
    // blanks after the commas.
    for (const QString& address : Config::value(QStringLiteral("webrtc/localAddresses")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        settings.localAddresses << address.trimmed();
    settings.relayOnly = Config::value(QStringLiteral("webrtc/iceTransportPolicy")).toString() == QLatin1String("relay");
    const QVariant playback = Config::value(QStringLiteral("webrtc/playback"));
    // Unset, empty and "auto" all lead to detection. Other text goes through toBool(), where
    // "false" and "0" are false and any other word, even "no", is true.
    if (playback.isValid() && !playback.toString().isEmpty() && playback.toString() != QLatin1String("auto")) {
        settings.playback = playback.toBool();
    } else {
        // A sound server or a sound card: play what the peer says.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // ALSA names playback devices like pcmC0D0p and capture devices with a final c, so the
        // pattern ignores a card that can only record. QDir::System is needed because device nodes
        // are not regular files.
        settings.playback = (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/pulse/native")))
                            || !QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*p")}, QDir::System).isEmpty();
    }
    // The floor also catches text that is not a number: toInt() gives 0, which becomes 1000 and
    // not the default of 10000.
    settings.relayGatherTimeoutMs = std::max(1000, Config::value(QStringLiteral("webrtc/relayGatherTimeoutMs"), 10000).toInt());
    settings.replyTimeoutMs = std::max(100, Config::value(QStringLiteral("webrtc/replyTimeoutMs"), 15000).toInt());
    return settings;
}

RTCPeerConnection* RTCPeerConnectionFactory::peerConnectionWithICEServers(const QList<RTCICEServer>& servers,
                                                                          const RTCMediaConstraints& constraints,
                                                                          RTCPeerConnectionDelegate* delegate) const
{
    // No QObject parent is passed, so the caller must delete the connection.
    auto* connection = new RTCPeerConnection(servers, constraints, delegate, settingsFromConfig());
    // Without a webrtcbin element the connection is unusable; callers must be ready for null.
    if (!connection->isValid()) {
        delete connection;
        return nullptr;
    }
    return connection;
}
