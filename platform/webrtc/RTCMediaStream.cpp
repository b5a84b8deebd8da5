/*
 * Keeps a stream's audio and video tracks in two lists that share ownership of them. Tracks are
 * compared by pointer, not by label, and tracksChanged is emitted only when a list has really
 * changed.
 */
#include "platform/webrtc/RTCMediaStream.h"

RTCMediaStream::RTCMediaStream(QString label, QObject* parent) : QObject(parent), m_label(std::move(label)) {}

bool RTCMediaStream::addAudioTrack(const std::shared_ptr<RTCAudioTrack>& track)
{
    if (!track || m_audioTracks.contains(track))
        return false;
    // The list is updated before the signal, so a directly connected slot already sees the new
    // track.
    m_audioTracks.append(track);
    Q_EMIT tracksChanged();
    return true;
}

bool RTCMediaStream::removeAudioTrack(const std::shared_ptr<RTCAudioTrack>& track)
{
    if (!m_audioTracks.removeOne(track))
        return false;
    Q_EMIT tracksChanged();
    return true;
}

bool RTCMediaStream::addVideoTrack(const std::shared_ptr<RTCVideoTrack>& track)
{
    if (!track || m_videoTracks.contains(track))
        return false;
    m_videoTracks.append(track);
    Q_EMIT tracksChanged();
    return true;
}

bool RTCMediaStream::removeVideoTrack(const std::shared_ptr<RTCVideoTrack>& track)
{
    // A null track is never in the list, so removing one just returns false.
    if (!m_videoTracks.removeOne(track))
        return false;
    Q_EMIT tracksChanged();
    return true;
}
