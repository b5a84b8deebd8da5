#include "platform/webrtc/RTCVideoTrack.h"

#include "platform/webrtc/RTCVideoRenderer.h"
#include "platform/webrtc/RTCVideoSource.h"

#include <QMetaObject>

#include <algorithm>

#include <gst/gst.h>
#include <gst/video/video.h>

// A picture made from the track's frames at one size, with the converter that makes it.
struct RTCVideoTrack::Picture {
    QSize outputSize;
    QImage image;
    GstVideoConverter* converter = nullptr;
    GstVideoInfo* input = nullptr;
    bool used = false;

    ~Picture() { reset(); }
    void reset()
    {
        if (converter)
            gst_video_converter_free(converter);
        if (input)
            gst_video_info_free(input);
        converter = nullptr;
        input = nullptr;
    }
};

RTCVideoTrack::RTCVideoTrack(const QString& label, std::shared_ptr<RTCVideoSource> source, QObject* parent)
    : RTCMediaStreamTrack(QStringLiteral("video"), label, parent), m_source(std::move(source)), m_full(std::make_unique<Picture>())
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
    m_fullStale = true;
    ++m_shown;
    const QSize size(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
    const bool resized = size != m_size;
    m_size = size;
    if (m_renderers.isEmpty()) {
        m_sized.clear();
        return;
    }
    for (auto& picture : m_sized)
        picture->used = false;
    const auto renderers = m_renderers;
    for (RTCVideoRenderer* renderer : renderers) {
        if (!m_renderers.contains(renderer))
            continue;
        if (resized)
            renderer->setSize(m_size);
        QSize wanted = renderer->pictureSize();
        if (wanted.isEmpty() || wanted.width() > 4 * m_size.width() || wanted.height() > 4 * m_size.height())
            wanted = m_size;
        auto found = std::find_if(m_sized.begin(), m_sized.end(), [&](const auto& p) { return p->outputSize == wanted; });
        Picture* picture = found != m_sized.end() ? found->get() : nullptr;
        if (!picture) {
            m_sized.push_back(std::make_unique<Picture>());
            picture = m_sized.back().get();
            picture->outputSize = wanted;
        }
        if (!picture->used) {
            picture->used = true;
            if (!paint(*picture, wanted))
                picture->image = QImage();
        }
        if (!picture->image.isNull())
            renderer->renderFrame(picture->image);
    }
    // Sizes no renderer wants any more.
    m_sized.erase(std::remove_if(m_sized.begin(), m_sized.end(), [](const auto& p) { return !p->used; }), m_sized.end());
}

QImage RTCVideoTrack::lastFrame() const
{
    if (m_fullStale) {
        m_fullStale = false;
        if (!paint(*m_full, {}))
            m_full->image = QImage();
    }
    return m_full->image;
}

bool RTCVideoTrack::paint(Picture& picture, const QSize& size) const
{
    if (!m_current)
        return false;
    GstCaps* caps = gst_sample_get_caps(m_current);
    GstBuffer* buffer = gst_sample_get_buffer(m_current);
    GstVideoInfo in;
    if (!caps || !buffer || !gst_video_info_from_caps(&in, caps))
        return false;
    const QSize target = size.isEmpty() ? QSize(GST_VIDEO_INFO_WIDTH(&in), GST_VIDEO_INFO_HEIGHT(&in)) : size;
    // Renderers may still hold the previous picture: reuse its memory only when nobody does.
    if (picture.image.size() != target || !picture.image.isDetached())
        picture.image = QImage(target, QImage::Format_RGB32);
    if (picture.image.isNull())
        return false;
    GstVideoInfo out;
    gst_video_info_set_format(&out, GST_VIDEO_FORMAT_BGRx, guint(target.width()), guint(target.height()));
    // QImage rows are 4-byte aligned like GStreamer's BGRx rows; say so in any case.
    GST_VIDEO_INFO_PLANE_STRIDE(&out, 0) = int(picture.image.bytesPerLine());
    GST_VIDEO_INFO_SIZE(&out) = gsize(picture.image.sizeInBytes());
    // The converter changes neither rate nor interlacing.
    GST_VIDEO_INFO_FPS_N(&out) = GST_VIDEO_INFO_FPS_N(&in);
    GST_VIDEO_INFO_FPS_D(&out) = GST_VIDEO_INFO_FPS_D(&in);
    GST_VIDEO_INFO_INTERLACE_MODE(&out) = GST_VIDEO_INFO_INTERLACE_MODE(&in);

    if (!picture.converter || !picture.input || picture.outputSize != target || !gst_video_info_is_equal(&in, picture.input)) {
        picture.reset();
        // Bilinear scaling: the picture is drawn once, at this size.
        GstStructure* options = gst_structure_new("GstVideoConverter", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD,
                                                  GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_LINEAR,
                                                  GST_VIDEO_CONVERTER_OPT_CHROMA_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
                                                  GST_VIDEO_RESAMPLER_METHOD_LINEAR, nullptr);
        picture.converter = gst_video_converter_new(&in, &out, options);
        picture.input = gst_video_info_copy(&in);
        picture.outputSize = target;
    }
    if (!picture.converter)
        return false;
    GstBuffer* wrapped = gst_buffer_new_wrapped_full(GstMemoryFlags(0), picture.image.bits(), gsize(picture.image.sizeInBytes()), 0,
                                                     gsize(picture.image.sizeInBytes()), nullptr, nullptr);
    GstVideoFrame source;
    GstVideoFrame dest;
    bool done = false;
    if (gst_video_frame_map(&source, &in, buffer, GST_MAP_READ)) {
        if (gst_video_frame_map(&dest, &out, wrapped, GST_MAP_WRITE)) {
            gst_video_converter_frame(picture.converter, &source, &dest);
            gst_video_frame_unmap(&dest);
            done = true;
        }
        gst_video_frame_unmap(&source);
    }
    gst_buffer_unref(wrapped);
    if (done)
        ++m_converted;
    return done;
}
