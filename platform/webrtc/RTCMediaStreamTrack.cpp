#include "platform/webrtc/RTCMediaStreamTrack.h"

#include <QDateTime>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

RTCMediaStreamTrack::RTCMediaStreamTrack(QString kind, QString label, QObject* parent)
    : QObject(parent), m_kind(std::move(kind)), m_label(std::move(label))
{
}

RTCMediaStreamTrack::~RTCMediaStreamTrack()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (GstElement* sink : m_sinks)
        gst_object_unref(sink);
    m_sinks.clear();
}

void RTCMediaStreamTrack::attachSink(GstElement* appsrc)
{
    if (!appsrc)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sinks.contains(appsrc))
        return;
    gst_object_ref(appsrc);
    m_sinks.append(appsrc);
}

void RTCMediaStreamTrack::detachSink(GstElement* appsrc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sinks.removeOne(appsrc))
        gst_object_unref(appsrc);
}

namespace {

bool isPlaying(GstElement* element)
{
    GST_OBJECT_LOCK(element);
    const bool playing = GST_STATE(element) == GST_STATE_PLAYING;
    GST_OBJECT_UNLOCK(element);
    return playing;
}

}  // namespace

void RTCMediaStreamTrack::deliver(GstSample* sample)
{
    if (!sample || !m_enabled.load())
        return;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!buffer)
        return;
    if (m_frames.fetch_add(1) == 0)
        m_firstFrameMs.store(QDateTime::currentMSecsSinceEpoch());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (GstElement* sink : m_sinks) {
            // The source stamps the buffer with its clock's time less its base time. Going to
            // PLAYING, its pipeline hands it the clock before the base time: a buffer stamped in
            // between carries the clock's absolute time, and the connection's clock sync then
            // holds it, and the whole stream behind it, for hours. A source takes media only
            // while it plays.
            if (!isPlaying(sink))
                continue;
            GstBuffer* copy = gst_buffer_copy(buffer);
            GST_BUFFER_PTS(copy) = GST_CLOCK_TIME_NONE;
            GST_BUFFER_DTS(copy) = GST_CLOCK_TIME_NONE;
            GST_BUFFER_DURATION(copy) = GST_CLOCK_TIME_NONE;
            gst_app_src_push_buffer(GST_APP_SRC(sink), copy);
        }
    }
    onSample(sample);
}
