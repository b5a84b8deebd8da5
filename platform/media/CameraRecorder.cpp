/*
 * Runs one source for preview and recording: a picture file, a looping video file or the system
 * camera. Their frames arrive in setFrame(), which keeps the newest and signals it. start() has to
 * succeed before startRecording() can. With the system camera a media recorder writes the movie
 * while it runs; with a video file nothing is captured in between, and the clip itself is copied
 * or re-encoded when recording stops. Either way finishRecording() hands the result to the waiting
 * callback.
 */
#include "platform/media/CameraRecorder.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/MovieExportSession.h"

#include <QCamera>
#include <QCameraFormat>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// A file for which Qt names an image format is a still; everything else, an unreadable file
// included, is treated as video.
bool recorderSourceIsPicture(const QString& path)
{
    return !QImageReader::imageFormat(path).isEmpty();
}

}  // namespace

CameraRecorder::CameraRecorder(QObject* parent) : QObject(parent) {}

QSize CameraRecorder::pictureBox(Quality quality)
{
    switch (quality) {
    case Quality::Medium: return QSize(480, 360);
    case Quality::Low: return QSize(192, 144);
    case Quality::High: break;
    }
    return {};
}

int CameraRecorder::videoBitRate(Quality quality)
{
    switch (quality) {
    case Quality::Medium: return 768000;
    case Quality::Low: return 128000;
    case Quality::High: break;
    }
    return 0;
}

CameraRecorder::~CameraRecorder()
{
    // A caller still waiting for its movie is dropped, so no callback runs out of the destructor.
    m_done = nullptr;
    stop();
}

bool CameraRecorder::start(QString* error)
{
    if (m_running)
        return true;
    const auto status = VideoCaptureDevice::authorizationStatus();
    // NotDetermined passes like Authorized; just these two states refuse the camera.
    if (status == VideoCaptureDevice::AuthorizationStatus::Denied || status == VideoCaptureDevice::AuthorizationStatus::Restricted) {
        if (error)
            *error = QStringLiteral("Access to the camera is not allowed.");
        return false;
    }
    m_device = VideoCaptureDevice::defaultDevice();
    if (!m_device) {
        if (error)
            *error = QStringLiteral("No camera is available.");
        return false;
    }
    // Set before the first frame, because the picture branch below emits frameChanged() from
    // within start() and a slot may ask isRunning().
    m_running = true;
    if (m_device->isFileSource()) {
        const QString path = m_device->sourcePath();
        if (recorderSourceIsPicture(path)) {
            QImageReader reader(path);
            // Applies the orientation stored in the file, so a photo taken sideways is shown
            // upright.
            reader.setAutoTransform(true);
            setFrame(reader.read());
            return true;
        }
        m_player = new QMediaPlayer(this);
        m_sink = new QVideoSink(this);
        m_player->setVideoSink(m_sink);
        // Looping keeps the preview alive for as long as the camera is open, however short the
        // clip.
        m_player->setLoops(QMediaPlayer::Infinite);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) { setFrame(frame.toImage()); });
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
        return true;
    }
    m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    m_session = new QMediaCaptureSession(this);
    m_sink = new QVideoSink(this);
    m_session->setCamera(m_camera);
    m_session->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) { setFrame(frame.toImage()); });
    m_camera->start();
    return true;
}

void CameraRecorder::stop()
{
    // The recording has to end first, while the recorder, the session and the device it uses are
    // still there.
    if (m_recording)
        stopRecording(nullptr);
    m_running = false;
    if (m_player) {
        m_player->stop();
        // Deletion waits for the event loop, since stop() may be called from a slot that one of
        // these objects' frames has triggered.
        m_player->deleteLater();
        m_player = nullptr;
    }
    if (m_recorder) {
        m_recorder->deleteLater();
        m_recorder = nullptr;
    }
    if (m_camera) {
        m_camera->stop();
        m_camera->deleteLater();
        m_camera = nullptr;
    }
    if (m_session) {
        m_session->deleteLater();
        m_session = nullptr;
    }
    if (m_sink) {
        m_sink->deleteLater();
        m_sink = nullptr;
    }
}

void CameraRecorder::setFrame(const QImage& frame)
{
    // A frame that could not be converted to an image is skipped, and the last good one stays
    // current.
    if (frame.isNull())
        return;
    m_frame = frame;
    Q_EMIT frameChanged();
}

bool CameraRecorder::canRecord() const
{
    // A still has no clip to hand over as a movie, so it is the one running source that is turned
    // down.
    return m_running && m_device && !(m_device->isFileSource() && recorderSourceIsPicture(m_device->sourcePath()));
}

