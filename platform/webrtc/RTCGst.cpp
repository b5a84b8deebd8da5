#include "platform/webrtc/RTCGst.h"

#include <QDebug>

#include <gst/gst.h>

#include <mutex>

namespace RTCGst {
namespace {
std::once_flag g_once;
bool g_ok = false;
QString g_error;
}  // namespace

bool ensureInitialized()
{
    std::call_once(g_once, [] {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            g_error = QString::fromUtf8(error ? error->message : "gst_init failed");
            g_clear_error(&error);
            return;
        }
        // Streaming threads come from GLib's shared pool, and those of a call keep OpenSSL's
        // per-thread state (DTLS, SRTP). One that leaves the pool while the process exits (idle
        // too long, or one more than the pool keeps) runs OpenSSL's per-thread cleanup while
        // OpenSSL's exit handler frees the locks it takes, and the process crashes on its way
        // out. Idle threads therefore stay in the pool until the process ends.
        g_thread_pool_set_max_unused_threads(-1);
        g_thread_pool_set_max_idle_time(0);
        const char* needed[] = {"webrtcbin", "opusenc", "opusdec", "vp8enc", "vp8dec", "rtpopuspay", "rtpopusdepay",
                                "rtpvp8pay", "rtpvp8depay", "appsrc", "appsink", "audiotestsrc", "videotestsrc",
                                "audioconvert", "audioresample", "videoconvert", "videoscale", "videorate"};
        for (const char* name : needed) {
            GstElementFactory* factory = gst_element_factory_find(name);
            if (!factory) {
                g_error = QStringLiteral("GStreamer element %1 is missing").arg(QString::fromLatin1(name));
                return;
            }
            gst_object_unref(factory);
        }
        g_ok = true;
    });
    return g_ok;
}

QString initError()
{
    return g_error;
}

GstElement* make(const char* factory, const char* name)
{
    GstElement* element = gst_element_factory_make(factory, name);
    if (!element)
        qWarning("webrtc: no GStreamer element %s", factory);
    return element;
}

}  // namespace RTCGst
