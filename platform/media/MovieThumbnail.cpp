/*
 * Takes one still frame from a movie by bringing a GStreamer playbin to PAUSED without playing it.
 * The URL is checked, GStreamer is initialised once, and the pipeline loads its first frame, then
 * seeks if a time above zero was asked for. The frame is converted to RGBx and copied into a
 * QImage. A failure at any of these steps gives a null image.
 */
#include "platform/media/MovieThumbnail.h"

#include <QFileInfo>
#include <QUrl>

#include <gst/gst.h>

namespace {

void movieThumbnailInitGst()
{
    // A static initialiser runs once even when threads arrive together. Other code in the process
    // may have initialised GStreamer already, hence the check.
    static const bool done = [] {
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        return true;
    }();
    (void)done;
}

}  // namespace

namespace MovieThumbnail {

QImage imageAt(const QUrl& url, qint64 ms)
{
    if (!url.isValid())
        return {};
    if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile())
        return {};
    movieThumbnailInitGst();
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin)
        return {};
    const QByteArray uri = url.isLocalFile() ? QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absoluteFilePath()).toEncoded()
                                             : url.toEncoded();
    // Fake sinks hold the frame without opening a window or a sound device.
    GstElement* videoSink = gst_element_factory_make("fakesink", nullptr);
    GstElement* audioSink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(playbin, "uri", uri.constData(), nullptr);
    if (videoSink)
        g_object_set(playbin, "video-sink", videoSink, nullptr);
    if (audioSink)
        g_object_set(playbin, "audio-sink", audioSink, nullptr);
    if (GstElement* flip = gst_element_factory_make("videoflip", nullptr)) {
        gst_util_set_object_arg(G_OBJECT(flip), "video-direction", "auto");
        g_object_set(playbin, "video-filter", flip, nullptr);
    }
    // State changes finish asynchronously, so this waits up to 10 seconds. A timeout leaves the
    // state short of PAUSED and counts as not ready.
    const auto paused = [playbin] {
        GstState state = GST_STATE_NULL;
        const GstStateChangeReturn change = gst_element_get_state(playbin, &state, nullptr, 10 * GST_SECOND);
        return change != GST_STATE_CHANGE_FAILURE && state == GST_STATE_PAUSED;
    };
    QImage picture;
    gst_element_set_state(playbin, GST_STATE_PAUSED);
    bool ready = paused();
    // A seek in PAUSED prerolls the frame at that time; past the end there is none.
    if (ready && ms > 0)
        ready = gst_element_seek_simple(playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                        ms * GST_MSECOND)
            && paused();
    if (ready) {
        // Asking for 1:1 pixels has video with non-square pixels scaled to its display shape.
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBx", "pixel-aspect-ratio", GST_TYPE_FRACTION,
                                            1, 1, nullptr);
        GstSample* sample = nullptr;
        g_signal_emit_by_name(playbin, "convert-sample", caps, &sample);
        gst_caps_unref(caps);
        if (sample) {
            const GstStructure* shape = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
            int width = 0;
            int height = 0;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (shape && gst_structure_get_int(shape, "width", &width) && gst_structure_get_int(shape, "height", &height) && width > 0
                && height > 0 && buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                const int stride = GST_ROUND_UP_4(width * 4);
                // The QImage built on map.data only borrows the mapped bytes, so copy() must come
                // before the unmap. A 640 x 360 frame needs 2560 * 360 = 921600 bytes.
                if (map.size >= gsize(stride) * gsize(height))
                    picture = QImage(map.data, width, height, stride, QImage::Format_RGBX8888).copy();
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
        }
    }
    // An element must be back in NULL before its last reference goes.
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return picture;
}

QImage imageAtStart(const QString& path)
{
    return imageAt(QUrl::fromLocalFile(path), 0);
}

}  // namespace MovieThumbnail
