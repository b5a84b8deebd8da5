#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>

typedef struct _GstElement GstElement;
typedef struct _GstSample GstSample;

// One audio or video track of a media stream. Local tracks are fed by a capture source,
// remote ones by the peer connection that received them. Media flows on GStreamer's
// threads: deliver(), attachSink() and detachSink() are thread-safe; everything else is for
// the main thread.
class RTCMediaStreamTrack : public QObject {
    Q_OBJECT
public:
    ~RTCMediaStreamTrack() override;

    [[nodiscard]] QString kind() const { return m_kind; }  // "audio" or "video"
    [[nodiscard]] QString label() const { return m_label; }
    // A disabled track delivers nothing (its peer gets no media).
    [[nodiscard]] bool isEnabled() const { return m_enabled.load(); }
    void setEnabled(bool enabled) { m_enabled.store(enabled); }

    // An appsrc of a peer connection that sends this track; the track holds a reference.
    void attachSink(GstElement* appsrc);
    void detachSink(GstElement* appsrc);
    // A sample of raw media (audio S16LE 48 kHz mono, video I420): to every sink, then kept
    // or shown by the track's kind.
    void deliver(GstSample* sample);

    [[nodiscard]] qint64 framesDelivered() const { return m_frames.load(); }
    // Milliseconds since 1970 of the first delivered sample, 0 before.
    [[nodiscard]] qint64 firstFrameMs() const { return m_firstFrameMs.load(); }

protected:
    RTCMediaStreamTrack(QString kind, QString label, QObject* parent);
    // Called on the delivering thread for each sample.
    virtual void onSample(GstSample* sample) {}

private:
    QString m_kind;
    QString m_label;
    std::atomic<bool> m_enabled{true};
    std::atomic<qint64> m_frames{0};
    std::atomic<qint64> m_firstFrameMs{0};
    std::mutex m_mutex;
    QList<GstElement*> m_sinks;
};
