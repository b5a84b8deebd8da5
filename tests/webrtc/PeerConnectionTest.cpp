// Two peer connections of this process call each other over 127.0.0.1: offer, answer and
// candidates handed across directly, test tones and test patterns both ways.
#include "MediaProbe.h"
#include "TestSupport.h"

#include "platform/foundation/Config.h"
#include "platform/webrtc/RTCAudioTrack.h"
#include "platform/webrtc/RTCEAGLVideoView.h"
#include "platform/webrtc/RTCMediaStream.h"
#include "platform/webrtc/RTCPeerConnection.h"
#include "platform/webrtc/RTCPeerConnectionDelegate.h"
#include "platform/webrtc/RTCPeerConnectionFactory.h"
#include "platform/webrtc/RTCVideoCapturer.h"
#include "platform/webrtc/RTCVideoSource.h"
#include "platform/webrtc/RTCVideoTrack.h"

#include <QTimer>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using testsupport::waitUntil;

namespace {

// One side: its connection, its local stream and what it received.
struct Side final : RTCPeerConnectionDelegate, RTCSessionDescriptionDelegate {
    RTCPeerConnectionFactory factory;
    std::unique_ptr<RTCPeerConnection> pc;
    std::shared_ptr<RTCMediaStream> local;
    std::shared_ptr<RTCMediaStream> remote;
    Side* other = nullptr;
    QList<RTCICECandidate> candidates;
    RTCICEConnectionState ice = RTCICEConnectionState::New;
    QString error;
    int holdOfferMs = 0;  // how long the offer takes to reach the other side

    void build(int toneHz, const QString& pattern, bool video)
    {
        Config::setOverride(QStringLiteral("webrtc/toneHz"), toneHz);
        Config::setOverride(QStringLiteral("webrtc/frontPattern"), pattern);
        local = factory.mediaStreamWithLabel(QStringLiteral("ARDAMS"));
        local->addAudioTrack(factory.audioTrackWithID(QStringLiteral("ARDAMSa0")));
        if (video) {
            auto capturer = RTCVideoCapturer::capturerWithDeviceName(QStringLiteral("Test Camera Front"));
            auto source = factory.videoSourceWithCapturer(capturer, {});
            local->addVideoTrack(factory.videoTrackWithID(QStringLiteral("ARDAMSv0"), source));
        }
        QList<RTCICEServer> servers;
        pc.reset(factory.peerConnectionWithICEServers(servers, {}, this));
        ASSERT_TRUE(pc);
        pc->addStream(local);
    }

