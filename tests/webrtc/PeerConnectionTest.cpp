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

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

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
    int descriptionsSet = 0;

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
        connect();
    }
    // Tracks that deliver nothing: no microphone, no camera.
    void buildSilent(bool video)
    {
        local = factory.mediaStreamWithLabel(QStringLiteral("ARDAMS"));
        local->addAudioTrack(std::make_shared<RTCAudioTrack>(QStringLiteral("ARDAMSa0")));
        if (video)
            local->addVideoTrack(std::make_shared<RTCVideoTrack>(QStringLiteral("ARDAMSv0"), nullptr));
        connect();
    }
    void connect()
    {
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
        ++descriptionsSet;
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

// Counts GStreamer's log messages that contain a text, each in its category, while it lives.
class LogWatch final {
public:
    struct Watched {
        const char* category;
        GstDebugLevel level;  // the level the category is logged at meanwhile
        const char* text;
    };
    explicit LogWatch(std::initializer_list<Watched> watched) : m_state(newState(watched))
    {
        gst_debug_remove_log_function(gst_debug_log_default);
        gst_debug_add_log_function(&LogWatch::log, m_state, nullptr);
        for (const Watched& w : m_state->watched)
            gst_debug_set_threshold_for_name(w.category, w.level);
    }
    ~LogWatch()
    {
        for (const Watched& w : m_state->watched)
            gst_debug_unset_threshold_for_name(w.category);
        gst_debug_remove_log_function(&LogWatch::log);
        gst_debug_add_log_function(gst_debug_log_default, nullptr, nullptr);
    }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;
    // Messages of the i-th watched text so far.
    [[nodiscard]] int count(size_t i) const { return m_state->counts[i].load(); }

private:
    struct State {
        std::vector<Watched> watched;
        std::unique_ptr<std::atomic<int>[]> counts;
    };
    // A streaming thread may still be inside the log function after it is removed (GStreamer
    // keeps the old list of functions for calls in flight): a watch's state lives until exit.
    static State* newState(std::initializer_list<Watched> watched)
    {
        static std::mutex mutex;
        static std::deque<State> states;
        const std::lock_guard lock(mutex);
        return &states.emplace_back(State{watched, std::make_unique<std::atomic<int>[]>(watched.size())});
    }
    static void log(GstDebugCategory* category, GstDebugLevel, const gchar*, const gchar*, gint, GObject*, GstDebugMessage* message,
                    gpointer data)
    {
        auto* state = static_cast<State*>(data);
        const gchar* name = gst_debug_category_get_name(category);
        const gchar* text = gst_debug_message_get(message);
        if (!name || !text)
            return;
        for (size_t i = 0; i < state->watched.size(); ++i)
            if (std::strcmp(name, state->watched[i].category) == 0 && std::strstr(text, state->watched[i].text))
                state->counts[i].fetch_add(1);
    }
    State* m_state;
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
    LogWatch lostStates({{"GST_STATES", GST_LEVEL_DEBUG, "lost state of PLAYING"}});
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
    EXPECT_EQ(lostStates.count(0), 0);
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

namespace {

// The SSRCs an SDP text announces for each of its media lines ("a=ssrc:" lines), in order.
QList<QSet<QString>> announcedSources(const QString& sdp)
{
    QList<QSet<QString>> lines;
    static const QRegularExpression ssrc(QStringLiteral("^a=ssrc:(\\d+) "));
    for (const QString& line : sdp.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("m=")))
            lines.append(QSet<QString>());
        else if (const auto match = ssrc.match(line); match.hasMatch() && !lines.isEmpty())
            lines.last().insert(match.captured(1));
    }
    return lines;
}

}  // namespace

// An offer or answer made before any track delivered media still names each sending media
// line's source: a peer that tells streams apart by the announced sources (libwebrtc does,
// for each msid) knows ours before the first packet.
TEST_F(PeerConnectionTest, OfferAndAnswerAnnounceTheirSourcesBeforeAnyMedia)
{
    a.buildSilent(true);
    b.buildSilent(true);
    a.pc->createOfferWithDelegate(&a, {{{QStringLiteral("OfferToReceiveAudio"), QStringLiteral("true")}}, {}});
    ASSERT_TRUE(waitUntil([&] { return a.descriptionsSet == 2 && b.descriptionsSet == 2; }, 15000)) << a.error.toStdString() << b.error.toStdString();
    const QString offer = b.pc->remoteDescription().sdp;
    const QString answer = a.pc->remoteDescription().sdp;
    const auto offered = announcedSources(offer);
    const auto answered = announcedSources(answer);
    ASSERT_EQ(offered.size(), 2) << offer.toStdString();
    ASSERT_EQ(answered.size(), 2) << answer.toStdString();
    for (int line = 0; line < 2; ++line) {
        EXPECT_EQ(offered[line].size(), 1) << "offer, media line " << line << "\n" << offer.toStdString();
        EXPECT_EQ(answered[line].size(), 1) << "answer, media line " << line << "\n" << answer.toStdString();
    }
    EXPECT_NE(offered[0], offered[1]);
    EXPECT_NE(answered[0], answered[1]);
}

