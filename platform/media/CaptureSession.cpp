/*
 * Looks for codes in camera pictures and hands what it finds to a delegate. addInput() sets the
 * device, startRunning() opens its source, and each incoming picture replaces m_raw. A timer takes
 * the newest picture at its own pace, crops it for zoom, publishes it and, when no read is under
 * way, starts one on a worker pool. m_generation rises at each start and stop, so a finished read
 * can tell that it belongs to an earlier run.
 */
#include "platform/media/CaptureSession.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

bool captureIsPicture(const QString& path)
{
    return !QImageReader::imageFormat(path).isEmpty();
}

}  // namespace

std::shared_ptr<VideoCaptureDevice> VideoCaptureDevice::defaultDevice()
{
    const QString source = Config::string(QStringLiteral("camera/source"));
    auto device = std::make_shared<VideoCaptureDevice>();
    // A file named in the settings wins over a real camera; a name without a file falls through to
    // the camera.
    if (!source.isEmpty() && QFileInfo(source).isFile()) {
        device->m_sourcePath = QFileInfo(source).absoluteFilePath();
        // Held at 1 or more, because std::clamp() in setVideoZoomFactor() needs an upper bound
        // that is not below its lower bound of 1.
        device->m_maxZoom = std::max(1.0, Config::value(QStringLiteral("camera/maxZoom"), 16.0).toDouble());
        device->m_hasTorch = Config::value(QStringLiteral("camera/torch"), true).toBool();
        return device;
    }
    if (Config::value(QStringLiteral("camera/useSystemCamera"), true).toBool()
        && !QMediaDevices::videoInputs().isEmpty()) {
        device->m_maxZoom = std::max(1.0, Config::value(QStringLiteral("camera/maxZoom"), 16.0).toDouble());
        return device;
    }
    return nullptr;
}

VideoCaptureDevice::AuthorizationStatus VideoCaptureDevice::authorizationStatus()
{
    const QString value = Config::string(QStringLiteral("camera/authorization"), QStringLiteral("authorized"));
    if (value == QLatin1String("denied"))
        return AuthorizationStatus::Denied;
    if (value == QLatin1String("restricted"))
        return AuthorizationStatus::Restricted;
    if (value == QLatin1String("notDetermined"))
        return AuthorizationStatus::NotDetermined;
    // An unknown word in the setting counts as authorized.
    return AuthorizationStatus::Authorized;
}

bool VideoCaptureDevice::lockForConfiguration(QString* error)
{
    if (Config::value(QStringLiteral("camera/lockRefused"), false).toBool()) {
        if (error)
            *error = QStringLiteral("The camera is in use by another client.");
        return false;
    }
    // The lock is a flag on this device object; the zoom and torch setters do nothing while it is
    // down.
    m_locked = true;
    return true;
}

void VideoCaptureDevice::unlockForConfiguration()
{
    m_locked = false;
}

void VideoCaptureDevice::setVideoZoomFactor(double factor)
{
    if (!m_locked)
        return;
    // With a limit of 16, a factor of 20 becomes 16 and 0.5 becomes 1.
    m_zoom = std::clamp(factor, 1.0, m_maxZoom);
}

void VideoCaptureDevice::setTorchMode(TorchMode mode)
{
    if (!m_locked || !m_hasTorch)
        return;
    m_torch = mode;
}

CaptureSession::CaptureSession(QObject* parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    // The default of 100 ms gives about ten pictures a second; shorter settings are raised to 10
    // ms.
    m_timer->setInterval(std::max(10, Config::integer(QStringLiteral("camera/frameIntervalMs"), 100)));
    connect(m_timer, &QTimer::timeout, this, &CaptureSession::takeFrame);
}

CaptureSession::~CaptureSession()
{
    stopRunning();
}

bool CaptureSession::addInput(const std::shared_ptr<VideoCaptureDevice>& device, QString* error)
{
    const auto status = VideoCaptureDevice::authorizationStatus();
    // Tested before the permission, so a missing camera is the reason given when both fail. A
    // refused call leaves an earlier input in place.
    if (!device) {
        if (error)
            *error = QStringLiteral("No camera is available.");
        return false;
    }
    if (status == VideoCaptureDevice::AuthorizationStatus::Denied
        || status == VideoCaptureDevice::AuthorizationStatus::Restricted) {
        if (error)
            *error = QStringLiteral("Access to the camera is not allowed.");
        return false;
    }
    m_device = device;
    return true;
}

// Turns a region given in the output's axes into fractions of the picture by swapping the axes: x
// 0.1, y 0.2, width 0.3, height 0.4 becomes x 0.2, y 0.1, width 0.4, height 0.3. Parts outside the
// picture are cut off, and an empty region means the whole picture.
QRectF CaptureSession::pictureRegion(const QRectF& rect)
{
    if (rect.isEmpty())
        return {0, 0, 1, 1};
    // The output's axes run along the picture's height first.
    return QRectF(rect.y(), rect.x(), rect.height(), rect.width()).intersected(QRectF(0, 0, 1, 1));
}

