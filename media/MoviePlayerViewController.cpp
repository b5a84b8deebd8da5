#include "media/MoviePlayerViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioSession.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/LongPressGesture.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>
#include <functional>

namespace {

// The picture, scaled to fit with its aspect kept, on black.
class MovieFrameView final : public QWidget {
public:
    explicit MovieFrameView(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("movieFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setFrame(const QImage& frame)
    {
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_frame.isNull())
            return;
        const QSizeF fitted = QSizeF(m_frame.size()).scaled(size(), Qt::KeepAspectRatio);
        const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_frame);
    }

private:
    QImage m_frame;
};

// The position slider: the played part in its colour, nothing over the rest (the buffered bar
// below shows through), a round thumb; dragging reports the new value.
class MovieSlider final : public QWidget {
public:
    explicit MovieSlider(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("movieSlider"));
        m_thumb = Images::named(QStringLiteral("iconfont-yuan"));
    }
    std::function<void(double)> onChanged;
    [[nodiscard]] double value() const { return m_value; }
    void setValue(double value)
    {
        m_value = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double mid = height() / 2.0;
        // As a slider's thumb: its centre runs from half a thumb in from the left end to half
        // a thumb in from the right, so it is whole at 0 and at 1.
        const double x = kThumbSide / 2 + m_value * std::max(0.0, width() - kThumbSide);
        painter.fillRect(QRectF(0, mid - 1, x, 2), QColor(30, 80, 100));
        if (!m_thumb.isNull())
            painter.drawImage(QRectF(x - kThumbSide / 2, mid - kThumbSide / 2, kThumbSide, kThumbSide), m_thumb);
    }
    void mousePressEvent(QMouseEvent* event) override { drag(event->position().x()); }
    void mouseMoveEvent(QMouseEvent* event) override { drag(event->position().x()); }

private:
    static constexpr double kThumbSide = 14;
    void drag(double x)
    {
        const double track = width() - kThumbSide;
        setValue(track > 0 ? (x - kThumbSide / 2) / track : 0);
        if (onChanged)
            onChanged(m_value);
    }
    QImage m_thumb;
    double m_value = 0;
};

class BufferedBar final : public QWidget {
public:
    explicit BufferedBar(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("movieBuffered"));
    }
    void setProgress(double progress)
    {
        m_progress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const double mid = height() / 2.0;
        painter.fillRect(QRectF(0, mid - 1, width(), 2), Qt::red);
        painter.fillRect(QRectF(0, mid - 1, width() * m_progress, 2), QColor(230, 230, 230));
    }

private:
    double m_progress = 0;
};

bool insideFolder(const QString& path, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

}  // namespace

MoviePlayerViewController::MoviePlayerViewController(QObject* parent)
    : BaseViewController(parent)
{
}

MoviePlayerViewController::~MoviePlayerViewController()
{
    if (m_player)
        m_player->stop();
}

bool MoviePlayerViewController::isPlayableAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.isValid() && !url.host().isEmpty();
    if (!url.isLocalFile())
        return false;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    return insideFolder(path, Sandbox::home()) || insideFolder(path, PhotoLibrary::folder());
}

QString MoviePlayerViewController::timeText(qint64 current, qint64 duration)
{
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1:%2 / %3:%4").arg(two(current / 60), two(current % 60), two(duration / 60), two(duration % 60));
}

void MoviePlayerViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget* root = view();
    const QRectF screen = Screen::bounds();
    m_width = screen.width();
    m_height = screen.height();
    Geometry::setBackgroundColor(root, Qt::black);
    (void)AudioSession::sharedInstance().setCategory(AudioSession::kCategoryPlayback);

    QUrl source = QUrl(m_url);
    if (m_isLocationVideo) {
        if (m_locationUrl.isEmpty())
            m_locationUrl = QUrl::fromLocalFile(m_url);
        source = m_locationUrl;
    }

    new LongPressGesture(root, [this](GestureRecognizer& gesture) {
        if (gesture.state() == GestureRecognizer::State::Began)
            longGesture();
    });

    auto* frameView = new MovieFrameView(root);
    Geometry::setFrame(frameView, QRectF(0, 0, m_width, m_height));
    frameView->lower();
    frameView->show();
    m_videoView = frameView;

    m_player = new QMediaPlayer(this);
    m_sink = new QVideoSink(this);
    m_player->setVideoSink(m_sink);
    // Sound only where the machine lists an output.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
        m_systemVolume = m_audio->volume();
    }
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        const QImage image = frame.toImage();
        if (image.isNull())
            return;
        m_frame = image;
        ++m_decodedFrames;
        if (auto* v = static_cast<MovieFrameView*>(m_videoView.data()))
            v->setFrame(image);
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] { playbackFailed(); });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            playbackFailed();
        if (status == QMediaPlayer::EndOfMedia)
            moviePlayDidEnd();
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia || status == QMediaPlayer::BufferedMedia)
            loadedTimeRangesChanged(loadedTimeRanges());
    });
    // The total shows as soon as the media reports it, not at the next refresh tick.
    connect(m_player, &QMediaPlayer::durationChanged, this, [this] {
        showPlayedTime();
        loadedTimeRangesChanged(loadedTimeRanges());
    });
    // The player tells of loading only through its buffer's fill; the loaded ranges are read then.
    connect(m_player, &QMediaPlayer::bufferProgressChanged, this, [this] { loadedTimeRangesChanged(loadedTimeRanges()); });

    m_backView = new QWidget(root);
    m_backView->setObjectName(QStringLiteral("movieOverlay"));
    Geometry::setFrame(m_backView, QRectF(0, 0, m_width, m_height));
    m_topView = new QWidget(m_backView);
    Geometry::setFrame(m_topView, QRectF(0, 0, m_width, 0.15 * m_height));
    Geometry::setBackgroundColor(m_topView, QColor(0, 0, 0, 128));
    buildControls();
    m_backView->show();

    m_activity = new ActivityIndicator(ActivityIndicatorStyle::White, root);
    m_activity->setObjectName(QStringLiteral("movieLoading"));
    Geometry::setCenter(m_activity, Geometry::center(m_backView));
    m_activity->show();
    m_activity->startAnimating();

    scheduleFadeOut();

    m_refresh = new QTimer(this);
    m_refresh->setInterval(1000);
    connect(m_refresh, &QTimer::timeout, this, &MoviePlayerViewController::Stack);
    m_refresh->start();

    // Only web addresses and the app's own files are opened.
    if (!isPlayableAddress(source)) {
        playbackFailed();
        return;
    }
    m_player->setSource(source);
    m_player->play();
}

void MoviePlayerViewController::playbackFailed()
{
    if (m_failed)
        return;
    m_failed = true;
    if (m_activity) {
        m_activity->stopAnimating();
        m_activity->hide();
    }
    // In the page itself, not the overlay: it stays when the controls fade.
    auto* failure = new Label(view());
    failure->setObjectName(QStringLiteral("movieFailed"));
    failure->setText(AppLocalizedString(QStringLiteral("视频无法播放")));
    failure->setTextColor(Qt::white);
    failure->setFont(Fonts::systemFont(15));
    failure->setTextAlignment(TextAlignment::Center);
    failure->setNumberOfLines(0);
    Geometry::setFrame(failure, QRectF(20, m_height / 2 - 30, m_width - 40, 60));
    failure->show();
    failure->raise();
    if (m_backView)
        m_backView->raise();
}

