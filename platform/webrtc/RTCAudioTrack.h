#pragma once

#include "platform/webrtc/RTCMediaStreamTrack.h"

#include <QVector>

#include <memory>

class RTCCapturePipeline;

// An audio track: S16LE, 48 kHz, mono. A local track captures the microphone or the test tone;
// a remote one is fed with the peer's decoded audio. The last second of samples is kept for
// whoever wants to look at it (level meters, tests).
class RTCAudioTrack final : public RTCMediaStreamTrack {
    Q_OBJECT
public:
    static constexpr int kSampleRate = 48000;

    RTCAudioTrack(const QString& label, QObject* parent = nullptr);
    ~RTCAudioTrack() override;

    // Starts capturing with a GStreamer source description (such as "audiotestsrc ...").
    bool startCapture(const QString& sourceDescription);
    void stopCapture();
    [[nodiscard]] bool isCapturing() const;

    // Up to count of the latest samples, oldest first. Thread-safe.
    [[nodiscard]] QVector<qint16> recentSamples(int count = kSampleRate) const;
    // Samples delivered so far whose amplitude is not all zero.
    [[nodiscard]] qint64 audibleSamples() const { return m_audible.load(); }

protected:
    void onSample(GstSample* sample) override;

private:
    std::unique_ptr<RTCCapturePipeline> m_capture;
    mutable std::mutex m_samplesMutex;
    QVector<qint16> m_ring;
    int m_ringPos = 0;
    bool m_ringFull = false;
    std::atomic<qint64> m_audible{0};
};
