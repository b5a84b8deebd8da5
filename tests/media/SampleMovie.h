/*
 * Encodes a generated test picture, with a test tone where possible, into a movie file that tests
 * can open. The two makers only describe GStreamer pipelines as text; the shared runner fills in
 * the path and buffer counts, then tries each description in turn. The first one to finish decides
 * the result, so richer pipelines go first. Callers get the path back, or a null string when none
 * worked.
 */
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSize>
#include <QString>

#include <gst/gst.h>

namespace mediatest {

// A short QuickTime movie made with GStreamer: H.264 video, and Opus audio when the muxer
// takes it.
inline QString runPipelines(const QString& path, const QList<QString>& pipelines, int frames);

inline QString makeMovie(const QString& path, int frames = 45, const QSize& size = QSize(320, 240))
{
    gst_init(nullptr, nullptr);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The size is filled in here and swapped in for PICTURE, leaving %1 to %3 free for the runner.
    const QString picture = QStringLiteral("video/x-raw,width=%1,height=%2,framerate=15/1").arg(size.width()).arg(size.height());
    const QList<QString> pipelines{
        QStringLiteral("qtmux name=m ! filesink location=\"%1\" "
                       "videotestsrc num-buffers=%2 ! PICTURE ! openh264enc ! h264parse ! m. "
                       "audiotestsrc num-buffers=%3 samplesperbuffer=960 ! audio/x-raw,rate=48000,channels=1 ! opusenc ! m.")
            .replace(QStringLiteral("PICTURE"), picture),
        QStringLiteral("qtmux name=m ! filesink location=\"%1\" "
                       "videotestsrc num-buffers=%2 ! PICTURE ! openh264enc ! h264parse ! m.")
            .replace(QStringLiteral("PICTURE"), picture),
    };
    return runPipelines(path, pipelines, frames);
}

// The same picture in a Matroska file (no MPEG-4 movie header).
inline QString makeMatroskaMovie(const QString& path, int frames = 45)
{
    return runPipelines(path, {QStringLiteral("matroskamux name=m ! filesink location=\"%1\" "
                                              "videotestsrc num-buffers=%2 ! video/x-raw,width=320,height=240,framerate=15/1 ! "
                                              "openh264enc ! h264parse ! m.")},
                        frames);
}

inline QString runPipelines(const QString& path, const QList<QString>& pipelines, int frames)
{
    gst_init(nullptr, nullptr);
    QDir().mkpath(QFileInfo(path).absolutePath());
    for (const QString& text : pipelines) {
        GError* error = nullptr;
        // Video runs at 15 frames a second and 960 samples at 48000 Hz last 20 ms, or 50 buffers a
        // second. So 45 frames need 45 * 50 / 15 = 150 audio buffers, both 3 seconds.
        const QString line = text.arg(path).arg(frames).arg(frames * 50 / 15);
        GstElement* pipeline = gst_parse_launch(line.toUtf8().constData(), &error);
        if (error) {
            // A parse error can still come with a partly built pipeline, which has to be released
            // too.
            g_clear_error(&error);
            if (pipeline)
                gst_object_unref(pipeline);
            continue;
        }
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        GstBus* bus = gst_element_get_bus(pipeline);
        // Blocks for up to 30 seconds; a timeout gives null, which counts as failure.
        GstMessage* message = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
        if (message)
            gst_message_unref(message);
        gst_object_unref(bus);
        // An element must be back in the NULL state before its last reference goes.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        if (ok && QFileInfo(path).size() > 0)
            return path;
    }
    return {};
}

}  // namespace mediatest
