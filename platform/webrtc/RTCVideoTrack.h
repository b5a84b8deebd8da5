#pragma once

#include "platform/webrtc/RTCMediaStreamTrack.h"

#include <QImage>
#include <QPointer>

#include <memory>

class RTCVideoRenderer;
class RTCVideoSource;

// A video track of BGRx frames. A local track is fed by its video source (camera or test
// pattern); a remote one by the peer connection. Renderers get each frame on the main queue
// (frames are dropped, never queued, when the main thread is behind).
class RTCVideoTrack final : public RTCMediaStreamTrack {
    Q_OBJECT
public:
    RTCVideoTrack(const QString& label, std::shared_ptr<RTCVideoSource> source, QObject* parent = nullptr);
    ~RTCVideoTrack() override;

    [[nodiscard]] std::shared_ptr<RTCVideoSource> source() const { return m_source; }

    void addRenderer(RTCVideoRenderer* renderer);
    void removeRenderer(RTCVideoRenderer* renderer);
    [[nodiscard]] int rendererCount() const { return int(m_renderers.size()); }
    // The last frame shown (main thread); null before the first.
    [[nodiscard]] QImage lastFrame() const { return m_lastFrame; }
    [[nodiscard]] qint64 framesShown() const { return m_shown; }

protected:
    void onSample(GstSample* sample) override;

private:
    void show(const QImage& frame);

    std::shared_ptr<RTCVideoSource> m_source;
    QList<RTCVideoRenderer*> m_renderers;
    QImage m_lastFrame;
    QSize m_size;
    qint64 m_shown = 0;
    std::atomic<bool> m_framePending{false};
};
