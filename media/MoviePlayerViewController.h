#pragma once

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

#include "app/BaseViewController.h"

#include <QImage>
#include <QMediaTimeRange>
#include <QPointer>
#include <QPointF>
#include <QUrl>

class ActivityIndicator;
class Button;
class Label;
class QAudioOutput;
class QMediaPlayer;
class QTimer;
class QVideoSink;

// The full-screen video page: plays an http(s) address or a file of the app's own home,
// under an overlay of a back button, play/pause, a position slider over the buffered part and
// "mm:ss / mm:ss". A tap shows or hides the overlay (it fades by itself after 7 s), a vertical
// swipe changes the volume, a long press offers to save a local video to the album. Reaching
// the end or the back button closes the page. A video that cannot be played stops the loading
// wheel and says so in the middle of the page.
class MoviePlayerViewController final : public BaseViewController {
    Q_OBJECT
public:
    explicit MoviePlayerViewController(QObject* parent = nullptr);
    ~MoviePlayerViewController() override;

    void setUrl(const QString& url) { m_url = url; }
    [[nodiscard]] QString url() const { return m_url; }
    void setIsLocationVideo(bool local) { m_isLocationVideo = local; }
    [[nodiscard]] bool isLocationVideo() const { return m_isLocationVideo; }
    void setLocationUrl(const QUrl& url) { m_locationUrl = url; }
    [[nodiscard]] QUrl locationUrl() const { return m_locationUrl; }

    // Whether the page will open an address: http(s) with a host, or an existing file inside
    // the app's home (or its photo library).
    [[nodiscard]] static bool isPlayableAddress(const QUrl& url);
    // "mm:ss / mm:ss" of whole seconds.
    [[nodiscard]] static QString timeText(qint64 currentSeconds, qint64 durationSeconds);
    // Seconds buffered: the start plus the length of the first loaded range (times in ms).
    [[nodiscard]] static double availableDuration(const QMediaTimeRange& loaded);

    [[nodiscard]] QMediaPlayer* player() const { return m_player; }
    [[nodiscard]] QImage currentFrame() const { return m_frame; }
    [[nodiscard]] int decodedFrames() const { return m_decodedFrames; }
    [[nodiscard]] bool isReadyToPlay() const;
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] double sliderValue() const;
    [[nodiscard]] double progressValue() const { return m_progressValue; }
    [[nodiscard]] QString currentTimeText() const;
    [[nodiscard]] double overlayAlpha() const;
    // Fade-outs scheduled and not yet run.
    [[nodiscard]] int pendingFadeOuts() const { return m_pendingFadeOuts; }
    [[nodiscard]] double systemVolume() const { return m_systemVolume; }
    // Whether the video turned out not to be playable (an address the page does not open, or
    // one the media framework could not load or decode).
    [[nodiscard]] bool hasFailed() const { return m_failed; }

    // Handlers.
    void Stack();
    void progressSlider(double value);
    void startAction();
    void backButtonAction();
    void tapAction();
    void longGesture();
    void moviePlayDidEnd();
    // The loaded ranges changed: the buffered bar shows the buffered seconds over the duration.
    void loadedTimeRangesChanged(const QMediaTimeRange& loaded);
    void volumeMove(const QPointF& start, const QPointF& now);
    void touchesBegan(const QList<Touch>& touches) override;
    void touchesMoved(const QList<Touch>& touches) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void buildControls();
    // The player's loaded ranges (see the .cpp for a framework that reports none).
    [[nodiscard]] QMediaTimeRange loadedTimeRanges() const;
    // Slider and time text from the player's position and duration; nothing while the duration is unknown.
    void showPlayedTime();
    void scheduleFadeOut();
    void fadeOverlay(bool in);
    void close();
    void playbackFailed();

    QString m_url;
    bool m_isLocationVideo = false;
    QUrl m_locationUrl;
    QMediaPlayer* m_player = nullptr;
    QVideoSink* m_sink = nullptr;
    QAudioOutput* m_audio = nullptr;
    QTimer* m_refresh = nullptr;
    int m_pendingFadeOuts = 0;
    QPointer<QWidget> m_videoView;
    QPointer<QWidget> m_backView;
    QPointer<QWidget> m_topView;
    QPointer<QWidget> m_slider;
    QPointer<QWidget> m_progress;
    QPointer<Label> m_currentTimeLabel;
    QPointer<Button> m_playButton;
    QPointer<ActivityIndicator> m_activity;
    QImage m_frame;
    int m_decodedFrames = 0;
    double m_progressValue = 0;
    double m_systemVolume = 1.0;
    QPointF m_startPoint;
    double m_width = 0;
    double m_height = 0;
    bool m_closing = false;
    bool m_failed = false;
};
