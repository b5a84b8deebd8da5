#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;
class QNetworkAccessManager;
class QNetworkReply;

// The phone's streaming player: plays an http(s) address as its bytes arrive, without waiting
// for the whole. Qt Multimedia streams it on the default output; with no output device the
// stream is read to its end as it arrives (nothing is kept) and the play ends as usual. A stream
// that cannot be played (no connection, an HTTP error, media the decoder refuses) ends with
// failed() instead of finished(). Main thread.
class AudioStreamPlayer final : public QObject {
    Q_OBJECT
public:
    explicit AudioStreamPlayer(const QUrl& url, QObject* parent = nullptr);
    ~AudioStreamPlayer() override;

    [[nodiscard]] QUrl url() const { return m_url; }
    // An http(s) address with a host; any other plays nothing.
    [[nodiscard]] bool isValid() const { return m_valid; }
    bool play();
    // Stops taking the stream; play() starts it again from the beginning.
    void pause();
    [[nodiscard]] bool isPlaying() const { return m_playing; }

Q_SIGNALS:
    void finished();
    void failed(const QString& reason);

private:
    void end(const QString& failure);
    void readToTheEnd();

    QUrl m_url;
    bool m_valid = false;
    bool m_playing = false;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};
