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
