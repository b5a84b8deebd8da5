#include "platform/webrtc/RTCVideoTrack.h"

#include "platform/webrtc/RTCVideoRenderer.h"
#include "platform/webrtc/RTCVideoSource.h"

#include <QMetaObject>

#include <gst/gst.h>
#include <gst/video/video.h>

RTCVideoTrack::RTCVideoTrack(const QString& label, std::shared_ptr<RTCVideoSource> source, QObject* parent)
    : RTCMediaStreamTrack(QStringLiteral("video"), label, parent), m_source(std::move(source))
{
    if (m_source)
        m_source->addTrack(this);
}

RTCVideoTrack::~RTCVideoTrack()
{
    if (m_source)
        m_source->removeTrack(this);
}

void RTCVideoTrack::addRenderer(RTCVideoRenderer* renderer)
{
    if (!renderer || m_renderers.contains(renderer))
        return;
    m_renderers.append(renderer);
    if (!m_lastFrame.isNull()) {
        renderer->setSize(m_lastFrame.size());
        renderer->renderFrame(m_lastFrame);
    }
}

void RTCVideoTrack::removeRenderer(RTCVideoRenderer* renderer)
{
    m_renderers.removeAll(renderer);
}

void RTCVideoTrack::onSample(GstSample* sample)
{
    // One frame in flight to the main thread at most: later ones replace nothing, they wait.
    if (m_framePending.exchange(true))
        return;
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) || !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        m_framePending.store(false);
        return;
    }
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    QImage frame;
    if (width > 0 && height > 0 && map.size >= gsize(stride) * gsize(height))
        frame = QImage(map.data, width, height, stride, QImage::Format_RGB32).copy();
    gst_buffer_unmap(buffer, &map);
    if (frame.isNull()) {
        m_framePending.store(false);
        return;
    }
    QMetaObject::invokeMethod(this, [this, frame] { show(frame); }, Qt::QueuedConnection);
}

void RTCVideoTrack::show(const QImage& frame)
{
    m_framePending.store(false);
    m_lastFrame = frame;
    ++m_shown;
    const bool resized = frame.size() != m_size;
    m_size = frame.size();
    const auto renderers = m_renderers;
    for (RTCVideoRenderer* renderer : renderers) {
        if (!m_renderers.contains(renderer))
            continue;
        if (resized)
            renderer->setSize(m_size);
        renderer->renderFrame(frame);
    }
}
