#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QMediaPlayer;
class QMediaRecorder;
class QVideoSink;
class VideoCaptureDevice;

// The camera as a camera picker uses it, over the default video device: a live preview, a
// still picture and a movie recording. A real camera records MPEG-4 through Qt Multimedia's
// recorder; a video file standing in for the camera gives its own clip as the recording; a
// picture standing in can take pictures but not record. Main thread.
class CameraRecorder final : public QObject {
    Q_OBJECT
public:
    using RecordingDone = std::function<void(const QString& path, const QString& error)>;

    // What a recording is made at, as the phone's picker offers it: High keeps the camera's own
    // picture; Medium fits it within 480 × 360 at 768 kbit/s, Low within 192 × 144 at 128 kbit/s
    // (turned to the picture's orientation, never enlarged). A clip standing in for the camera
    // is re-encoded to the same limits.
    enum class Quality { High, Medium, Low };
    void setQuality(Quality quality) { m_quality = quality; }
    [[nodiscard]] Quality quality() const { return m_quality; }
    // The box a recording's picture fits in (empty for High) and its video bit rate (0: the
    // recorder's own).
    [[nodiscard]] static QSize pictureBox(Quality quality);
    [[nodiscard]] static int videoBitRate(Quality quality);

    explicit CameraRecorder(QObject* parent = nullptr);
    ~CameraRecorder() override;

    // Starts the preview; false with a reason when there is no camera or access is refused.
    bool start(QString* error = nullptr);
    void stop();
    [[nodiscard]] bool isRunning() const { return m_running; }

    // The newest preview frame (null before the first one).
    [[nodiscard]] QImage lastFrame() const { return m_frame; }
    // Whether movies can be recorded from this camera.
    [[nodiscard]] bool canRecord() const;
    // Starts recording into outputPath (an MPEG-4 file); false with a reason when it cannot.
    bool startRecording(const QString& outputPath, QString* error = nullptr);
    // Ends the recording; done runs once on the main queue with the movie's path, or an empty
    // path and the reason.
    void stopRecording(RecordingDone done);
    [[nodiscard]] bool isRecording() const { return m_recording; }
    // Milliseconds since the recording started (0 when not recording).
    [[nodiscard]] qint64 recordedMs() const;

Q_SIGNALS:
    void frameChanged();

private:
    void setFrame(const QImage& frame);
    void finishRecording(const QString& path, const QString& error);

    std::shared_ptr<VideoCaptureDevice> m_device;
    bool m_running = false;
    bool m_recording = false;
    qint64 m_recordStart = 0;
    QString m_output;
    RecordingDone m_done;
    QImage m_frame;
    Quality m_quality = Quality::High;
    QCamera* m_camera = nullptr;
    QMediaCaptureSession* m_session = nullptr;
    QMediaRecorder* m_recorder = nullptr;
    QMediaPlayer* m_player = nullptr;
    QVideoSink* m_sink = nullptr;
};
