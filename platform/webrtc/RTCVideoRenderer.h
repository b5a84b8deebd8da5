#pragma once

#include <QSize>

class QImage;

// Something that draws the frames of a video track; called on the main thread.
class RTCVideoRenderer {
public:
    virtual ~RTCVideoRenderer() = default;
    virtual void setSize(const QSize& size) {}
    virtual void renderFrame(const QImage& frame) {}
    // The size, in pixels, the renderer draws its pictures at; renderFrame() then gets
    // pictures of that size. Empty: the video's own size.
    [[nodiscard]] virtual QSize pictureSize() const { return {}; }
};
