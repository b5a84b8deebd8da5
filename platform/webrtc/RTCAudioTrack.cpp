/*
 * Captures audio through a pipeline and keeps the latest samples in a ring buffer. The pipeline's
 * streaming thread passes each buffer to deliver(), while onSample() writes the samples into the
 * ring. The ring, its position and its full flag are shared with recentSamples() under one mutex;
 * the audible count is a separate atomic.
 */
#include "platform/webrtc/RTCAudioTrack.h"

#include "platform/webrtc/RTCCapturePipeline.h"

#include <gst/gst.h>

RTCAudioTrack::RTCAudioTrack(const QString& label, QObject* parent)
    : RTCMediaStreamTrack(QStringLiteral("audio"), label, parent), m_ring(kSampleRate, 0)
{
}

RTCAudioTrack::~RTCAudioTrack()
{
    // m_capture is declared first and so would be destroyed last. Stopping here keeps the
    // streaming thread from writing into a ring that is already gone.
    stopCapture();
}

bool RTCAudioTrack::startCapture(const QString& sourceDescription)
{
    stopCapture();
    // The caps fix the layout that onSample() reads as plain qint16 values, and the pipeline looks
    // its appsink up by the name "sink".
    const QString description = sourceDescription
                                + QStringLiteral(" ! audioconvert ! audioresample ! audio/x-raw,format=S16LE,rate=48000,channels=1,"
                                                 "layout=interleaved ! appsink name=sink");
    m_capture = std::make_unique<RTCCapturePipeline>(description, [this](GstSample* sample) { deliver(sample); });
    if (!m_capture->start()) {
        m_capture.reset();
        return false;
    }
    return true;
}

void RTCAudioTrack::stopCapture()
{
    if (m_capture)
        m_capture->stop();
    m_capture.reset();
}

bool RTCAudioTrack::isCapturing() const
{
    return m_capture && m_capture->isRunning();
}

QVector<qint16> RTCAudioTrack::recentSamples(int count) const
{
    std::lock_guard<std::mutex> lock(m_samplesMutex);
    // Until the ring has wrapped once, only the entries before m_ringPos hold samples.
    const int available = m_ringFull ? int(m_ring.size()) : m_ringPos;
    count = std::min(count, available);
    QVector<qint16> out;
    out.reserve(count);
    const int size = int(m_ring.size());
    // Adding size keeps the index from going negative: at position 2 of 48000, the sample 5 back
    // is at 47997.
    for (int i = count; i > 0; --i)
        out.append(m_ring[(m_ringPos - i + size) % size]);
    return out;
}

void RTCAudioTrack::onSample(GstSample* sample)
{
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    const auto* samples = reinterpret_cast<const qint16*>(map.data);
    const int n = int(map.size / sizeof(qint16));
    bool audible = false;
    {
        std::lock_guard<std::mutex> lock(m_samplesMutex);
        const int size = int(m_ring.size());
        for (int i = 0; i < n; ++i) {
            audible = audible || samples[i] != 0;
            m_ring[m_ringPos] = samples[i];
            if (++m_ringPos == size) {
                m_ringPos = 0;
                m_ringFull = true;
            }
        }
    }
    // Counted per buffer: one non-zero sample among 480 adds all 480.
    if (audible)
        m_audible.fetch_add(n);
    gst_buffer_unmap(buffer, &map);
}
