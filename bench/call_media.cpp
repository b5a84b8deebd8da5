// WebRTC calls over 127.0.0.1 inside this process: two peer connections with test sources
// (tone and test pattern) connect through webrtcbin and libnice, signalling handed across
// directly. Reports the time from the accept (the caller starting its offer) to the first
// decoded remote audio and video frames on both sides (median of several calls, target
// under 1 s), and for a call of TAVRENDO_BENCH_CALL_SECONDS (default 60) the CPU time and
// the added memory (both sides together; one client is about half; target under 15 % of a
// core and 60 MB a client). During that call each side shows, as the call screen does, the
// peer's picture over a phone-sized view and its own preview in a small mirrored one.
// TAVRENDO_BENCH_CALLS sets the number of calls set up (default 7); TAVRENDO_BENCH_SMALL=1 sets
// up 2 and holds the call for 3 s.
#include "BenchSize.h"
#include "TestSupport.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/webrtc/RTCAudioTrack.h"
#include "platform/webrtc/RTCEAGLVideoView.h"
#include "platform/webrtc/RTCMediaStream.h"
#include "platform/webrtc/RTCPeerConnection.h"
#include "platform/webrtc/RTCPeerConnectionDelegate.h"
#include "platform/webrtc/RTCPeerConnectionFactory.h"
#include "platform/webrtc/RTCVideoCapturer.h"
#include "platform/webrtc/RTCVideoSource.h"
#include "platform/webrtc/RTCVideoTrack.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using testsupport::waitUntil;

namespace {

struct Side final : RTCPeerConnectionDelegate, RTCSessionDescriptionDelegate {
    RTCPeerConnectionFactory factory;
    std::unique_ptr<RTCPeerConnection> pc;
    std::shared_ptr<RTCMediaStream> local;
    std::shared_ptr<RTCMediaStream> remote;
    Side* other = nullptr;

    void build()
    {
        local = factory.mediaStreamWithLabel(QStringLiteral("ARDAMS"));
        local->addAudioTrack(factory.audioTrackWithID(QStringLiteral("ARDAMSa0")));
        auto capturer = RTCVideoCapturer::capturerWithDeviceName(QStringLiteral("Test Camera Front"));
        local->addVideoTrack(factory.videoTrackWithID(QStringLiteral("ARDAMSv0"), factory.videoSourceWithCapturer(capturer, {})));
        pc.reset(factory.peerConnectionWithICEServers({}, {}, this));
        pc->addStream(local);
    }
    void didCreateSessionDescription(RTCPeerConnection& c, const RTCSessionDescription& sdp, const QString&) override
    {
        c.setLocalDescriptionWithDelegate(this, sdp);
    }
    void didSetSessionDescriptionWithError(RTCPeerConnection& c, const QString&) override
    {
        if (c.signalingState() == RTCSignalingState::HaveRemoteOffer)
            c.createAnswerWithDelegate(this, {});
        else if (c.signalingState() == RTCSignalingState::HaveLocalOffer
                 || (c.signalingState() == RTCSignalingState::Stable && c.localDescription().type == QLatin1String("answer")))
            other->pc->setRemoteDescriptionWithDelegate(other, c.localDescription());
    }
    void gotICECandidate(RTCPeerConnection&, const RTCICECandidate& candidate) override { other->pc->addICECandidate(candidate); }
    void addedStream(RTCPeerConnection&, const std::shared_ptr<RTCMediaStream>& stream) override { remote = stream; }

    // The call screen's two views: the peer full-size, the preview small and mirrored.
    std::unique_ptr<RTCEAGLVideoView> remoteView;
    std::unique_ptr<RTCEAGLVideoView> localView;
    void showVideo()
    {
        remoteView = std::make_unique<RTCEAGLVideoView>();
        remoteView->resize(int(Screen::kWidth), int(Screen::kHeight));
        localView = std::make_unique<RTCEAGLVideoView>();
        localView->setMirrored(true);
        localView->resize(90, 120);
        remoteView->show();
        localView->show();
        remote->videoTracks().first()->addRenderer(remoteView.get());
        local->videoTracks().first()->addRenderer(localView.get());
    }
    void hideVideo()
    {
        remote->videoTracks().first()->removeRenderer(remoteView.get());
        local->videoTracks().first()->removeRenderer(localView.get());
        remoteView.reset();
        localView.reset();
    }

