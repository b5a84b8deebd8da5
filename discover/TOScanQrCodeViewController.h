#pragma once

#include "app/AppWebView.h"
#include "discover/VideoPreviewView.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

// The older scanner: its own top bar, a bottom bar (album, close, torch) and a 230-point scan
// window with a moving line. It asks about camera access and says when there is no camera;
// plays no sound and keeps no history. Its dispatch: a JSON login code (type "4") opens
// nothing; an http(s) address the web page; "a_" or "b_" with a digits-only id a person page
// or the group; a digits-only text a person page; other texts with "http" the link page.
// It restarts scanning when the realtime socket connects.
class TOScanQrCodeViewController : public ViewController {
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

    // What a text opens here.
    enum class OlderKind { Nothing, WebPage, UserCard, GroupCard, UserId, LinkPage };
    [[nodiscard]] static OlderKind kindOf(const QString& text);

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
    bool m_observing = false;
};