    void didCreateSessionDescription(RTCPeerConnection& c, const RTCSessionDescription& sdp, const QString& e) override
    {
        if (!e.isEmpty())
            error = e;
        else
            c.setLocalDescriptionWithDelegate(this, sdp);
    }
    void didSetSessionDescriptionWithError(RTCPeerConnection& c, const QString& e) override
    {
        if (!e.isEmpty()) {
            error = e;
            return;
        }
        if (c.signalingState() == RTCSignalingState::HaveRemoteOffer)
            c.createAnswerWithDelegate(this, {});
        else if (c.signalingState() == RTCSignalingState::HaveLocalOffer)
            QTimer::singleShot(holdOfferMs, other->pc.get(),
                               [this, offer = c.localDescription()] { other->pc->setRemoteDescriptionWithDelegate(other, offer); });
        else if (c.signalingState() == RTCSignalingState::Stable && c.localDescription().type == QLatin1String("answer"))
            other->pc->setRemoteDescriptionWithDelegate(other, c.localDescription());
    }
    void gotICECandidate(RTCPeerConnection&, const RTCICECandidate& candidate) override
    {
        candidates << candidate;
        other->pc->addICECandidate(candidate);
    }
    void addedStream(RTCPeerConnection&, const std::shared_ptr<RTCMediaStream>& stream) override { remote = stream; }
    void iceConnectionChanged(RTCPeerConnection&, RTCICEConnectionState state) override { ice = state; }
};

// Counts GStreamer's reports of a playing pipeline falling back to paused (a sink added to it
// waiting for its first buffer), while it lives.
class LostStateWatch final {
public:
    LostStateWatch()
    {
        gst_debug_remove_log_function(gst_debug_log_default);
        gst_debug_add_log_function(&LostStateWatch::log, this, nullptr);
        gst_debug_set_threshold_for_name("GST_STATES", GST_LEVEL_DEBUG);
    }
    ~LostStateWatch()
    {
        gst_debug_unset_threshold_for_name("GST_STATES");
        gst_debug_remove_log_function(&LostStateWatch::log);
        gst_debug_add_log_function(gst_debug_log_default, nullptr, nullptr);
    }
    LostStateWatch(const LostStateWatch&) = delete;
    LostStateWatch& operator=(const LostStateWatch&) = delete;
    [[nodiscard]] int count() const { return m_count.load(); }

private:
    static void log(GstDebugCategory*, GstDebugLevel, const gchar*, const gchar*, gint, GObject*, GstDebugMessage* message,
                    gpointer data)
    {
        const gchar* text = gst_debug_message_get(message);
        if (text && g_str_has_prefix(text, "lost state of PLAYING"))
            static_cast<LostStateWatch*>(data)->m_count.fetch_add(1);
    }
    std::atomic<int> m_count{0};
};

class PeerConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!RTCPeerConnectionFactory::initializeSSL())
            GTEST_SKIP() << "no WebRTC here";
        Config::setOverride(QStringLiteral("webrtc/testSources"), true);
        Config::setOverride(QStringLiteral("webrtc/localAddresses"), QStringLiteral("127.0.0.1"));
        Config::setOverride(QStringLiteral("webrtc/playback"), false);
        a.other = &b;
        b.other = &a;
    }
    void TearDown() override { Config::clearOverrides(); }

    Side a;
    Side b;
};

}  // namespace

TEST_F(PeerConnectionTest, ToneAndPatternFlowBothWaysOverLoopback)
{
    // The receive branches join the playing connections without pausing them: paused, a
    // connection holds every stream until the slowest branch has its first buffer.
    LostStateWatch lostStates;
    a.build(440, QStringLiteral("smpte"), true);
    b.build(880, QStringLiteral("circular"), true);
    a.pc->createOfferWithDelegate(&a, {{{QStringLiteral("OfferToReceiveAudio"), QStringLiteral("true")}}, {}});
    ASSERT_TRUE(waitUntil([&] { return a.remote && b.remote; }, 15000)) << a.error.toStdString() << b.error.toStdString();
    ASSERT_EQ(a.remote->audioTracks().size(), 1);
    ASSERT_EQ(a.remote->videoTracks().size(), 1);
    ASSERT_EQ(b.remote->videoTracks().size(), 1);
    EXPECT_FALSE(a.candidates.isEmpty());
    for (const auto& c : a.candidates + b.candidates)
        EXPECT_TRUE(c.sdp.contains(QLatin1String("127.0.0.1"))) << c.sdp.toStdString();

    auto heard = [](Side& s) { return s.remote->audioTracks().first()->recentSamples(9600); };
    ASSERT_TRUE(waitUntil([&] {
        return testsupport::dominantTone(heard(a), {440, 880}) == 880 && testsupport::dominantTone(heard(b), {440, 880}) == 440;
    }, 15000)) << "a hears " << testsupport::dominantTone(heard(a), {440, 880}) << ", b hears "
               << testsupport::dominantTone(heard(b), {440, 880});

    RTCEAGLVideoView view;
    view.resize(320, 240);
    a.remote->videoTracks().first()->addRenderer(&view);
    ASSERT_TRUE(waitUntil([&] {
        return testsupport::hasPicture(a.remote->videoTracks().first()->lastFrame())
               && testsupport::hasPicture(b.remote->videoTracks().first()->lastFrame()) && view.framesRendered() > 3;
    }, 15000));
    EXPECT_EQ(view.videoSize(), QSize(640, 480));
    EXPECT_EQ(lostStates.count(), 0);
    EXPECT_TRUE(a.ice == RTCICEConnectionState::Connected || a.ice == RTCICEConnectionState::Completed);
    a.remote->videoTracks().first()->removeRenderer(&view);

    // A removed track stops sending; put back, it flows again.
    auto tone = a.local->audioTracks().first();
    a.local->removeAudioTrack(tone);
    const qint64 before = b.remote->audioTracks().first()->framesDelivered();
    testsupport::pump(600);
    a.local->addAudioTrack(tone);
    ASSERT_TRUE(waitUntil([&] { return b.remote->audioTracks().first()->framesDelivered() > before + 20; }, 5000));

    a.pc->close();
    b.pc->close();
    EXPECT_EQ(a.pc->signalingState(), RTCSignalingState::Closed);
}

