#pragma once

#include "app/BaseViewController.h"
#include "discover/VideoPreviewView.h"
#include "platform/media/CaptureSession.h"

#include <QPointer>

// The SG-family scanner: a scanning frame over the camera picture. A camera hit stops the
// camera and opens the result page (an http(s) address as a web page, anything else as the
// bar-code lines); a picture from the album opens the page for its first QR code, once per
// screen. Without a camera the frame stays over a white view.
class SGScanningQRCodeVC : public BaseViewController {
    Q_OBJECT
public:
    explicit SGScanningQRCodeVC(QObject* parent = nullptr);
    ~SGScanningQRCodeVC() override;

    void creatUI() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    [[nodiscard]] CaptureSession* session() const { return m_session; }
    [[nodiscard]] QWidget* scanningView() const { return m_scanningView; }
    [[nodiscard]] bool firstPush() const { return m_firstPush; }

    void captureOutputDidOutputMetadataObjects(const QList<MetadataObject>& objects);
    void scanQRCodeFromPhotosInTheAlbum(const QImage& picture);
    void playSoundEffect(const QString& name);

private:
    void setUpCamera();
    void openResult(const QString& text);

    CaptureSession* m_session = nullptr;
    QPointer<VideoPreviewView> m_previewLayer;
    QPointer<QWidget> m_scanningView;
    bool m_firstPush = true;
};
