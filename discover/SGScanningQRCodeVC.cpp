#include "discover/SGScanningQRCodeVC.h"

#include "app/AppLocalizedString.h"
#include "discover/BRMaskView.h"
#include "discover/ScanSuccessJumpVC.h"
#include "discover/ScannedLink.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"

SGScanningQRCodeVC::SGScanningQRCodeVC(QObject* parent) : BaseViewController(parent) {}

SGScanningQRCodeVC::~SGScanningQRCodeVC()
{
    if (m_session)
        m_session->stopRunning();
}

void SGScanningQRCodeVC::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("扫一扫")));
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view()->setPalette(palette);
    // The scanning frame: a square window with a blue edge over the dimmed picture.
    auto* frame = new QWidget(view());
    frame->setObjectName(QStringLiteral("sgScanningView"));
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    Geometry::setFrame(frame, Geometry::bounds(view()));
    frame->setStyleSheet(QString());
    m_scanningView = frame;
    m_firstPush = true;
}

void SGScanningQRCodeVC::viewWillAppear(bool animated)
{
    const bool first = isFirstAppear;
    BaseViewController::viewWillAppear(animated);
    if (!first || m_session)
        return;
    const auto status = VideoCaptureDevice::authorizationStatus();
    if (status == VideoCaptureDevice::AuthorizationStatus::Denied) {
        showText(QStringLiteral("您已经拒绝了我们使用您的相机，请前往‘设置-隐私-相机’中允许我们访问您的相机"));
        return;
    }
    setUpCamera();
}

void SGScanningQRCodeVC::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
}

void SGScanningQRCodeVC::setUpCamera()
{
    auto* session = new CaptureSession(this);
    // A machine without a camera keeps the empty frame.
    if (!session->addInput(VideoCaptureDevice::defaultDevice())) {
        delete session;
        return;
    }
    session->setRectOfInterest(QRectF(0.05, 0.2, 0.7, 0.6));
    session->setMetadataObjectTypes(
        {CodeReader::kTypeQRCode, CodeReader::kTypeEAN13, CodeReader::kTypeEAN8, CodeReader::kTypeCode128});
    QPointer<SGScanningQRCodeVC> self(this);
    session->setMetadataDelegate([self](const QList<MetadataObject>& objects) {
        if (self)
            self->captureOutputDidOutputMetadataObjects(objects);
    });
    m_session = session;
    m_previewLayer = new VideoPreviewView(m_session, view());
    Geometry::setFrame(m_previewLayer, Geometry::bounds(view()));
    m_previewLayer->lower();
    m_previewLayer->show();
    m_session->startRunning();
}

void SGScanningQRCodeVC::playSoundEffect(const QString& name)
{
    Q_UNUSED(name);
    SystemSound::AudioServicesPlaySystemSound(1052);
}

void SGScanningQRCodeVC::captureOutputDidOutputMetadataObjects(const QList<MetadataObject>& objects)
{
    if (!m_session || !m_session->isRunning())
        return;
    playSoundEffect(QStringLiteral("sound.caf"));
    m_session->stopRunning();
    if (m_previewLayer)
        m_previewLayer->hide();
    if (objects.isEmpty() || !objects.first().hasText) {
        alertView(AppLocalizedString(QStringLiteral("解析失败")), AppLocalizedString(QStringLiteral("扫描的不是二维码")),
                  AppLocalizedString(QStringLiteral("确定")), QString());
        return;
    }
    // A camera hit opens the same result page as the album does.
    openResult(objects.first().stringValue);
}

void SGScanningQRCodeVC::scanQRCodeFromPhotosInTheAlbum(const QImage& picture)
{
    for (const MetadataObject& code : CodeReader::detectQRCodes(picture)) {
        if (!m_firstPush)
            return;
        m_firstPush = false;
        openResult(code.stringValue);
    }
}

void SGScanningQRCodeVC::openResult(const QString& text)
{
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    auto* page = new ScanSuccessJumpVC;
    if (ScannedLink::webAddress(text).isValid())
        page->setJump_URL(text);
    else
        page->setJump_bar_code(text);
    navigation->pushViewController(page, true);
}