bool CameraRecorder::startRecording(const QString& outputPath, QString* error)
{
    if (m_recording) {
        if (error)
            *error = QStringLiteral("A recording is already running.");
        return false;
    }
    if (!canRecord()) {
        if (error)
            *error = QStringLiteral("This camera cannot record movies.");
        return false;
    }
    m_output = outputPath;
    m_recordStart = QDateTime::currentMSecsSinceEpoch();
    m_recording = true;
    // m_session exists for the system camera alone. For a clip the path and the start time are all
    // that is noted here; the file is made in stopRecording().
    if (m_session) {
        m_recorder = new QMediaRecorder(this);
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setVideoCodec(QMediaFormat::VideoCodec::H264);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        m_recorder->setMediaFormat(format);
        if (m_quality == Quality::High) {
            m_recorder->setQuality(QMediaRecorder::HighQuality);
        } else {
            // When the camera reports no valid resolution there is nothing to fit, and the box
            // itself becomes the size.
            const QSize picture = m_camera ? m_camera->cameraFormat().resolution() : QSize();
            const QSize box = picture.isValid() ? MovieExportSession::fittedSize(picture, pictureBox(m_quality))
                                                : pictureBox(m_quality);
            m_recorder->setQuality(m_quality == Quality::Medium ? QMediaRecorder::NormalQuality : QMediaRecorder::LowQuality);
            m_recorder->setVideoResolution(box);
            m_recorder->setVideoBitRate(videoBitRate(m_quality));
        }
        m_recorder->setOutputLocation(QUrl::fromLocalFile(outputPath));
        m_session->setRecorder(m_recorder);
        connect(m_recorder, &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
            // stopRecording() clears m_recording before it stops the recorder, so a stop nobody
            // asked for is passed over here. After an error this may run as well, but by then
            // m_done has been used up and the second finish calls nothing.
            if (state != QMediaRecorder::StoppedState || m_recording)
                return;
            // The recorder may settle on another file name than the one requested, so the place it
            // reports is checked and handed on.
            const QString path = m_recorder->actualLocation().toLocalFile();
            finishRecording(QFileInfo(path).isFile() ? path : QString(), QFileInfo(path).isFile() ? QString() : m_recorder->errorString());
        });
        connect(m_recorder, &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString& reason) {
            m_recording = false;
            finishRecording(QString(), reason);
        });
        m_recorder->record();
    }
    return true;
}

void CameraRecorder::stopRecording(RecordingDone done)
{
    if (!m_recording) {
        // Answered from the event loop, so the callback runs after this call has returned.
        if (done)
            QTimer::singleShot(0, this, [done] { done(QString(), QStringLiteral("Nothing is being recorded.")); });
        return;
    }
    // The callback and the flag are set before the recorder stops, because its state handler reads
    // both and may run during that stop.
    m_done = std::move(done);
    m_recording = false;
    if (m_recorder) {
        m_recorder->stop();
        return;
    }
    // The stand-in clip is the recording, at the quality asked for.
    QFile::remove(m_output);
    if (m_quality != Quality::High) {
        // Encoding runs on a worker thread and may outlast this object. The worker gets copies of
        // the values and leaves self alone; self is tested on the main queue, where the object
        // lives.
        QPointer<CameraRecorder> self(this);
        const QString source = m_device->sourcePath();
        const QString output = m_output;
        const QSize box = pictureBox(m_quality);
        const int bitRate = videoBitRate(m_quality);
        // Low asks for 128000 + 32000 = 160000 bit/s in all, Medium for 768000 + 64000 = 832000.
        const int audioBitRate = m_quality == Quality::Medium ? 64000 : 32000;
        Dispatch::asyncGlobal([self, source, output, box, bitRate, audioBitRate] {
            QString error;
            const bool encoded = MovieExportSession::encode(source, output, box, bitRate, audioBitRate, &error);
            Dispatch::asyncMain([self, output, encoded, error] {
                if (self)
                    self->finishRecording(encoded ? output : QString(), encoded ? QString() : error);
            });
        });
        return;
    }
    // QFile::copy() does not overwrite, which is why an older file at the output path is removed
    // above.
    const bool copied = QFile::copy(m_device->sourcePath(), m_output);
    const QString path = copied ? m_output : QString();
    QTimer::singleShot(0, this, [this, path, copied] {
        finishRecording(path, copied ? QString() : QStringLiteral("The movie could not be written."));
    });
}

void CameraRecorder::finishRecording(const QString& path, const QString& error)
{
    m_recordStart = 0;
    // Taken out of the member before the call, so it runs once and may itself start or stop
    // another recording.
    RecordingDone done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(path, error);
}

qint64 CameraRecorder::recordedMs() const
{
    // Counts from the call of startRecording(), not from the first encoded frame: started at 1000
    // and asked at 3500, it gives 2500.
    return m_recording ? QDateTime::currentMSecsSinceEpoch() - m_recordStart : 0;
}
