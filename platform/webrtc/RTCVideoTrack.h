#pragma once

#include "platform/webrtc/RTCMediaStreamTrack.h"

#include <QImage>
#include <QPointer>

#include <memory>

class RTCVideoRenderer;
class RTCVideoSource;
typedef struct _GstVideoConverter GstVideoConverter;
typedef struct _GstVideoInfo GstVideoInfo;

// A video track. A local track is fed by its video source (camera or test pattern); a remote
// one by the peer connection. Frames stay in GStreamer's buffers (I420 as captured or
// decoded): the newest one is handed to the main queue by reference, never copied, and
// converted to an RGB picture only when a renderer or lastFrame() needs one. A frame that
// arrives while the previous one still waits for the main thread replaces it.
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
    [[nodiscard]] QImage lastFrame() const;
    [[nodiscard]] qint64 framesShown() const { return m_shown; }
    // Frames turned into pictures (main thread): only those someone looked at.
    [[nodiscard]] qint64 framesConverted() const { return m_converted; }

protected:
    void onSample(GstSample* sample) override;

private:
    void show();
    void convert() const;

    std::shared_ptr<RTCVideoSource> m_source;
    QList<RTCVideoRenderer*> m_renderers;
    qint64 m_shown = 0;
    QSize m_size;
    // The newest frame not yet taken by the main thread (any thread, under m_pendingMutex).
    std::mutex m_pendingMutex;
    GstSample* m_pending = nullptr;
    // The frame shown last and its picture, made on demand (main thread).
    GstSample* m_current = nullptr;
    mutable QImage m_picture;
    mutable QImage m_spare;  // the picture before, still on the renderers' screens
    mutable bool m_pictureStale = false;
    mutable GstVideoConverter* m_converter = nullptr;
    mutable GstVideoInfo* m_converterInput = nullptr;
    mutable qint64 m_converted = 0;
};