void CaptureSession::startRunning()
{
    if (m_running || !m_device)
        return;
    m_running = true;
    // A read still running from an earlier run carries the old number, so its result will not
    // reach the delegate.
    ++m_generation;
    startSources();
    m_timer->start();
    // Saves waiting one interval for the first picture; a still has already been loaded by
    // startSources().
    takeFrame();
}

void CaptureSession::stopRunning()
{
    if (!m_running)
        return;
    m_running = false;
    ++m_generation;
    m_timer->stop();
    stopSources();
}

void CaptureSession::startSources()
{
    if (m_device->isFileSource()) {
        const QString path = m_device->sourcePath();
        if (captureIsPicture(path)) {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            // A still is loaded once; each timer tick then publishes and reads the same picture
            // again.
            setFrame(reader.read());
            return;
        }
        m_player = new QMediaPlayer(this);
        m_sink = new QVideoSink(this);
        m_player->setVideoSink(m_sink);
        m_player->setLoops(QMediaPlayer::Infinite);
        connect(m_sink, &QVideoSink::videoFrameChanged, this,
                [this](const QVideoFrame& frame) { setFrame(frame.toImage()); });
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
        return;
    }
    const QCameraDevice input = QMediaDevices::defaultVideoInput();
    m_camera = new QCamera(input, this);
    // Other presets leave the camera at its default format.
    if (m_preset == Preset::High) {
        const QList<QCameraFormat> formats = input.videoFormats();
        QList<QSize> resolutions;
        for (const QCameraFormat& format : formats)
            resolutions.append(format.resolution());
        // The sizes were appended in the order of formats, so the index fits both lists.
        if (const int best = highQualityFormatIndex(resolutions); best >= 0)
            m_camera->setCameraFormat(formats.at(best));
    }
    m_captureSession = new QMediaCaptureSession(this);
    m_sink = new QVideoSink(this);
    m_captureSession->setCamera(m_camera);
    m_captureSession->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) { setFrame(frame.toImage()); });
    m_camera->start();
}

// Picks the largest area, and the first of equals: 640×480, 1920×1080, 1920×1080 gives 1. Invalid
// sizes count as −1 and never win; an empty list, or one whose best area is 0, gives −1. The
// product is taken in 64 bits so that large sizes cannot overflow.
int CaptureSession::highQualityFormatIndex(const QList<QSize>& resolutions)
{
    int best = -1;
    qint64 bestArea = -1;
    for (int i = 0; i < resolutions.size(); ++i) {
        const QSize size = resolutions.at(i);
        const qint64 area = size.isValid() ? qint64(size.width()) * size.height() : -1;
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return bestArea > 0 ? best : -1;
}

void CaptureSession::stopSources()
{
    if (m_player) {
        m_player->stop();
        m_player->deleteLater();
        m_player = nullptr;
    }
    if (m_camera) {
        m_camera->stop();
        m_camera->deleteLater();
        m_camera = nullptr;
    }
    if (m_captureSession) {
        m_captureSession->deleteLater();
        m_captureSession = nullptr;
    }
    if (m_sink) {
        m_sink->deleteLater();
        m_sink = nullptr;
    }
}

void CaptureSession::setFrame(const QImage& raw)
{
    // Pictures that arrive between two ticks overwrite each other; the timer sees just the last.
    m_raw = raw;
}

void CaptureSession::takeFrame()
{
    if (!m_running || m_raw.isNull())
        return;
    QImage frame = m_raw;
    const double zoom = m_device ? m_device->videoZoomFactor() : 1.0;
    if (zoom > 1.0) {
        // At zoom 2 a 1280×720 picture is cut to the 640×360 at (320, 180) and scaled back to
        // 1280×720. Keeping the size means the region's fractions apply to the zoomed view.
        const QSizeF size(frame.width() / zoom, frame.height() / zoom);
        const QRectF crop(QPointF((frame.width() - size.width()) / 2, (frame.height() - size.height()) / 2), size);
        frame = frame.copy(crop.toRect()).scaled(m_raw.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    m_frame = frame;
    Q_EMIT frameChanged();
    // The preview has been updated by now; a picture that comes during a read is shown but not
    // searched, so reads cannot pile up behind a slow one.
    if (m_reading)
        return;
    m_reading = true;
    const quint64 generation = m_generation;
    const QStringList types = m_types.isEmpty() ? QStringList{CodeReader::kTypeQRCode} : m_types;
    const QRectF region = pictureRegion(m_rectOfInterest);
    auto* watcher = new QFutureWatcher<QList<MetadataObject>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // Cleared for stale results too; otherwise a stop during a read would block reading in the
        // next run.
        m_reading = false;
        const QList<MetadataObject> objects = watcher->result();
        // The session may have stopped or restarted while the worker was busy, so the result is
        // checked against the present run.
        if (!m_running || generation != m_generation || objects.isEmpty() || !m_delegate)
            return;
        ++m_deliveries;
        m_delegate(objects);
    });
    // The future is set after the connection, so a quick read cannot finish unnoticed. The worker
    // gets its own copies of picture, types and region and does not touch this object.
    watcher->setFuture(QtConcurrent::run(&Dispatch::globalPool(), [frame, types, region] { return CodeReader::read(frame, types, region); }));
}
