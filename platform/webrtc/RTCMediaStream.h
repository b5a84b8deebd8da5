#pragma once

#include "platform/webrtc/RTCAudioTrack.h"
#include "platform/webrtc/RTCVideoTrack.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// A labelled set of audio and video tracks. A peer connection that sends the stream follows
// its track changes (a removed track stops sending, an added one starts). Main thread.
class RTCMediaStream final : public QObject {
    Q_OBJECT
public:
    explicit RTCMediaStream(QString label, QObject* parent = nullptr);

    [[nodiscard]] QString label() const { return m_label; }
    [[nodiscard]] QList<std::shared_ptr<RTCAudioTrack>> audioTracks() const { return m_audioTracks; }
    [[nodiscard]] QList<std::shared_ptr<RTCVideoTrack>> videoTracks() const { return m_videoTracks; }

    bool addAudioTrack(const std::shared_ptr<RTCAudioTrack>& track);
    bool removeAudioTrack(const std::shared_ptr<RTCAudioTrack>& track);
    bool addVideoTrack(const std::shared_ptr<RTCVideoTrack>& track);
    bool removeVideoTrack(const std::shared_ptr<RTCVideoTrack>& track);

Q_SIGNALS:
    void tracksChanged();

private:
    QString m_label;
    QList<std::shared_ptr<RTCAudioTrack>> m_audioTracks;
    QList<std::shared_ptr<RTCVideoTrack>> m_videoTracks;
};
