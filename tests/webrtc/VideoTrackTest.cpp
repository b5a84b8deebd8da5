// A local video track of the test pattern: frames reach the main thread without being turned
// into pictures until a renderer or lastFrame() asks, and the picture has the pattern's colours.
#include "TestSupport.h"

#include "platform/foundation/Config.h"
#include "platform/webrtc/RTCEAGLVideoView.h"
#include "platform/webrtc/RTCPeerConnectionFactory.h"
#include "platform/webrtc/RTCVideoCapturer.h"
#include "platform/webrtc/RTCVideoSource.h"
#include "platform/webrtc/RTCVideoTrack.h"

#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class VideoTrackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!RTCPeerConnectionFactory::initializeSSL())
            GTEST_SKIP() << "no WebRTC here";
        Config::setOverride(QStringLiteral("webrtc/testSources"), true);
        Config::setOverride(QStringLiteral("webrtc/frontPattern"), QStringLiteral("smpte"));
        auto capturer = RTCVideoCapturer::capturerWithDeviceName(QStringLiteral("Test Camera Front"));
        track = factory.videoTrackWithID(QStringLiteral("ARDAMSv0"), factory.videoSourceWithCapturer(capturer, {}));
    }
    void TearDown() override
    {
        track.reset();
        Config::clearOverrides();
    }

    RTCPeerConnectionFactory factory;
    std::shared_ptr<RTCVideoTrack> track;
};

}  // namespace

namespace {

// The seven bars of the pattern's top part, left to right, in a picture of any size.
void expectColourBars(const QImage& picture)
{
    struct Bar {
        int r, g, b;
    };
    const Bar bars[] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0}, {255, 0, 255}, {255, 0, 0}, {0, 0, 255}};
    for (int i = 0; i < 7; ++i) {
        const QRgb pixel = picture.pixel(picture.width() * (2 * i + 1) / 14, picture.height() / 4);
        EXPECT_NEAR(qRed(pixel), bars[i].r, 16) << "bar " << i << " of " << picture.width() << "x" << picture.height();
        EXPECT_NEAR(qGreen(pixel), bars[i].g, 16) << "bar " << i << " of " << picture.width() << "x" << picture.height();
        EXPECT_NEAR(qBlue(pixel), bars[i].b, 16) << "bar " << i << " of " << picture.width() << "x" << picture.height();
    }
}

}  // namespace

TEST_F(VideoTrackTest, FramesBecomePicturesOnlyWhenLookedAt)
{
    ASSERT_TRUE(waitUntil([&] { return track->framesShown() > 3; }, 8000));
    EXPECT_EQ(track->framesConverted(), 0);

    const QImage frame = track->lastFrame();
    ASSERT_EQ(frame.size(), QSize(RTCVideoSource::kWidth, RTCVideoSource::kHeight));
    EXPECT_GE(track->framesConverted(), 1);
    expectColourBars(frame);

    // Renderers get every frame shown, all the same picture: one conversion a frame.
    RTCEAGLVideoView large;
    large.resize(180, 240);
    RTCEAGLVideoView sameSize;
    sameSize.resize(180, 240);
    RTCEAGLVideoView small;
    small.resize(60, 80);
    for (RTCEAGLVideoView* view : {&large, &sameSize, &small})
        track->addRenderer(view);
    ASSERT_TRUE(waitUntil([&] { return small.framesRendered() > 2; }, 8000));
    const qint64 convertedBefore = track->framesConverted();
    const qint64 shownBefore = track->framesShown();
    ASSERT_TRUE(waitUntil([&] { return track->framesShown() > shownBefore + 3; }, 8000));
    EXPECT_EQ(track->framesConverted() - convertedBefore, track->framesShown() - shownBefore);
    for (RTCEAGLVideoView* view : {&large, &sameSize, &small}) {
        EXPECT_EQ(view->videoSize(), QSize(RTCVideoSource::kWidth, RTCVideoSource::kHeight));
        ASSERT_EQ(view->currentFrame().size(), QSize(RTCVideoSource::kWidth, RTCVideoSource::kHeight));
        expectColourBars(view->currentFrame());
    }

    // Without renderers frames go on arriving, and none is converted.
    for (RTCEAGLVideoView* view : {&large, &sameSize, &small})
        track->removeRenderer(view);
    const qint64 rendered = large.framesRendered();
    const qint64 converted = track->framesConverted();
    const qint64 shown = track->framesShown();
    ASSERT_TRUE(waitUntil([&] { return track->framesShown() > shown + 3; }, 8000));
    EXPECT_EQ(track->framesConverted(), converted);
    EXPECT_EQ(large.framesRendered(), rendered);
}
