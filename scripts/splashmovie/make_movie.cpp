// Draws the first-launch movie (2.4 s, 15 frames a second, 320 x 568) and encodes it to
// MP4 at the path given as argument: a speech bubble grows on the app's blue, then the
// app's name and its line fade in.
//
//   g++ -std=c++20 -fPIC make_movie.cpp -o make_movie $(pkg-config --cflags --libs Qt6Gui gstreamer-1.0 gstreamer-app-1.0)
//   ./make_movie ../../resources/movies/20170122112642554.mp4
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 568;
constexpr int kFps = 15;
// 36 frames at 15 a second give the 2.4 seconds.
constexpr int kFrames = 36;

// Starts fast and slows towards the end: 0.5 gives 0.75. The clamp lets callers pass values
// outside 0 to 1, and frameAt relies on that to hold a movement before its start and after its
// end.
double ease(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t);
}

// Each frame depends on its index alone. Dividing by kFrames - 1 makes t exactly 0 for the first
// frame and 1 for index 35, so the last frame shows the finished picture.
QImage frameAt(int index)
{
    const double t = double(index) / (kFrames - 1);
    // Four bytes a pixel leave no padding at the row ends, and on a little-endian machine their
    // order matches the BGRx caps set in main.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(0, 175, 240));
    sky.setColorAt(1, QColor(0, 110, 190));
    p.fillRect(image.rect(), sky);

    // The bubble grows in the first half.
    const double scale = 0.2 + 0.8 * ease(t * 2);
    p.save();
    // Moving the origin to the bubble's centre first makes it grow from there. The scale goes from
    // 0.2 to 1 and is complete at t = 0.5.
    p.translate(kWidth / 2.0, kHeight * 0.38);
    p.scale(scale, scale);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(-70, -55, 140, 110), 36, 36);
    QPainterPath tail;
    tail.moveTo(-38, 45);
    tail.lineTo(-52, 85);
    tail.lineTo(-5, 52);
    tail.closeSubpath();
    p.fillPath(bubble.united(tail), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 175, 240));
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(i * 34.0, 0), 10, 10);
    p.restore();

    // Name and line fade in during the second half.
    const double alpha = ease((t - 0.45) / 0.4);
    // Alpha stays 0 up to t = 0.45 and reaches 1 at 0.85, so the text first appears in frame 16
    // and is fully opaque from frame 30.
    if (alpha > 0) {
        p.setOpacity(alpha);
        QFont name(QStringLiteral("Noto Sans"));
        name.setPixelSize(40);
        name.setWeight(QFont::Bold);
        p.setFont(name);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, kHeight * 0.58, kWidth, 56), Qt::AlignCenter, QStringLiteral("Brisel"));
        QFont line(QStringLiteral("Noto Sans CJK SC"));
        line.setPixelSize(18);
        p.setFont(line);
        p.drawText(QRectF(0, kHeight * 0.58 + 60, kWidth, 30), Qt::AlignCenter, QStringLiteral("随时随地，畅快沟通"));
    }
    p.end();
    return image;
}

// Returns the first name, in the caller's order of preference, that has a registered GStreamer
// factory, or null if none has. The find call gives a reference that must be dropped. GStreamer
// must be initialised beforehand.
const char* firstAvailable(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (GstElementFactory* factory = gst_element_factory_find(name)) {
            gst_object_unref(factory);
            return name;
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // gst_init removes the options it recognises from argc and argv, so the argument check has to
    // come after it.
    gst_init(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_movie OUT.mp4\n");
        return 2;
    }
    const char* encoder = firstAvailable({"openh264enc", "x264enc", "avenc_mpeg4"});
    if (!encoder) {
        std::fprintf(stderr, "no video encoder\n");
        return 1;
    }
    char description[512];
    // The frames are converted to I420 for the encoder. The parser must match the encoder's
    // output: MPEG-4 video for avenc_mpeg4, H.264 for the other two. The bitrate property is set
    // for openh264enc only.
    std::snprintf(description, sizeof description,
                  "appsrc name=src format=time ! videoconvert ! video/x-raw,format=I420 ! %s %s ! "
                  "%s ! mp4mux ! filesink location=\"%s\"",
                  encoder, std::strcmp(encoder, "openh264enc") == 0 ? "bitrate=300000" : "",
                  std::strcmp(encoder, "avenc_mpeg4") == 0 ? "mpeg4videoparse" : "h264parse", argv[argc - 1]);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description, &error);
    if (!pipeline) {
        std::fprintf(stderr, "%s\n", error ? error->message : "pipeline");
        return 1;
    }
    // This lookup returns a new reference, released at the end alongside the pipeline.
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, kWidth,
                                        "height", G_TYPE_INT, kHeight, "framerate", GST_TYPE_FRACTION, kFps, 1, nullptr);
    gst_app_src_set_caps(GST_APP_SRC(src), caps);
    gst_caps_unref(caps);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    for (int i = 0; i < kFrames; ++i) {
        const QImage frame = frameAt(i);
        const gsize size = gsize(frame.sizeInBytes());
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
        // The pixels are copied, so the buffer does not depend on frame, which is destroyed at the
        // end of each pass.
        gst_buffer_fill(buffer, 0, frame.constBits(), size);
        // Times are computed from the index rather than summed, so rounding does not build up:
        // frame 15 starts at exactly 1 second.
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(i, GST_SECOND, kFps);
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(1, GST_SECOND, kFps);
        // The push takes ownership of the buffer, so it is not released here.
        gst_app_src_push_buffer(GST_APP_SRC(src), buffer);
    }
    // The end of stream makes mp4mux write the index that completes the file. Stopping the
    // pipeline before that message arrives would leave the movie unplayable.
    gst_app_src_end_of_stream(GST_APP_SRC(src));
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waits without a time limit until the file is finished or an element reports an error.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (!ok && message) {
        GError* err = nullptr;
        gst_message_parse_error(message, &err, nullptr);
        std::fprintf(stderr, "%s\n", err ? err->message : "error");
    }
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // The pipeline must be back in the NULL state before its last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(src);
    gst_object_unref(pipeline);
    std::printf("%s with %s\n", ok ? "written" : "failed", encoder);
    return ok ? 0 : 1;
}
