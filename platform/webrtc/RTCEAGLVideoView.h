#pragma once

#include "platform/webrtc/RTCVideoRenderer.h"

#include <QImage>
#include <QSize>
#include <QWidget>

class RTCEAGLVideoView;

class RTCEAGLVideoViewDelegate {
public:
    virtual ~RTCEAGLVideoViewDelegate() = default;
    // The track's frames changed size (reported on the main queue, after the frame arrived).
    virtual void videoViewDidChangeVideoSize(RTCEAGLVideoView& videoView, const QSizeF& size) {}
};

// Draws a video track's frames stretched over its bounds (whoever places it keeps the aspect
// ratio), optionally mirrored horizontally. Main thread.
class RTCEAGLVideoView final : public QWidget, public RTCVideoRenderer {
    Q_OBJECT
public:
    explicit RTCEAGLVideoView(QWidget* parent = nullptr);

    void setDelegate(RTCEAGLVideoViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] RTCEAGLVideoViewDelegate* delegate() const { return m_delegate; }
    void setMirrored(bool mirrored);
    [[nodiscard]] bool isMirrored() const { return m_mirrored; }

    void setSize(const QSize& size) override;
    void renderFrame(const QImage& frame) override;

    [[nodiscard]] QSize videoSize() const { return m_videoSize; }
    [[nodiscard]] QImage currentFrame() const { return m_frame; }
    [[nodiscard]] qint64 framesRendered() const { return m_rendered; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RTCEAGLVideoViewDelegate* m_delegate = nullptr;
    bool m_mirrored = false;
    QSize m_videoSize;
    QImage m_frame;
    qint64 m_rendered = 0;
};
