#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/media/AudioPlayer.h"

class TOAudioPlayerDelegate {
public:
    virtual ~TOAudioPlayerDelegate() = default;
    virtual void audioPlayerWillStartPlayVoice() {}
    virtual void audioPlayerDidStartPlayVoice() {}
    virtual void audioPlayerDidFinishPlayVoice() {}
};

// The app's one voice player: plays recorded or downloaded voice data, one at a time, and
// tells the bubble that started it when the voice starts and ends. Main thread; a file is
// read off it and played on it.
class TOAudioPlayer final : public QObject {
    Q_OBJECT
public:
    static TOAudioPlayer& sharedInstance();

    // The delegate is held weakly (a QObject delegate is dropped when it goes).
    void setDelegate(TOAudioPlayerDelegate* delegate);
    [[nodiscard]] TOAudioPlayerDelegate* delegate() const;

    void playWithVoiceData(const QByteArray& data);
    // Only files inside Documents are played.
    void playWithVoiceUrl(const QString& path);
    void setupPlayVoice();
    void playVoiceWithVoiceData(const QByteArray& data);
    void stopPlayVoice();
    void applicationWillResignActiveNotification();

    [[nodiscard]] AudioPlayer* player() const { return m_player; }
    [[nodiscard]] bool isPlaying() const;

private:
    TOAudioPlayer() = default;
    void playerDidFinish();

    QPointer<AudioPlayer> m_player;
    TOAudioPlayerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    int m_fileSerial = 0;
};