// Once a connection's streams are linked, its RTP session knows the connection's latency for
// every packet it sends. Its sender reports then map RTP time to the time the media was sent,
// and the receiver can line up audio and video by them.
TEST_F(PeerConnectionTest, SentPacketsCarryTheConnectionsLatencyIntoSenderReports)
{
    LogWatch log({{"rtpsession", GST_LEVEL_DEBUG, "without knowing configured latency"},
                  {"rtpsession", GST_LEVEL_DEBUG, "got SR packet"},
                  {"rtpbin", GST_LEVEL_DEBUG, "invalidated sync data"}});
    a.build(440, QStringLiteral("smpte"), true);
    b.build(880, QStringLiteral("circular"), true);
    a.pc->createOfferWithDelegate(&a, {{{QStringLiteral("OfferToReceiveAudio"), QStringLiteral("true")}}, {}});
    // Each side has applied both descriptions: its streams are linked.
    ASSERT_TRUE(waitUntil([&] { return a.descriptionsSet == 2 && b.descriptionsSet == 2 && a.remote && b.remote; }, 15000))
        << a.error.toStdString() << b.error.toStdString();
    auto frames = [](Side& s) { return s.remote->audioTracks().first()->framesDelivered(); };
    ASSERT_TRUE(waitUntil([&] { return frames(a) > 0 && frames(b) > 0; }, 15000));
    const int unknownLatency = log.count(0);
    const int reports = log.count(1);
    // Another second of audio each way (about 47 buffers a second), and sender reports both ways.
    const qint64 aFrames = frames(a);
    const qint64 bFrames = frames(b);
    ASSERT_TRUE(waitUntil([&] { return frames(a) > aFrames + 50 && frames(b) > bFrames + 50 && log.count(1) >= reports + 4; }, 30000))
        << log.count(1) - reports << " sender reports";
    EXPECT_EQ(log.count(0) - unknownLatency, 0) << "packets sent without the connection's latency";
    EXPECT_EQ(log.count(2), 0) << "sender reports whose timing the receiver could not use";
}

namespace {

// Threads of webrtcbin's own ("webrtc:pc", "webrtc:ice": the element is named "webrtc").
int webrtcThreads()
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("webrtc:"))
            ++count;
    }
    return count;
}

// The UDP sockets this process holds (ICE agents' among them).
int udpSockets()
{
    QSet<QByteArray> udp;
    for (const char* table : {"/proc/self/net/udp", "/proc/self/net/udp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();  // the header
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() > 9)
                udp.insert(fields[9]);
        }
    }
    int count = 0;
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray path = QStringLiteral("/proc/self/fd/%1").arg(fd).toLocal8Bit();
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:[", 8) == 0
            && udp.contains(QByteArray(target + 8).chopped(1)))
            ++count;
    }
    return count;
}

}  // namespace

// Calls made and ended one after another leave nothing behind: each connection's own threads
// and its ICE agent's sockets go when it is closed.
TEST_F(PeerConnectionTest, ClosedConnectionsLeaveNoThreadsOrSockets)
{
    const int socketsBefore = udpSockets();
    for (int call = 0; call < 3; ++call) {
        Side x;
        Side y;
        x.other = &y;
        y.other = &x;
        x.build(440, QStringLiteral("smpte"), true);
        y.build(880, QStringLiteral("circular"), true);
        x.pc->createOfferWithDelegate(&x, {{{QStringLiteral("OfferToReceiveAudio"), QStringLiteral("true")}}, {}});
        ASSERT_TRUE(waitUntil([&] { return x.remote && y.remote; }, 15000)) << "call " << call;
        ASSERT_TRUE(waitUntil([&] {
            return x.remote->audioTracks().first()->framesDelivered() > 0 && y.remote->audioTracks().first()->framesDelivered() > 0;
        }, 15000)) << "call " << call;
        EXPECT_GT(webrtcThreads(), 0);
        EXPECT_GT(udpSockets(), socketsBefore);
        x.pc->close();
        y.pc.reset();  // closed on the way
        x.pc.reset();
    }
    EXPECT_TRUE(waitUntil([&] { return webrtcThreads() == 0 && udpSockets() == socketsBefore; }, 10000))
        << webrtcThreads() << " webrtcbin threads, " << udpSockets() - socketsBefore << " UDP sockets left";
}

