#include "platform/webrtc/RTCVideoSource.h"

#include "platform/webrtc/RTCCapturePipeline.h"
#include "platform/webrtc/RTCVideoTrack.h"

RTCVideoSource::RTCVideoSource(QString sourceDescription) : m_description(std::move(sourceDescription)) {}

RTCVideoSource::~RTCVideoSource()
{
    if (m_capture)
        m_capture->stop();
}

bool RTCVideoSource::isCapturing() const
{
    return m_capture && m_capture->isRunning();
}

void RTCVideoSource::addTrack(RTCVideoTrack* track)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_tracks.contains(track))
            m_tracks.append(track);
    }
    if (!m_capture && !m_description.isEmpty()) {
        const QString description = m_description
                                    + QStringLiteral(" ! videoconvert ! videoscale ! videorate ! video/x-raw,format=I420,width=%1,"
                                                     "height=%2,framerate=%3/1,pixel-aspect-ratio=1/1 ! appsink name=sink")
                                          .arg(kWidth)
                                          .arg(kHeight)
                                          .arg(kFrameRate);
        m_capture = std::make_unique<RTCCapturePipeline>(description, [this](GstSample* sample) { deliver(sample); });
        if (!m_capture->start())
            m_capture.reset();
    }
}

void RTCVideoSource::removeTrack(RTCVideoTrack* track)
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tracks.removeAll(track);
        last = m_tracks.isEmpty();
    }
    if (last && m_capture) {
        m_capture->stop();
        m_capture.reset();
    }
}

void RTCVideoSource::deliver(GstSample* sample)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (RTCVideoTrack* track : m_tracks)
        track->deliver(sample);
}
