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

TEST_F(VideoTrackTest, FramesBecomePicturesOnlyWhenLookedAt)
{
    ASSERT_TRUE(waitUntil([&] { return track->framesShown() > 3; }, 8000));
    EXPECT_EQ(track->framesConverted(), 0);

    const QImage frame = track->lastFrame();
    ASSERT_EQ(frame.size(), QSize(RTCVideoSource::kWidth, RTCVideoSource::kHeight));
    EXPECT_GE(track->framesConverted(), 1);
    // The seven bars of the pattern's top part, left to right.
    struct Bar {
        int r, g, b;
    };
    const Bar bars[] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0}, {255, 0, 255}, {255, 0, 0}, {0, 0, 255}};
    for (int i = 0; i < 7; ++i) {
        const QRgb pixel = frame.pixel(frame.width() * (2 * i + 1) / 14, frame.height() / 4);
        EXPECT_NEAR(qRed(pixel), bars[i].r, 16) << "bar " << i;
        EXPECT_NEAR(qGreen(pixel), bars[i].g, 16) << "bar " << i;
        EXPECT_NEAR(qBlue(pixel), bars[i].b, 16) << "bar " << i;
    }

    // A renderer gets every frame shown, as a picture of the frame's size.
    RTCEAGLVideoView view;
    view.resize(180, 240);
    track->addRenderer(&view);
    const qint64 convertedBefore = track->framesConverted();
    ASSERT_TRUE(waitUntil([&] { return view.framesRendered() > 4; }, 8000));
    EXPECT_EQ(view.videoSize(), QSize(RTCVideoSource::kWidth, RTCVideoSource::kHeight));
    EXPECT_EQ(view.currentFrame().size(), QSize(RTCVideoSource::kWidth, RTCVideoSource::kHeight));
    EXPECT_GT(track->framesConverted(), convertedBefore);

    // Without renderers frames go on arriving, and none is converted.
    track->removeRenderer(&view);
    const qint64 rendered = view.framesRendered();
    const qint64 converted = track->framesConverted();
    const qint64 shown = track->framesShown();
    ASSERT_TRUE(waitUntil([&] { return track->framesShown() > shown + 3; }, 8000));
    EXPECT_EQ(track->framesConverted(), converted);
    EXPECT_EQ(view.framesRendered(), rendered);
}