namespace {

// Holds webrtcbin's own thread, which makes and applies descriptions, from the moment it runs
// a statistics request until opened: whatever is asked of the element meanwhile waits.
class HeldWebrtcbin final {
public:
    // The webrtcbin a connection made while this lived (caught as it added its TURN server).
    HeldWebrtcbin()
    {
        GstElementFactory* factory = gst_element_factory_find("webrtcbin");
        auto* loaded = GST_ELEMENT_FACTORY(gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)));
        const GType type = gst_element_factory_get_element_type(loaded);
        gpointer klass = g_type_class_ref(type);  // its signals exist once its class does
        m_signal = g_signal_lookup("add-turn-server", type);
        g_type_class_unref(klass);
        gst_object_unref(loaded);
        gst_object_unref(factory);
        m_hook = g_signal_add_emission_hook(m_signal, 0,
                                            +[](GSignalInvocationHint*, guint, const GValue* params, gpointer data) -> gboolean {
                                                auto* self = static_cast<HeldWebrtcbin*>(data);
                                                if (!self->m_element)
                                                    self->m_element = GST_ELEMENT(g_value_dup_object(&params[0]));
                                                return TRUE;
                                            },
                                            this, nullptr);
    }
    ~HeldWebrtcbin()
    {
        open();
        if (m_hook)
            g_signal_remove_emission_hook(m_signal, m_hook);
        if (m_element)
            gst_object_unref(m_element);
    }
    // Readies the element (its thread starts) and holds that thread; true once it is held.
    bool hold()
    {
        if (!m_element)
            return false;
        g_signal_remove_emission_hook(m_signal, m_hook);
        m_hook = 0;
        GstObject* pipeline = gst_object_get_parent(GST_OBJECT(m_element));
        gst_element_set_state(GST_ELEMENT(pipeline), GST_STATE_READY);
        gst_object_unref(pipeline);
        GstPromise* promise = gst_promise_new_with_change_func(
            +[](GstPromise*, gpointer data) {
                auto* self = static_cast<HeldWebrtcbin*>(data);
                std::unique_lock<std::mutex> lock(self->m_mutex);
                self->m_held = true;
                self->m_changed.notify_all();
                self->m_changed.wait(lock, [self] { return self->m_open; });
            },
            this, nullptr);
        g_signal_emit_by_name(m_element, "get-stats", nullptr, promise);
        gst_promise_unref(promise);
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_held; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    guint m_signal = 0;
    gulong m_hook = 0;
    GstElement* m_element = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_open = false;
};

}  // namespace

// A description webrtcbin does not make in the allowed time is reported to the delegate as
// failed, once: a call waiting for it would otherwise never hear of it. The answer that comes
// once webrtcbin runs again is dropped.
TEST_F(PeerConnectionTest, DescriptionWebrtcbinDoesNotMakeInTimeIsReportedAsFailed)
{
    Config::setOverride(QStringLiteral("webrtc/replyTimeoutMs"), 200);
    struct Waiting final : RTCSessionDescriptionDelegate {
        QStringList errors;
        int created = 0;
        void didCreateSessionDescription(RTCPeerConnection&, const RTCSessionDescription& sdp, const QString& error) override
        {
            if (error.isEmpty() && !sdp.isNull())
                ++created;
            else
                errors << error;
        }
    } waiting;
    RTCPeerConnectionFactory factory;
    auto local = factory.mediaStreamWithLabel(QStringLiteral("ARDAMS"));
    local->addAudioTrack(std::make_shared<RTCAudioTrack>(QStringLiteral("ARDAMSa0")));
    HeldWebrtcbin webrtcbin;
    std::unique_ptr<RTCPeerConnection> pc(factory.peerConnectionWithICEServers(
        {{QStringLiteral("turn:127.0.0.1:9"), QStringLiteral("user"), QStringLiteral("secret")}}, {}, nullptr));
    ASSERT_TRUE(pc);
    pc->addStream(local);
    ASSERT_TRUE(webrtcbin.hold());
    pc->createOfferWithDelegate(&waiting, {{{QStringLiteral("OfferToReceiveAudio"), QStringLiteral("true")}}, {}});
    ASSERT_TRUE(waitUntil([&] { return !waiting.errors.isEmpty(); }, 10000)) << "no failure reported";
    EXPECT_EQ(waiting.errors, QStringList{QStringLiteral("webrtcbin gave no offer in 200 ms")});
    EXPECT_EQ(pc->trace().waiting, 0);
    EXPECT_EQ(pc->trace().failed, 1);

    webrtcbin.open();
    ASSERT_TRUE(waitUntil([&] { return pc->trace().late == 1; }, 10000)) << "webrtcbin never answered";
    EXPECT_EQ(waiting.created, 0);
    EXPECT_EQ(waiting.errors.size(), 1);
    EXPECT_EQ(pc->trace().offersCreated, 0);
}