TEST_F(PeerConnectionTest, VoiceOnlyOfferCarriesNoVideo)
{
    a.build(440, QStringLiteral("smpte"), false);
    b.build(880, QStringLiteral("circular"), false);
    a.pc->createOfferWithDelegate(&a, {{{QStringLiteral("OfferToReceiveAudio"), QStringLiteral("true")}}, {}});
    ASSERT_TRUE(waitUntil([&] { return a.remote && b.remote; }, 15000));
    EXPECT_FALSE(a.pc->localDescription().sdp.contains(QLatin1String("m=video")));
    EXPECT_TRUE(b.remote->videoTracks().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return testsupport::dominantTone(b.remote->audioTracks().first()->recentSamples(9600), {440, 880}) == 440; },
                          15000));
}

TEST(RTCPeerConnectionPayload, FindsCodecNumbersByKind)
{
    const QString sdp = QStringLiteral("v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111 103\r\na=rtpmap:111 opus/48000/2\r\n"
                                       "m=video 9 UDP/TLS/RTP/SAVPF 96 98\r\na=rtpmap:96 VP8/90000\r\na=rtpmap:98 VP9/90000\r\n");
    EXPECT_EQ(RTCPeerConnection::payloadType(sdp, QStringLiteral("audio"), QStringLiteral("OPUS")), 111);
    EXPECT_EQ(RTCPeerConnection::payloadType(sdp, QStringLiteral("video"), QStringLiteral("VP8")), 96);
    EXPECT_EQ(RTCPeerConnection::payloadType(sdp, QStringLiteral("video"), QStringLiteral("opus")), -1);
    EXPECT_EQ(RTCPeerConnection::payloadType(QString(), QStringLiteral("audio"), QStringLiteral("opus")), -1);
}

// The offer reaches the answerer seconds after it was made. Meanwhile the offerer's first
// audio buffer waits at its connection's input, and goes out once the answer came, seconds
// older than the audio behind it: the answerer's jitter buffer sees its stream start with a
// jump. Both sides still hear each other, with and without video.
class PeerConnectionLateAnswer : public PeerConnectionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PeerConnectionLateAnswer, BothSidesHearEachOther)
{
    const bool video = GetParam();
    a.build(440, QStringLiteral("smpte"), video);
    b.build(880, QStringLiteral("circular"), video);
    a.holdOfferMs = 5000;
    a.pc->createOfferWithDelegate(&a, {{{QStringLiteral("OfferToReceiveAudio"), QStringLiteral("true")}}, {}});
    ASSERT_TRUE(waitUntil([&] { return a.remote && b.remote; }, a.holdOfferMs + 15000)) << a.error.toStdString() << b.error.toStdString();
    auto heard = [](Side& s) { return s.remote->audioTracks().first()->recentSamples(9600); };
    EXPECT_TRUE(waitUntil([&] {
        return testsupport::dominantTone(heard(a), {440, 880}) == 880 && testsupport::dominantTone(heard(b), {440, 880}) == 440;
    }, 15000)) << "a hears " << testsupport::dominantTone(heard(a), {440, 880}) << " (" << a.remote->audioTracks().first()->framesDelivered()
               << " frames), b hears " << testsupport::dominantTone(heard(b), {440, 880}) << " ("
               << b.remote->audioTracks().first()->framesDelivered() << " frames)";
}

INSTANTIATE_TEST_SUITE_P(Media, PeerConnectionLateAnswer, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "AudioAndVideo" : "VoiceOnly"; });