void MoviePlayerViewController::buildControls()
{
    const double W = m_width;
    const double H = m_height;
    auto* bar = new BufferedBar(m_backView);
    Geometry::setFrame(bar, QRectF(102, H - 30, W - 202, 15));
    m_progress = bar;
    auto* slider = new MovieSlider(m_backView);
    Geometry::setFrame(slider, QRectF(100, H - 38, W - 200, 15));
    slider->onChanged = [this](double value) { progressSlider(value); };
    m_slider = slider;
    m_currentTimeLabel = new Label(m_backView);
    m_currentTimeLabel->setObjectName(QStringLiteral("movieTime"));
    m_currentTimeLabel->setTextColor(Qt::white);
    m_currentTimeLabel->setFont(Fonts::systemFont(12));
    m_currentTimeLabel->setText(QStringLiteral("00:00/00:00"));
    Geometry::setFrame(m_currentTimeLabel, QRectF(Geometry::frame(bar).right() + 10, H - 40, 100, 20));
    m_playButton = new Button(ButtonType::Custom, m_backView);
    m_playButton->setObjectName(QStringLiteral("moviePlayPause"));
    m_playButton->setImage(Images::named(QStringLiteral("pauseBtn")));
    Geometry::setFrame(m_playButton, QRectF(15, H - 40, 30, 30));
    m_playButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { startAction(); }, this);
    auto* next = new Button(ButtonType::Custom, m_backView);
    next->setImage(Images::named(QStringLiteral("nextPlayer")));
    Geometry::setFrame(next, QRectF(60, H - 40, 25, 25));
    auto* back = new Button(ButtonType::Custom, m_topView);
    back->setObjectName(QStringLiteral("movieBack"));
    back->setImage(Images::named(QStringLiteral("iconfont-back")));
    Geometry::setFrame(back, QRectF(10, 40, 30, 30));
    back->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { backButtonAction(); }, this);
    new TapGesture(m_backView, [this](GestureRecognizer&) { tapAction(); });
}

double MoviePlayerViewController::availableDuration(const QMediaTimeRange& loaded)
{
    const QList<QMediaTimeRange::Interval> intervals = loaded.intervals();
    if (intervals.isEmpty())
        return 0;
    const QMediaTimeRange::Interval& first = intervals.first();
    return (first.start() + (first.end() - first.start())) / 1000.0;
}

QMediaTimeRange MoviePlayerViewController::loadedTimeRanges() const
{
    if (!m_player)
        return {};
    const QMediaTimeRange reported = m_player->bufferedTimeRange();
    if (!reported.isEmpty())
        return reported;
    // Where the media framework reports no ranges, a file on the device is loaded whole once
    // its length is known; of a stream nothing is known to be loaded.
    if (m_player->source().isLocalFile() && m_player->duration() > 0)
        return QMediaTimeRange(0, m_player->duration());
    return {};
}

void MoviePlayerViewController::loadedTimeRangesChanged(const QMediaTimeRange& loaded)
{
    const qint64 durationMs = m_player ? m_player->duration() : 0;
    const double fraction = durationMs > 0 ? availableDuration(loaded) / (durationMs / 1000.0) : 0;
    m_progressValue = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    if (auto* bar = static_cast<BufferedBar*>(m_progress.data()))
        bar->setProgress(m_progressValue);
}

bool MoviePlayerViewController::isReadyToPlay() const
{
    if (!m_player)
        return false;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia: return true;
    default: return false;
    }
}

bool MoviePlayerViewController::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

double MoviePlayerViewController::sliderValue() const
{
    return m_slider ? static_cast<MovieSlider*>(m_slider.data())->value() : 0;
}

QString MoviePlayerViewController::currentTimeText() const
{
    return m_currentTimeLabel ? m_currentTimeLabel->text() : QString();
}

double MoviePlayerViewController::overlayAlpha() const
{
    return m_backView ? Geometry::alpha(m_backView) : 0;
}

void MoviePlayerViewController::showPlayedTime()
{
    const qint64 durationMs = m_player ? m_player->duration() : 0;
    if (durationMs <= 0 || !m_slider || !m_currentTimeLabel)
        return;
    const qint64 D = durationMs / 1000;
    const qint64 positionMs = m_player->position();
    // A video under one second moves the slider by its milliseconds.
    const double value = D > 0 ? (positionMs / 1000.0) / double(D) : double(positionMs) / double(durationMs);
    static_cast<MovieSlider*>(m_slider.data())->setValue(value);
    m_currentTimeLabel->setText(timeText(positionMs / 1000, D));
}

