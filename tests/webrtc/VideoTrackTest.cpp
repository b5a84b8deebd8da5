// A local video track of the test pattern: frames reach the main thread without being turned
// into pictures until a renderer or lastFrame() asks, and the picture has the pattern's colours.
#include "TestSupport.h"

#include "platform/foundation/Config.h"
#include "platform/webrtc/RTCEAGLVideoView.h"
#include "platform/webrtc/RTCPeerConnectionFactory.h"
#include "platform/webrtc/RTCVideoCapturer.h"
#include "platform/webrtc/RTCVideoSource.h"
#include "platform/webrtc/RTCVideoTrack.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>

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

TEST_F(VideoTrackTest, ASendingSourceTakesFramesOnlyWhilePlaying)
{
    // A pipeline going to PLAYING hands its sources the clock before their base time. The
    // source here is held at that moment: a frame it took then would carry the clock's
    // absolute time (hours), and a connection's clock sync would hold its stream that long.
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch("appsrc name=src is-live=true format=time do-timestamp=true "
                                            "caps=video/x-raw,format=I420,width=640,height=480,framerate=15/1 ! "
                                            "fakesink name=sink sync=false async=false",
                                            &error);
    ASSERT_NE(pipeline, nullptr) << (error ? error->message : "");
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    std::atomic<qint64> firstPts{-1};
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo* info, gpointer data) {
            qint64 none = -1;
            static_cast<std::atomic<qint64>*>(data)->compare_exchange_strong(none, qint64(GST_BUFFER_PTS(GST_PAD_PROBE_INFO_BUFFER(info))));
            return GST_PAD_PROBE_OK;
        },
        &firstPts, nullptr);
    gst_object_unref(pad);

    GstCaps* caps = gst_caps_from_string("video/x-raw,format=I420,width=640,height=480,framerate=15/1");
    GstBuffer* frame = gst_buffer_new_allocate(nullptr, 640 * 480 * 3 / 2, nullptr);
    gst_buffer_memset(frame, 0, 0x80, 640 * 480 * 3 / 2);
    GstSample* sample = gst_sample_new(frame, caps, nullptr, nullptr);
    gst_buffer_unref(frame);
    gst_caps_unref(caps);

    EXPECT_NE(gst_element_set_state(pipeline, GST_STATE_PAUSED), GST_STATE_CHANGE_FAILURE);
    GstClock* clock = gst_system_clock_obtain();
    gst_element_set_clock(src, clock);
    track->attachSink(src);
    track->deliver(sample);
    EXPECT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    EXPECT_TRUE(waitUntil([&] {
        track->deliver(sample);
        return firstPts.load() >= 0;
    }, 5000));
    EXPECT_LT(firstPts.load(), qint64(60 * GST_SECOND)) << "a frame stamped with the clock's own time went first";

    track->detachSink(src);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_sample_unref(sample);
    gst_object_unref(clock);
    gst_object_unref(sink);
    gst_object_unref(src);
    gst_object_unref(pipeline);
}
