#pragma once

#include <QObject>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;
class QTimer;

// A sound file player in the manner of the phone's: made for one file (a missing or
// unreadable file gives an error and a player that plays nothing), played once plus
// numberOfLoops more times. Qt Multimedia plays it on the default output; with no output
// device it runs against a null output at real-time pace (one second a play when the
// length is unknown) and ends as usual. Main thread.
class AudioPlayer final : public QObject {
    Q_OBJECT
public:
    AudioPlayer(const QUrl& url, QString* error, QObject* parent = nullptr);
    ~AudioPlayer() override;

    [[nodiscard]] QUrl url() const { return m_url; }
    [[nodiscard]] bool isValid() const { return m_valid; }
    void setNumberOfLoops(int loops) { m_loops = loops; }
    [[nodiscard]] int numberOfLoops() const { return m_loops; }
    // 0 (silent) to 1 (full); 1 at first.
    void setVolume(double volume);
    [[nodiscard]] double volume() const { return m_volume; }
    bool play();
    void stop();
    [[nodiscard]] bool isPlaying() const { return m_playing; }
    // Plays begun so far (the first and each loop).
    [[nodiscard]] int playsStarted() const { return m_plays; }

Q_SIGNALS:
    void finished();

private:
    void startOne();
    void oneEnded();

    QUrl m_url;
    bool m_valid = false;
    int m_loops = 0;
    int m_plays = 0;
    double m_volume = 1.0;
    bool m_playing = false;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    QTimer* m_nullTimer = nullptr;
};