    [[nodiscard]] qint64 firstAudio() const { return remote && !remote->audioTracks().isEmpty() ? remote->audioTracks().first()->firstFrameMs() : 0; }
    [[nodiscard]] qint64 firstVideo() const { return remote && !remote->videoTracks().isEmpty() ? remote->videoTracks().first()->firstFrameMs() : 0; }
};

struct Call {
    Side caller;
    Side callee;
    qint64 acceptedAt = 0;
    bool connect()
    {
        caller.other = &callee;
        callee.other = &caller;
        caller.build();
        callee.build();
        acceptedAt = QDateTime::currentMSecsSinceEpoch();
        caller.pc->createOfferWithDelegate(&caller, {{{QStringLiteral("OfferToReceiveAudio"), QStringLiteral("true")}}, {}});
        return waitUntil([&] { return caller.firstAudio() && caller.firstVideo() && callee.firstAudio() && callee.firstVideo(); }, 15000);
    }
    [[nodiscard]] qint64 setupMs() const
    {
        return std::max({caller.firstAudio(), caller.firstVideo(), callee.firstAudio(), callee.firstVideo()}) - acceptedAt;
    }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double rssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

struct Results {
    double medianSetupMs = 0;
    double maxSetupMs = 0;
    double cpuPercent = 0;
    double rssAddedMb = 0;
    int seconds = 0;
} g_results;

void CallSetup(benchmark::State& state)
{
    std::vector<double> times;
    for (auto _ : state) {
        const int calls = BenchSize::pick(7, 2, "TAVRENDO_BENCH_CALLS");
        for (int i = 0; i < calls; ++i) {
            Call call;
            if (!call.connect()) {
                state.SkipWithError("the call did not connect");
                return;
            }
            times.push_back(double(call.setupMs()));
            call.caller.pc->close();
            call.callee.pc->close();
            testsupport::pump(100);
        }
        std::sort(times.begin(), times.end());
        g_results.medianSetupMs = times[times.size() / 2];
        g_results.maxSetupMs = times.back();
        state.SetIterationTime(g_results.medianSetupMs / 1000.0);
    }
    state.counters["median_ms"] = g_results.medianSetupMs;
}

void CallLoad(benchmark::State& state)
{
    const int seconds = BenchSize::pick(60, 3, "TAVRENDO_BENCH_CALL_SECONDS");
    for (auto _ : state) {
        const double rssBefore = rssMb();
        Call call;
        if (!call.connect()) {
            state.SkipWithError("the call did not connect");
            return;
        }
        call.caller.showVideo();
        call.callee.showVideo();
        testsupport::pump(2000);
        // The measured minute runs a plain event loop, as the app does (the harness's pump
        // polls every millisecond, which is not the client's cost).
        const double cpuStart = cpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = cpuSeconds() - cpuStart;
        g_results.cpuPercent = 100.0 * cpu / seconds;
        g_results.rssAddedMb = rssMb() - rssBefore;
        g_results.seconds = seconds;
        state.SetIterationTime(seconds);
        state.counters["frames_drawn_remote"] = double(call.caller.remoteView->framesRendered());
        call.caller.hideVideo();
        call.callee.hideVideo();
        call.caller.pc->close();
        call.callee.pc->close();
    }
    state.counters["cpu_percent_both"] = g_results.cpuPercent;
    state.counters["rss_added_mb_both"] = g_results.rssAddedMb;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    Sandbox::setHome(home.path());
    Config::setOverride(QStringLiteral("webrtc/testSources"), true);
    Config::setOverride(QStringLiteral("webrtc/localAddresses"), QStringLiteral("127.0.0.1"));
    Config::setOverride(QStringLiteral("webrtc/playback"), false);
    if (!RTCPeerConnectionFactory::initializeSSL()) {
        std::printf("no WebRTC here\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("CallSetup", CallSetup)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CallLoad", CallLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-58s %10.0f ms (max %.0f ms)\n", "accept to first remote audio and video, median", g_results.medianSetupMs,
                g_results.maxSetupMs);
    std::printf("%-58s %10.1f %% of a core (%.1f %% a side)\n", "audio+video call, CPU, both sides", g_results.cpuPercent,
                g_results.cpuPercent / 2);
    std::printf("%-58s %10.1f MB (%.1f MB a side)\n", "audio+video call, added RSS, both sides", g_results.rssAddedMb,
                g_results.rssAddedMb / 2);
    return 0;
}
