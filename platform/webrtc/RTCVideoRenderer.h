#pragma once

class QImage;
class QSize;

// Something that draws the frames of a video track; called on the main thread.
class RTCVideoRenderer {
public:
    virtual ~RTCVideoRenderer() = default;
    virtual void setSize(const QSize& size) {}
    virtual void renderFrame(const QImage& frame) {}
};