void MoviePlayerViewController::Stack()
{
    if (!m_player)
        return;
    showPlayedTime();
    if (isReadyToPlay() || m_failed)
        m_activity->stopAnimating();
    else
        m_activity->startAnimating();
}

void MoviePlayerViewController::progressSlider(double value)
{
    if (!isReadyToPlay())
        return;
    const qint64 second = qint64(std::floor(m_player->duration() / 1000.0 * value));
    m_player->pause();
    m_player->setPosition(second * 1000);
    if (!m_playButton->isSelected())
        m_player->play();
}

void MoviePlayerViewController::startAction()
{
    if (!m_playButton->isSelected()) {
        m_player->pause();
        m_playButton->setImage(Images::named(QStringLiteral("playBtn")));
        m_playButton->setSelected(true);
    } else {
        m_player->play();
        m_playButton->setImage(Images::named(QStringLiteral("pauseBtn")));
        m_playButton->setSelected(false);
    }
}

void MoviePlayerViewController::scheduleFadeOut()
{
    // Each fade-out stays pending on its own: an earlier one is not cancelled by a later one.
    ++m_pendingFadeOuts;
    QTimer::singleShot(7000, this, [this] {
        --m_pendingFadeOuts;
        if (!m_closing)
            fadeOverlay(false);
    });
}

void MoviePlayerViewController::fadeOverlay(bool in)
{
    QPointer<QWidget> overlay = m_backView;
    Animation::animate(500, [overlay, in] {
        if (overlay)
            Geometry::setAlpha(overlay, in ? 1.0 : 0.0);
    });
}

void MoviePlayerViewController::tapAction()
{
    const double alpha = overlayAlpha();
    if (alpha >= 1.0) {
        fadeOverlay(false);
    } else if (alpha <= 0.0) {
        fadeOverlay(true);
        scheduleFadeOut();
    }
}

void MoviePlayerViewController::volumeMove(const QPointF& start, const QPointF& now)
{
    const int d = int(now.y() - start.y());
    bool changed = false;
    if (d >= 1) {
        if (d % 5 == 0 && m_systemVolume > 0.1) {
            m_systemVolume -= 0.05;
            changed = true;
        }
    } else if (d % 5 == 0 && m_systemVolume >= 0 && m_systemVolume < 1) {
        m_systemVolume = std::min(1.0, m_systemVolume + 0.05);
        changed = true;
    }
    if (changed && m_audio)
        m_audio->setVolume(float(m_systemVolume));
}

void MoviePlayerViewController::touchesBegan(const QList<Touch>& touches)
{
    if (touches.size() == 1)
        m_startPoint = touches.first().windowLocation;
}

void MoviePlayerViewController::touchesMoved(const QList<Touch>& touches)
{
    if (touches.size() == 1)
        volumeMove(m_startPoint, touches.first().windowLocation);
}

void MoviePlayerViewController::longGesture()
{
    auto* alert = new AlertController(AppLocalizedString(QStringLiteral("提示")),
                                      AppLocalizedString(QStringLiteral("您确定要将视频导出到相册?")));
    QPointer<MoviePlayerViewController> self(this);
    alert->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Default, [self](AlertAction&) {
        if (!self)
            return;
        const QString path = self->m_isLocationVideo ? self->m_locationUrl.toLocalFile() : self->m_url;
        // The check and the copy run on a global queue. Only a video on the device can be
        // saved; the outcome is not shown.
        Dispatch::asyncGlobal([path] {
            if (PhotoLibrary::isVideoCompatible(path))
                PhotoLibrary::saveVideo(path, [](const QString&) {});
        });
    });
    presentViewController(alert, true);
}

void MoviePlayerViewController::moviePlayDidEnd()
{
    close();
}

void MoviePlayerViewController::backButtonAction()
{
    if (m_player)
        m_player->pause();
    close();
}

void MoviePlayerViewController::close()
{
    m_closing = true;
    if (m_refresh)
        m_refresh->stop();
    if (presentingViewController())
        dismissViewController(true);
}

void MoviePlayerViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (m_refresh)
        m_refresh->stop();
    if (m_player)
        m_player->pause();
}
