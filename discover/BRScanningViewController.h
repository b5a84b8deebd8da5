#pragma once

#include "discover/ScannedCode.h"
#include "discover/ZZOptionsView.h"
#include "platform/media/CodeReader.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/ViewController.h"

#include <QPointer>

#include <optional>

class NavigationController;
#include <QStringList>

#include <functional>
#include <memory>

#include "discover/BRMaskView.h"
#include "discover/VideoPreviewView.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

// The QR and bar-code scanner, and the one place that decides what a scanned text opens:
// "a_" and a user id the person page, "b_" and a group id the group's chat when the local
// group store holds it or else the join screen, a web address the web page, anything else
// the scan-result and payment screen. A card whose lookup finds nothing opens nothing and
// leaves the camera stopped. Reads QR, EAN-13, EAN-8 and Code 128
// from the camera and QR codes from a picked picture; keeps the newest 200 texts read as the
// scan history ("metadataObject_string"). Without a camera it shows its controls over a white
// view and the line "没有摄像头！".
class BRScanningViewController : public ViewController, public ZZOptionsViewDelegate, public ImagePickerControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 200;
    static constexpr double kDoubleTapZoom = 5;
    static constexpr double kPinchZoomLimit = 10;

    explicit BRScanningViewController(QObject* parent = nullptr);
    ~BRScanningViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The capture session, made on first use; null while no camera input can be made.
    CaptureSession* session();
    [[nodiscard]] std::shared_ptr<VideoCaptureDevice> device() const { return m_device; }
    [[nodiscard]] BRMaskView* maskView() const { return m_maskView; }
    [[nodiscard]] ZZOptionsView* optionsView() const { return m_optionsView; }
    [[nodiscard]] const QStringList& scanningArray() const { return m_scanningArray; }
    [[nodiscard]] Label* noCameraLabel() const { return m_noCameraLabel; }

    // Option bar. The album presents the photo library; its picture is scanned once the picker
    // has gone.
    void imgButtonBeTouched(ZZOptionsView* view) override;
    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;
    void lightButtonBeTouched(Button* button) override;

    // Zoom gestures, as the mask's recognisers drive them.
    void pinchZoom(bool began, double scale);
    void doubleTapZoom();

    // A camera delivery (main queue).
    void captureOutputDidOutputMetadataObjects(const QList<MetadataObject>& objects);
    // A picture picked from the album: its first QR code is dispatched; none gives the alert
    // "提示" / "没有发现二维码".
    void scanPicture(const QImage& picture);

    // Dispatch of a scanned text.
    void dispatchText(const QString& text);
    [[nodiscard]] static bool getUrlLink(const QString& text);
    void joinPersonalQRCode(const QString& text);
    void joinGroupQRCode(const QString& text);
    // Looks the group up and pushes its chat (the local store holds it) or the join screen on
    // navigation; a lookup that finds nothing opens nothing.
    static void openGroupCard(NavigationController* navigation, const QString& groupId);
    void showAlertWithTitle(const QString& title, const QString& message, std::function<void()> handler);

    // How a scanned text is read: user card, group card, web page or text screen.
    using PayloadKind = ScannedCode::Kind;
    [[nodiscard]] static PayloadKind kindOf(const QString& text);
    // The address the web page is given for text: text itself when it has a scheme, "http://"
    // before a dotted address without one; empty when text opens no web page.
    [[nodiscard]] static QString webPageAddress(const QString& text);

private:
    CaptureSession* m_session = nullptr;
    std::shared_ptr<VideoCaptureDevice> m_device;
    QPointer<BRMaskView> m_maskView;
    // The code last delivered and ignored (no text: an empty text), while it stays in view.
    std::optional<QString> m_lastIgnored;
    QPointer<VideoPreviewView> m_preview;
    QPointer<ZZOptionsView> m_optionsView;
    QPointer<Label> m_noCameraLabel;
    QPointer<ImagePickerController> m_picker;
    double m_initialPinchZoom = 1;
    QStringList m_scanningArray;
};
