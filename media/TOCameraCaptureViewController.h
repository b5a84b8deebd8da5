#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

#include <QImage>
#include <QPointer>
#include <QUrl>

#include <functional>

class CameraRecorder;
class ImageView;
class QTimer;

// The camera page of the camera picker: the live picture, "取消" and the shutter. In photo
// mode the shutter takes the picture shown; in movie mode it starts and stops a recording
// (at most maximumDuration seconds, shown as mm:ss). Results go to the owner's blocks.
class TOCameraCaptureViewController final : public ViewController {
    Q_OBJECT
public:
    explicit TOCameraCaptureViewController(QObject* parent = nullptr);
    ~TOCameraCaptureViewController() override;

    void setMovieMode(bool movie) { m_movieMode = movie; }
    [[nodiscard]] bool isMovieMode() const { return m_movieMode; }
    void setMaximumDuration(double seconds) { m_maximumDuration = seconds; }
    [[nodiscard]] double maximumDuration() const { return m_maximumDuration; }
    // Where a recording is written.
    void setOutputPath(const QString& path) { m_outputPath = path; }

    void setPhotoTaken(std::function<void(const QImage&)> block) { m_photoTaken = std::move(block); }
    void setMovieRecorded(std::function<void(const QUrl&)> block) { m_movieRecorded = std::move(block); }
    void setCancelled(std::function<void()> block) { m_cancelled = std::move(block); }

    // The shutter: a picture, or the start or end of a recording.
    void shutterTapped();
    void cancelTapped();

    [[nodiscard]] CameraRecorder* recorder() const { return m_recorder; }
    [[nodiscard]] bool isRecording() const;
    [[nodiscard]] Button* shutterButton() const { return m_shutter; }
    [[nodiscard]] Button* cancelButton() const { return m_cancel; }
    [[nodiscard]] Label* timeLabel() const { return m_timeLabel; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void showFrame();
    void tick();
    void finishRecording();
    void updateShutter();
    void sayNoCamera(const QString& reason);

    bool m_movieMode = false;
    double m_maximumDuration = 300;
    QString m_outputPath;
    std::function<void(const QImage&)> m_photoTaken;
    std::function<void(const QUrl&)> m_movieRecorded;
    std::function<void()> m_cancelled;
    CameraRecorder* m_recorder = nullptr;
    QTimer* m_clock = nullptr;
    QPointer<ImageView> m_preview;
    QPointer<Button> m_shutter;
    QPointer<Button> m_cancel;
    QPointer<Label> m_timeLabel;
    QPointer<Label> m_notice;
    bool m_finishing = false;
};
