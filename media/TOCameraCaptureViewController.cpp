#include "media/TOCameraCaptureViewController.h"

#include "platform/ui/kernel/UiIntegration.h"
#include "app/AppLocalizedString.h"
#include "platform/media/CameraRecorder.h"
#include "platform/ui/controllers/CameraPageLayout.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QFile>
#include <QTimer>

namespace {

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
    const CameraPageLayout page = CameraPageLayout::build(root, QStringLiteral("camera"), AppLocalizedString(QStringLiteral("取消")));
    m_preview = page.preview;
    m_notice = page.notice;
    m_shutter = page.shutter;
    m_cancel = page.cancel;
    m_shutter->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { shutterTapped(); }, this);

    m_timeLabel = new Label(root);
    m_timeLabel->setObjectName(QStringLiteral("cameraTime"));
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setFont(Fonts::systemFont(16));
    m_timeLabel->setTextAlignment(TextAlignment::Center);
    m_timeLabel->setText(captureClockText(0));
    Geometry::setFrame(m_timeLabel, QRectF(0, 30, Screen::bounds().width(), 22));
    m_timeLabel->setVisible(m_movieMode);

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
    // The reason comes from the camera stand-in in the kit's words.
    m_notice->setText(UiIntegration::tr(reason));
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
        m_shutter->setImage(CameraPageLayout::shutterImage(m_movieMode, m_recorder->isRecording()), ControlStateFlag::Normal);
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
