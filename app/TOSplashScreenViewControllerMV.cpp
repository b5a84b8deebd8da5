#include "app/TOSplashScreenViewControllerMV.h"

#include "app/AppLocalizedString.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Resources.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QGuiApplication>
#include <QMediaPlayer>
#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// The movie's picture, filling the view (scaled to fill, cropped at the edges).
class SplashMovieView final : public QWidget {
public:
    explicit SplashMovieView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("splashMovie")); }

    void setPicture(const QImage& picture)
    {
        m_picture = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_picture.isNull())
            return;
        const QSizeF filled = QSizeF(m_picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - filled.width()) / 2, (height() - filled.height()) / 2, filled.width(),
                            filled.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
    }

private:
    QImage m_picture;
};

}  // namespace

TOSplashScreenViewControllerMV::TOSplashScreenViewControllerMV(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("splashScreenMV"));
    m_movie = new QMediaPlayer(this);
    m_sink = new QVideoSink(this);
    m_movie->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        const QImage picture = frame.toImage();
        if (picture.isNull())
            return;
        ++m_decodedFrames;
        if (auto* view = static_cast<SplashMovieView*>(m_movieView.data()))
            view->setPicture(picture);
    });
    connect(m_movie, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            movieFinishedCallback();
    });
    connect(m_movie, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
        if (error != QMediaPlayer::NoError)
            movieFinishedCallback();
    });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                play();
            else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
                pause();
        });
    }
    const QString path = moviePath();
    if (path.isEmpty()) {
        // Without the movie there is nothing to show: go straight on to the launch screen.
        QPointer<TOSplashScreenViewControllerMV> self(this);
        Dispatch::asyncMain([self] {
            if (self)
                self->movieFinishedCallback();
        });
        return;
    }
    m_movie->setSource(QUrl::fromLocalFile(path));
    m_movie->setPosition(0);
    m_movie->play();
}

TOSplashScreenViewControllerMV::~TOSplashScreenViewControllerMV()
{
    if (m_movie)
        m_movie->stop();
}

QString TOSplashScreenViewControllerMV::moviePath()
{
    return Resources::path(QStringLiteral("movies/") + QString::fromLatin1(kMovieName) + QStringLiteral(".mp4"));
}

bool TOSplashScreenViewControllerMV::isPlaying() const
{
    return m_movie && m_movie->playbackState() == QMediaPlayer::PlayingState;
}

void TOSplashScreenViewControllerMV::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget* root = view();
    Geometry::setBackgroundColor(root, Qt::black);
    auto* movieView = new SplashMovieView(root);
    Geometry::setFrame(movieView, Geometry::bounds(root));
    movieView->show();
    m_movieView = movieView;

    const QRectF screen = Screen::bounds();
    auto* skip = new Button(ButtonType::Custom, movieView);
    skip->setObjectName(QStringLiteral("splashSkipButton"));
    skip->setTitle(AppLocalizedString(QStringLiteral("跳过")));
    skip->titleLabel()->setFont(Fonts::systemFont(15));
    skip->setTitleColor(Qt::black);
    Geometry::setBackgroundColor(skip, Qt::white);
    skip->setCornerRadius(12);
    skip->setBorder(1, Color::lightGrey());
    Geometry::setFrame(skip, QRectF(screen.width() - 60, screen.height() - 80, 46, 26));
    skip->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { switchView(); }, this);
    skip->show();
    m_skipButton = skip;
}

void TOSplashScreenViewControllerMV::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (m_movieView)
        Geometry::setFrame(m_movieView, Geometry::bounds(view()));
}

void TOSplashScreenViewControllerMV::play()
{
    if (!m_movie || m_movie->source().isEmpty())
        return;
    m_movie->play();
}

void TOSplashScreenViewControllerMV::pause()
{
    if (m_movie)
        m_movie->pause();
}

void TOSplashScreenViewControllerMV::movieFinishedCallback()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_movie)
        disconnect(m_movie, nullptr, this, nullptr);
    if (m_movieView)
        m_movieView->deleteLater();
    QPointer<TOSplashScreenViewControllerMV> self(this);
    Dispatch::asyncMain([self] {
        if (self)
            self->switchView();
    });
}

void TOSplashScreenViewControllerMV::switchView()
{
    UserDefaults::standard().setBool(true, QString::fromLatin1(kNoFirstRunsKey));
    if (NavigationController* navigation = navigationController())
        navigation->popViewController(false);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kFinishNotification));
}
