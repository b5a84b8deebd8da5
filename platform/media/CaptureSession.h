#pragma once

#include "platform/media/CodeReader.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QMediaPlayer;
class QTimer;
class QVideoFrame;
class QVideoSink;

// The phone's back camera on a desktop. It is Qt Multimedia's default camera when the
// machine has one; otherwise frames of the picture or video file named by the setting
// "camera/source" (a test may name one with Config::setOverride). With neither there is
// no device. Authorisation is "camera/authorization" ("authorized" by default, "denied",
// "restricted", "notDetermined"). The file camera zooms digitally up to
// "camera/maxZoom" (16 by default) and has a torch unless "camera/torch" is false.
// Main thread.
class VideoCaptureDevice final {
public:
    enum class TorchMode { Off, On, Auto };
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

    // The default video device, or null when the machine has no camera and no source file.
    [[nodiscard]] static std::shared_ptr<VideoCaptureDevice> defaultDevice();
    [[nodiscard]] static AuthorizationStatus authorizationStatus();

    [[nodiscard]] bool isFileSource() const { return !m_sourcePath.isEmpty(); }
    [[nodiscard]] QString sourcePath() const { return m_sourcePath; }

    // Configuration needs the lock; false (with a reason) when it is refused
    // ("camera/lockRefused" true).
    bool lockForConfiguration(QString* error = nullptr);
    void unlockForConfiguration();
    [[nodiscard]] bool isLocked() const { return m_locked; }

    [[nodiscard]] double videoZoomFactor() const { return m_zoom; }
    // Ignored without the lock; clamped to 1 … maxAvailableVideoZoomFactor().
    void setVideoZoomFactor(double factor);
    [[nodiscard]] double maxAvailableVideoZoomFactor() const { return m_maxZoom; }

    [[nodiscard]] bool hasTorch() const { return m_hasTorch; }
    [[nodiscard]] TorchMode torchMode() const { return m_torch; }
    // Ignored without the lock or without a torch.
    void setTorchMode(TorchMode mode);

    VideoCaptureDevice() = default;

private:
    QString m_sourcePath;
    double m_zoom = 1.0;
    double m_maxZoom = 16.0;
    bool m_hasTorch = true;
    TorchMode m_torch = TorchMode::Off;
    bool m_locked = false;
};

// A capture session with one camera input and one metadata output. While running it takes
// a frame every "camera/frameIntervalMs" (100 by default), reads the codes of the chosen
// types inside the rectangle of interest on a global queue, and hands every non-empty find
// to the delegate on the main queue. Finds that arrive after stopRunning() (or a restart)
// are dropped, so a stopped session never reports. Main thread.
class CaptureSession final : public QObject {
    Q_OBJECT
public:
    using MetadataDelegate = std::function<void(const QList<MetadataObject>& objects)>;

    explicit CaptureSession(QObject* parent = nullptr);
    ~CaptureSession() override;

    // The input for device; false with a reason when there is none or access is refused.
    bool addInput(const std::shared_ptr<VideoCaptureDevice>& device, QString* error = nullptr);
    [[nodiscard]] std::shared_ptr<VideoCaptureDevice> device() const { return m_device; }

    // The metadata output: its code types (CodeReader's names), its rectangle of interest in
    // the output's normalised coordinates, which run along the picture's height first, as a
    // phone camera's do (x: from the top, y: across, width: a share of the height, height: a
    // share of the width; the default (0, 0, 1, 1) is the whole picture), and its delegate.
    void setMetadataObjectTypes(const QStringList& types) { m_types = types; }
    [[nodiscard]] QStringList metadataObjectTypes() const { return m_types; }
    void setRectOfInterest(const QRectF& rect) { m_rectOfInterest = rect; }
    [[nodiscard]] QRectF rectOfInterest() const { return m_rectOfInterest; }
    void setMetadataDelegate(MetadataDelegate delegate) { m_delegate = std::move(delegate); }

    // The session's preset: Default leaves the camera's own format; High takes the camera's
    // largest picture (a file source is as it is).
    enum class Preset { Default, High };
    void setSessionPreset(Preset preset) { m_preset = preset; }
    [[nodiscard]] Preset sessionPreset() const { return m_preset; }
    // Which of a camera's picture sizes the High preset takes: the largest area (the first of
    // equals); -1 for none.
    [[nodiscard]] static int highQualityFormatIndex(const QList<QSize>& resolutions);

    void startRunning();
    void stopRunning();
    [[nodiscard]] bool isRunning() const { return m_running; }

    // The last frame (zoom applied), for the preview.
    [[nodiscard]] QImage lastFrame() const { return m_frame; }
    // How many finds were handed to the delegate.
    [[nodiscard]] int deliveries() const { return m_deliveries; }

    // The rectangle of interest as a normalised region of an upright picture.
    [[nodiscard]] static QRectF pictureRegion(const QRectF& rectOfInterest);

Q_SIGNALS:
    void frameChanged();

private:
    void takeFrame();
    void setFrame(const QImage& raw);
    void startSources();
    void stopSources();

    std::shared_ptr<VideoCaptureDevice> m_device;
    QStringList m_types;
    QRectF m_rectOfInterest{0, 0, 1, 1};
    MetadataDelegate m_delegate;
    Preset m_preset = Preset::Default;
    bool m_running = false;
    bool m_reading = false;
    quint64 m_generation = 0;
    int m_deliveries = 0;
    QImage m_raw;
    QImage m_frame;
    QTimer* m_timer = nullptr;
    QCamera* m_camera = nullptr;
    QMediaCaptureSession* m_captureSession = nullptr;
    QMediaPlayer* m_player = nullptr;
    QVideoSink* m_sink = nullptr;
};
