#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <mutex>

class RTCCapturePipeline;
class RTCVideoTrack;
typedef struct _GstSample GstSample;

// Frames of one capturer (a camera or the test pattern), I420 scaled to 640 x 480 at 15 frames
// a second, handed to the tracks made from it. Capturing runs while a track exists.
class RTCVideoSource final {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kFrameRate = 15;

    // sourceDescription: a GStreamer source such as "videotestsrc pattern=ball" or
    // "v4l2src device=/dev/video0"; empty: a source with no frames.
    explicit RTCVideoSource(QString sourceDescription);
    ~RTCVideoSource();

    [[nodiscard]] QString sourceDescription() const { return m_description; }
    [[nodiscard]] bool isCapturing() const;

    void addTrack(RTCVideoTrack* track);
    // No frame reaches the track once this returns.
    void removeTrack(RTCVideoTrack* track);

private:
    void deliver(GstSample* sample);

    QString m_description;
    std::unique_ptr<RTCCapturePipeline> m_capture;
    std::mutex m_mutex;
    QList<RTCVideoTrack*> m_tracks;
};
