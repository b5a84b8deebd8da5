#pragma once

#include "app/BaseViewController.h"
#include "discover/VideoPreviewView.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/controllers/ImagePickerController.h"

#include <QPointer>
#include <QWidget>

class Label;
class QTimer;

// The scanning frame over the camera picture: the area outside a square window dimmed, a
// blue edge with corner marks, and a line that moves down the window again and again.
class SGScanningFrameView final : public QWidget {
    Q_OBJECT
public:
    SGScanningFrameView(const QRectF& frame, QWidget* parent);

    static constexpr double kSweepSeconds = 2;
    [[nodiscard]] QRectF scanWindow() const;
    // The line's distance below the window's top edge.
    [[nodiscard]] double lineOffset() const { return m_lineOffset; }
    [[nodiscard]] bool isAnimating() const;
    void startAnimation();
    void removeTimer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer = nullptr;
    qint64 m_startedMs = 0;
    double m_lineOffset = 0;
};

// The SG-family scanner: a scanning frame over the camera picture. A camera hit stops the
// camera and opens the result page (an http(s) address as a web page, anything else as the
// bar-code lines); a picture from the album opens the page for its first QR code, once per
// screen. Without a camera the frame stays over the white view and its window says
// "没有摄像头！".
class SGScanningQRCodeVC : public BaseViewController, public ImagePickerControllerDelegate {
    Q_OBJECT
public:
    explicit SGScanningQRCodeVC(QObject* parent = nullptr);
    ~SGScanningQRCodeVC() override;

    void creatUI() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    [[nodiscard]] CaptureSession* session() const { return m_session; }
    [[nodiscard]] SGScanningFrameView* scanningView() const { return m_scanningView; }
    [[nodiscard]] bool firstPush() const { return m_firstPush; }
    // What the window says without a camera (null while there is one).
    [[nodiscard]] Label* noCameraLabel() const { return m_noCameraLabel; }

    void captureOutputDidOutputMetadataObjects(const QList<MetadataObject>& objects);
    void scanQRCodeFromPhotosInTheAlbum(const QImage& picture);
    // Plays a sound file of the app's resources ("sounds/<name>"); false when it cannot be read.
    bool playSoundEffect(const QString& name);
    // A sound file of the resources as a WAV file the audio output plays (CAF with 16-bit
    // linear PCM is converted once into the caches); empty when it cannot be read.
    [[nodiscard]] static QString playableSoundFile(const QString& name);

    // The album: the photo-library picker, whose picture is scanned once it has gone.
    void readImageFromAlbum();
    void rightBarButtonItenAction();
    void imagePickerControllerDidFinishPickingImage(ImagePickerController* picker, const QImage& image);
    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;

private:
    void setUpCamera();
    void showNoCamera();
    // Pushes the result page for the address, or, when it is empty, for the bar code.
    void openResult(const QString& address, const QString& barCode);

    CaptureSession* m_session = nullptr;
    QPointer<VideoPreviewView> m_previewLayer;
    QPointer<SGScanningFrameView> m_scanningView;
    QPointer<Label> m_noCameraLabel;
    bool m_firstPush = true;
};
