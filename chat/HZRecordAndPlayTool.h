#pragma once

#include "platform/foundation/ClockTimer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class AudioPlayer;
class AudioRecorder;
class ImageView;
class QTimer;
class HZRecordAndPlayTool;

class HZRecordAndPlayToolDelegate {
public:
    virtual ~HZRecordAndPlayToolDelegate() = default;
    // level: 0 (quiet) to 5 (loud), every half second while recording.
    virtual void recordTool_didstartRecoring(HZRecordAndPlayTool* tool, int level) = 0;
};

// A self-contained record-and-play object: records "file.wav" in Documents (8000 Hz mono
// 16-bit PCM) with a half-second level report, and plays a file with the sound moved to
// the earpiece while the phone is held to the ear. The chat screens keep their own recorder.
// Main thread.
class HZRecordAndPlayTool final : public QObject {
    Q_OBJECT
public:
    static HZRecordAndPlayTool* sharedRecordTool();

    // Made on first read, with the audio session set to play-and-record.
    AudioRecorder* recorder();
    [[nodiscard]] AudioPlayer* player() const { return m_player; }
    [[nodiscard]] ClockTimer* timer() const { return m_timer; }
    [[nodiscard]] QTimer* audioTimer() const { return m_audioTimer; }
    [[nodiscard]] ImageView* imageView() const { return m_imageView; }
    void setImageView(ImageView* view) { m_imageView = view; }
    [[nodiscard]] ImageView* playImage() const { return m_playImage; }
    [[nodiscard]] HZRecordAndPlayToolDelegate* delegate() const { return m_delegate; }
    void setDelegate(HZRecordAndPlayToolDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] QString fileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    [[nodiscard]] QUrl recordFileUrl() const { return m_recordFileUrl; }
    // The last recording's length in seconds ("%f"), set when it stops.
    [[nodiscard]] QString audioTime() const { return m_audioTime; }
    [[nodiscard]] qint64 second() const { return m_second; }

    void startRecording();
    void stopRecording();
    // Deletes the recording and its converted "file.amr"; errors are ignored.
    void destructionRecordingFile();
    // Made once; an empty url plays the recording.
    AudioPlayer* playerFile(const QUrl& url);
    void startPlayingFile(const QUrl& url, ImageView* image);
    void stopPlaying();
    void sensorStateChange();
    // Stops a recording under way, then a playback under way.
    void ResetState();
    void updateRecordImage();
    void showVideoTimer(QTimer* timer);
    void removeNotification();

    // The recorder's and player's finish callbacks.
    void audioRecorderDidFinishRecording(bool successfully);
    void audioPlayerDidFinishPlaying(bool successfully);

    // The level 0–5 for a peak power in decibels.
    [[nodiscard]] static int levelForPeakPower(double decibels);

private:
    HZRecordAndPlayTool() = default;

    qint64 m_second = 0;
    QPointer<AudioRecorder> m_recorder;
    QPointer<AudioPlayer> m_player;
    QPointer<ClockTimer> m_timer;  // the level report, on the UI clock
    QPointer<ImageView> m_imageView;
    QPointer<ImageView> m_playImage;
    QPointer<QTimer> m_audioTimer;
    HZRecordAndPlayToolDelegate* m_delegate = nullptr;
    QString m_fileName;
    QUrl m_recordFileUrl;
    QString m_audioTime;
    bool m_observingProximity = false;
};
