#include "platform/webrtc/RTCVideoTrack.h"

#include "platform/webrtc/RTCVideoRenderer.h"
#include "platform/webrtc/RTCVideoSource.h"

#include <QMetaObject>

#include <utility>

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
    // After this no frame reaches the track; one already handed over is dropped below.
    if (m_source)
        m_source->removeTrack(this);
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        if (m_pending)
            gst_sample_unref(m_pending);
        m_pending = nullptr;
    }
    if (m_current)
        gst_sample_unref(m_current);
    if (m_converter)
        gst_video_converter_free(m_converter);
    if (m_converterInput)
        gst_video_info_free(m_converterInput);
}

void RTCVideoTrack::addRenderer(RTCVideoRenderer* renderer)
{
    if (!renderer || m_renderers.contains(renderer))
        return;
    m_renderers.append(renderer);
    const QImage frame = lastFrame();
    if (!frame.isNull()) {
        renderer->setSize(frame.size());
        renderer->renderFrame(frame);
    }
}

void RTCVideoTrack::removeRenderer(RTCVideoRenderer* renderer)
{
    m_renderers.removeAll(renderer);
}

void RTCVideoTrack::onSample(GstSample* sample)
{
    GstSample* replaced = nullptr;
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        replaced = m_pending;
        m_pending = gst_sample_ref(sample);
        post = !replaced;
    }
    if (replaced)
        gst_sample_unref(replaced);
    if (post)
        QMetaObject::invokeMethod(this, [this] { show(); }, Qt::QueuedConnection);
}

void RTCVideoTrack::show()
{
    GstSample* sample = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        sample = m_pending;
        m_pending = nullptr;
    }
    if (!sample)
        return;
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    if (!caps || !gst_sample_get_buffer(sample) || !gst_video_info_from_caps(&info, caps) || GST_VIDEO_INFO_WIDTH(&info) <= 0
        || GST_VIDEO_INFO_HEIGHT(&info) <= 0) {
        gst_sample_unref(sample);
        return;
    }
    if (m_current)
        gst_sample_unref(m_current);
    m_current = sample;
    m_pictureStale = true;
    ++m_shown;
    const QSize size(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
    const bool resized = size != m_size;
    m_size = size;
    if (m_renderers.isEmpty())
        return;
    const QImage frame = lastFrame();
    if (frame.isNull())
        return;
    const auto renderers = m_renderers;
    for (RTCVideoRenderer* renderer : renderers) {
        if (!m_renderers.contains(renderer))
            continue;
        if (resized)
            renderer->setSize(m_size);
        renderer->renderFrame(frame);
    }
}

QImage RTCVideoTrack::lastFrame() const
{
    if (m_pictureStale)
        convert();
    return m_picture;
}

void RTCVideoTrack::convert() const
{
    m_pictureStale = false;
    if (!m_current)
        return;
    GstCaps* caps = gst_sample_get_caps(m_current);
    GstBuffer* buffer = gst_sample_get_buffer(m_current);
    GstVideoInfo in;
    if (!caps || !buffer || !gst_video_info_from_caps(&in, caps))
        return;
    const int width = GST_VIDEO_INFO_WIDTH(&in);
    const int height = GST_VIDEO_INFO_HEIGHT(&in);
    // Renderers hold the previous picture until this one replaces it: two pictures take
    // turns, and a new one is made only when someone else still holds both.
    if (!m_picture.isDetached())
        std::swap(m_picture, m_spare);
    if (m_picture.size() != QSize(width, height) || !m_picture.isDetached())
        m_picture = QImage(width, height, QImage::Format_RGB32);
    if (m_picture.isNull())
        return;
    GstVideoInfo out;
    gst_video_info_set_format(&out, GST_VIDEO_FORMAT_BGRx, guint(width), guint(height));
    // QImage rows are 4-byte aligned like GStreamer's BGRx rows; say so in any case.
    GST_VIDEO_INFO_PLANE_STRIDE(&out, 0) = int(m_picture.bytesPerLine());
    GST_VIDEO_INFO_SIZE(&out) = gsize(m_picture.sizeInBytes());
    // The converter changes neither rate nor shape.
    GST_VIDEO_INFO_FPS_N(&out) = GST_VIDEO_INFO_FPS_N(&in);
    GST_VIDEO_INFO_FPS_D(&out) = GST_VIDEO_INFO_FPS_D(&in);
    GST_VIDEO_INFO_PAR_N(&out) = GST_VIDEO_INFO_PAR_N(&in);
    GST_VIDEO_INFO_PAR_D(&out) = GST_VIDEO_INFO_PAR_D(&in);
    GST_VIDEO_INFO_INTERLACE_MODE(&out) = GST_VIDEO_INFO_INTERLACE_MODE(&in);

    if (!m_converter || !m_converterInput || !gst_video_info_is_equal(&in, m_converterInput)) {
        if (m_converter)
            gst_video_converter_free(m_converter);
        if (m_converterInput)
            gst_video_info_free(m_converterInput);
        m_converter = gst_video_converter_new(&in, &out, nullptr);
        m_converterInput = gst_video_info_copy(&in);
    }
    GstBuffer* target = gst_buffer_new_wrapped_full(GstMemoryFlags(0), m_picture.bits(), gsize(m_picture.sizeInBytes()), 0,
                                                    gsize(m_picture.sizeInBytes()), nullptr, nullptr);
    GstVideoFrame source;
    GstVideoFrame dest;
    bool done = false;
    if (m_converter && gst_video_frame_map(&source, &in, buffer, GST_MAP_READ)) {
        if (gst_video_frame_map(&dest, &out, target, GST_MAP_WRITE)) {
            gst_video_converter_frame(m_converter, &source, &dest);
            gst_video_frame_unmap(&dest);
            done = true;
        }
        gst_video_frame_unmap(&source);
    }
    gst_buffer_unref(target);
    if (done)
        ++m_converted;
    else
        m_picture = QImage();
}
