#pragma once

#include "app/AppWebView.h"
#include "discover/ScannedCode.h"
#include "discover/VideoPreviewView.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

// The older scanner: its own top bar, a bottom bar (album, close, torch) and a 230-point scan
// window with a moving line. It asks about camera access and says when there is no camera;
// plays no sound and keeps no history. Its dispatch: a JSON login code (type "4") opens
// nothing; a web address the web page; a text holding "a_" or "b_" a person page or the group;
// a text without "http" a person page; other texts with "http" the link page. A lookup that
// finds nothing leaves the camera stopped. It restarts scanning when the realtime socket
// connects.
class QTimer;

class TOScanQrCodeViewController : public ViewController, public ImagePickerControllerDelegate {
    Q_OBJECT
public:
    explicit TOScanQrCodeViewController(QObject* parent = nullptr);
    ~TOScanQrCodeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    [[nodiscard]] CaptureSession* session() const { return m_session; }
    [[nodiscard]] Label* lightLable() const { return m_lightLable; }
    [[nodiscard]] QWidget* scanView() const { return m_scanView; }

    void captureOutputDidOutputMetadataObjects(const QList<MetadataObject>& objects);
    void ScanResultHandelWithString(const QString& text);
    void decodeImage(const QImage& picture);
    void clickToBack();
    void clickToPhoto();
    void clickToOpenLight();
    void clickToMyCodeView();
    void myCode();
    // Album: the picker (editing allowed) over a stopped camera; a cancel starts it again.
    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;
    // An alert with title and message and one "确定" button (which starts the camera again).
    void showInfoWithMessage(const QString& message, const QString& title);
    // Pause and resume the animations a view runs (the scan line reads its clock).
    static void suspended(QWidget* layer);
    static void start(QWidget* layer);
    // The view's animation time in seconds (stands still while suspended).
    [[nodiscard]] static double layerTime(const QWidget* layer);

    static constexpr double kLineDuration = 1.5;
    [[nodiscard]] QWidget* scanNetImageView() const { return m_scanNetImageView; }
    [[nodiscard]] bool isLineAnimating() const;
    // The line's distance below the window's top edge now.
    [[nodiscard]] double lineOffset() const;
    [[nodiscard]] QList<QWidget*> cornerViews() const { return m_corners; }

    // What a text opens here.
    using OlderKind = ScannedCode::OlderKind;
    [[nodiscard]] static OlderKind kindOf(const QString& text);
    // The web-address test, the same pattern as the live scanner's.
    [[nodiscard]] static bool getUrlLink(const QString& text);

private:
    void creatTheCamera();
    void createScanWindow();
    void showAlert(const QString& title, const QString& message, const QString& button);
    void lookUpUser(const QString& id, bool scanFlag);

    CaptureSession* m_session = nullptr;
    std::shared_ptr<VideoCaptureDevice> m_device;
    QPointer<VideoPreviewView> m_previewLayer;
    QPointer<QWidget> m_codeView;
    QPointer<QWidget> m_scanView;
    QPointer<QWidget> m_scanNetImageView;
    QPointer<Label> m_lightLable;
    QList<QWidget*> m_corners;
    QTimer* m_lineTimer = nullptr;
    void stepLine();
};
