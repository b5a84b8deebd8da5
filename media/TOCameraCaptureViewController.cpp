#include "media/TOCameraCaptureViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/media/CameraRecorder.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QFile>
#include <QPainter>
#include <QTimer>

namespace {

constexpr double kCaptureBarHeight = 110;
constexpr double kShutterSide = 70;

// The round shutter: white ring with a white disc (photo) or a red disc (movie), a red
// square while recording.
QImage captureShutterImage(bool movie, bool recording)
{
    QImage image(int(kShutterSide * 2), int(kShutterSide * 2), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, kShutterSide - 6, kShutterSide - 6));
    p.setPen(Qt::NoPen);
    p.setBrush(movie ? QColor(235, 60, 50) : QColor(Qt::white));
    if (recording)
        p.drawRoundedRect(QRectF(23, 23, kShutterSide - 46, kShutterSide - 46), 4, 4);
    else
        p.drawEllipse(QRectF(10, 10, kShutterSide - 20, kShutterSide - 20));
    return image;
}

QString captureClockText(qint64 ms)
{
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

TOCameraCaptureViewController::TOCameraCaptureViewController(QObject* parent) : ViewController(parent)
{
    m_recorder = new CameraRecorder(this);
    m_clock = new QTimer(this);
    m_clock->setInterval(200);
    connect(m_clock, &QTimer::timeout, this, [this] { tick(); });
    connect(m_recorder, &CameraRecorder::frameChanged, this, [this] { showFrame(); });
}

TOCameraCaptureViewController::~TOCameraCaptureViewController() = default;

bool TOCameraCaptureViewController::isRecording() const
{
    return m_recorder->isRecording();
}

void TOCameraCaptureViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget* root = view();
    root->setObjectName(QStringLiteral("cameraCapture"));
    Geometry::setBackgroundColor(root, Qt::black);
    const QRectF screen = Screen::bounds();

    m_preview = new ImageView(root);
    m_preview->setObjectName(QStringLiteral("cameraPreview"));
    m_preview->setContentMode(ContentMode::ScaleAspectFit);
    Geometry::setFrame(m_preview, QRectF(0, 0, screen.width(), screen.height() - kCaptureBarHeight));

    m_timeLabel = new Label(root);
    m_timeLabel->setObjectName(QStringLiteral("cameraTime"));
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setFont(Fonts::systemFont(16));
    m_timeLabel->setTextAlignment(TextAlignment::Center);
    m_timeLabel->setText(captureClockText(0));
    Geometry::setFrame(m_timeLabel, QRectF(0, 30, screen.width(), 22));
    m_timeLabel->setVisible(m_movieMode);

    m_notice = new Label(root);
    m_notice->setObjectName(QStringLiteral("cameraNotice"));
    m_notice->setTextColor(Qt::white);
    m_notice->setFont(Fonts::systemFont(15));
    m_notice->setTextAlignment(TextAlignment::Center);
    m_notice->setNumberOfLines(0);
    Geometry::setFrame(m_notice, QRectF(20, screen.height() / 2 - 60, screen.width() - 40, 60));
    m_notice->hide();

    auto* bar = new QWidget(root);
    bar->setObjectName(QStringLiteral("cameraBar"));
    Geometry::setBackgroundColor(bar, QColor(0, 0, 0, 200));
    Geometry::setFrame(bar, QRectF(0, screen.height() - kCaptureBarHeight, screen.width(), kCaptureBarHeight));

    m_shutter = new Button(ButtonType::Custom, bar);
    m_shutter->setObjectName(QStringLiteral("cameraShutter"));
    Geometry::setFrame(m_shutter, QRectF((screen.width() - kShutterSide) / 2, (kCaptureBarHeight - kShutterSide) / 2, kShutterSide,
                                         kShutterSide));
    m_shutter->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { shutterTapped(); }, this);

    m_cancel = new Button(ButtonType::Custom, bar);
    m_cancel->setObjectName(QStringLiteral("cameraCancel"));
    m_cancel->setTitle(AppLocalizedString(QStringLiteral("取消")), ControlStateFlag::Normal);
    m_cancel->setTitleColor(Qt::white);
    m_cancel->titleLabel()->setFont(Fonts::systemFont(17));
    Geometry::setFrame(m_cancel, QRectF(15, (kCaptureBarHeight - 44) / 2, 70, 44));
    m_cancel->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { cancelTapped(); }, this);
    updateShutter();
}

void TOCameraCaptureViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_timeLabel)
        m_timeLabel->setVisible(m_movieMode);
    updateShutter();
    QString reason;
    if (!m_recorder->start(&reason))
        sayNoCamera(reason);
    else
        showFrame();
}

void TOCameraCaptureViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    m_clock->stop();
    m_recorder->stop();
}

void TOCameraCaptureViewController::sayNoCamera(const QString& reason)
{
    if (!m_notice)
        return;
    m_notice->setText(reason);
    m_notice->show();
    if (m_shutter)
        m_shutter->setEnabled(false);
}

void TOCameraCaptureViewController::showFrame()
{
    if (m_preview)
        m_preview->setImage(m_recorder->lastFrame());
}

void TOCameraCaptureViewController::updateShutter()
{
    if (m_shutter)
        m_shutter->setImage(captureShutterImage(m_movieMode, m_recorder->isRecording()), ControlStateFlag::Normal);
}

void TOCameraCaptureViewController::shutterTapped()
{
    if (m_finishing)
        return;
    if (!m_movieMode) {
        const QImage picture = m_recorder->lastFrame();
        if (picture.isNull())
            return;
        if (m_photoTaken)
            m_photoTaken(picture);
        return;
    }
    if (m_recorder->isRecording()) {
        finishRecording();
        return;
    }
    QString reason;
    if (!m_recorder->startRecording(m_outputPath, &reason)) {
        sayNoCamera(reason);
        return;
    }
    m_clock->start();
    tick();
    updateShutter();
}

void TOCameraCaptureViewController::tick()
{
    const qint64 ms = m_recorder->recordedMs();
    if (m_timeLabel)
        m_timeLabel->setText(captureClockText(ms));
    if (m_recorder->isRecording() && m_maximumDuration > 0 && ms >= qint64(m_maximumDuration * 1000))
        finishRecording();
}

void TOCameraCaptureViewController::finishRecording()
{
    m_clock->stop();
    m_finishing = true;
    QPointer<TOCameraCaptureViewController> self(this);
    m_recorder->stopRecording([self](const QString& path, const QString& error) {
        if (!self)
            return;
        self->m_finishing = false;
        self->updateShutter();
        if (path.isEmpty()) {
            self->sayNoCamera(error);
            return;
        }
        if (self->m_movieRecorded)
            self->m_movieRecorded(QUrl::fromLocalFile(path));
    });
    updateShutter();
}

void TOCameraCaptureViewController::cancelTapped()
{
    if (m_recorder->isRecording()) {
        m_clock->stop();
        // A cancelled recording is not kept.
        m_recorder->stopRecording([](const QString& path, const QString&) {
            if (!path.isEmpty())
                QFile::remove(path);
        });
    }
    if (m_cancelled)
        m_cancelled();
}
