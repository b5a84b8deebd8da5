/*
 * Runs the older scanner screen, with its own top bar, a framed scan window and a bottom bar for
 * album, close and light. Text from the camera or from an album picture goes to
 * ScanResultHandelWithString, which sorts it by kind and pushes the matching page or looks up a
 * user. A camera hit stops the session first; showing the screen again, cancelling the picker,
 * closing an alert or a "socketConnect" notification starts it again. The sweeping line follows a
 * small pausable clock kept in properties of its widget. m_session stays null when there is no
 * usable camera, and the rest of the screen works without it.
 */
#include "discover/TOScanQrCodeViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "discover/BRScanningViewController.h"
#include "discover/FilledView.h"
#include "discover/TOMyQrCodeViewController.h"
#include "discover/TOTheUrlFromQrCodeViewController.h"
#include "discover/ZZWebViewController.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Fonts.h"

#include <QTimer>

#include <cmath>

TOScanQrCodeViewController::TOScanQrCodeViewController(QObject* parent) : ViewController(parent) {}

TOScanQrCodeViewController::~TOScanQrCodeViewController()
{
    // The observer's callback holds a bare this, so it has to be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_session)
        m_session->stopRunning();
}

TOScanQrCodeViewController::OlderKind TOScanQrCodeViewController::kindOf(const QString& text)
{
    return ScannedCode::olderKindOf(text);
}

bool TOScanQrCodeViewController::getUrlLink(const QString& text)
{
    return ScannedCode::matchesWebPattern(text);
}

void TOScanQrCodeViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget* root = view();
    const double W = Screen::bounds().width();
    const double H = Screen::bounds().height();
    root->setAutoFillBackground(true);
    Geometry::setBackgroundColor(root, Qt::white);
    setTitle(QString());
    // An empty item takes the place of the navigation bar's back button; the screen has a back
    // button in its own top bar.
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(QString(), BarButtonItem::Style::Plain, {}, this));

    // A preview without a session, which stays when the camera cannot be used. creatTheCamera
    // replaces it and dereferences m_previewLayer, so it has to exist before that call.
    m_previewLayer = new VideoPreviewView(nullptr, root);
    Geometry::setFrame(m_previewLayer, QRectF(0, 0, W, H));

    QWidget* top = filledView(root, QColor(0, 175, 240));
    top->setObjectName(QStringLiteral("olderScanTopBar"));
    Geometry::setFrame(top, QRectF(0, 0, W, 64));
    auto* back = new Button(top);
    back->setImage(Images::named(QStringLiteral("new_back")));
    Geometry::setFrame(back, QRectF(10, 20, 44, 44));
    back->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { clickToBack(); }, this);
    auto* title = new Label(top);
    title->setTextColor(Qt::white);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    title->setFont(bold);
    title->setTextAlignment(TextAlignment::Center);
    title->setText(AppLocalizedString(QStringLiteral("扫一扫")));
    Geometry::setFrame(title, QRectF(0, 20, W, 44));

    creatTheCamera();

    QWidget* bottom = filledView(root, QColor(0, 0, 0, int(0.3 * 255)));
    Geometry::setFrame(bottom, QRectF(0, H - 100, W, 100));
    // The gap between the buttons: three of 55 plus margins of 20 on both sides make 205, and the
    // rest is halved. At a width of 375 the gap is 85 and the buttons start at 20, 160 and 300,
    // the last one ending at 355.
    const double E = (W - 205) / 2;
    const struct {
        const char* image;
        const char* caption;
        double x;
        int which;
    } buttons[] = {{"照片", "相册", 20, 0}, {"扫一扫-关闭", "关闭", E + 75, 1}, {"闪光灯-拷贝-2", "开灯", 2 * E + 130, 2}};
    for (const auto& b : buttons) {
        auto* button = new Button(bottom);
        button->setImage(Images::named(QString::fromUtf8(b.image)));
        Geometry::setFrame(button, QRectF(b.x, 10, 55, 55));
        // Copied because the handler runs long after the loop and its array are gone.
        const int which = b.which;
        button->addTarget(ControlEventFlag::TouchUpInside, [this, which](Control*) {
            if (which == 0)
                clickToPhoto();
            else if (which == 1)
                clickToBack();
            else
                clickToOpenLight();
        }, this);
        auto* caption = new Label(bottom);
        caption->setTextColor(Qt::white);
        QFont small = caption->font();
        small.setPixelSize(11);
        caption->setFont(small);
        caption->setTextAlignment(TextAlignment::Center);
        caption->setText(AppLocalizedString(QString::fromUtf8(b.caption)));
        // The light's caption is 75 wide under a button of 55, so it starts 10 further left to
        // stay centred.
        Geometry::setFrame(caption, which == 2 ? QRectF(b.x - 10, 75, 75, 11) : QRectF(b.x, 75, 55, 11));
        if (which == 2) {
            // Kept because clickToOpenLight reads the caption to tell whether the light is on.
            m_lightLable = caption;
            m_lightLable->setObjectName(QStringLiteral("olderScanLight"));
        }
    }
    // creatTheCamera has added and raised widgets since the bar was made, so it is brought back to
    // the front.
    top->raise();
}

void TOScanQrCodeViewController::creatTheCamera()
{
    const auto status = VideoCaptureDevice::authorizationStatus();
    // Both states leave before a device or session is made, so m_device and m_session stay null.
    if (status == VideoCaptureDevice::AuthorizationStatus::Denied
        || status == VideoCaptureDevice::AuthorizationStatus::Restricted) {
        showAlert(QStringLiteral("提示"),
                  QStringLiteral("请在iPhone的“设置”-“隐私”-“相机”功能中，找到“Brisel”打开相机访问权限"),
                  AppLocalizedString(QStringLiteral("确定")));
        return;
    }
    m_device = VideoCaptureDevice::defaultDevice();
    auto* session = new CaptureSession(this);
    session->setSessionPreset(CaptureSession::Preset::High);
    if (!session->addInput(m_device)) {
        // Deleted before m_session is set; the null pointer then tells the other methods that
        // there is no camera.
        delete session;
        showAlert(QStringLiteral("提示"), QStringLiteral("没有摄像头！"), QStringLiteral("好的"));
        return;
    }
    const double W = Screen::bounds().width();
    const double H = Screen::bounds().height();
    // Fractions of the screen with the vertical value first in each pair: top, left, height, width
    // of a square of 230 that starts 161 down and is centred across. On a 375 x 667 screen this is
    // about (0.241, 0.193, 0.345, 0.613).
    session->setRectOfInterest(QRectF(161 / H, ((W - 230) / 2) / W, 230 / H, 230 / W));
    session->setMetadataObjectTypes(
        {CodeReader::kTypeQRCode, CodeReader::kTypeEAN13, CodeReader::kTypeEAN8, CodeReader::kTypeCode128});
    QPointer<TOScanQrCodeViewController> self(this);
    session->setMetadataDelegate([self](const QList<MetadataObject>& objects) {
        if (self)
            self->captureOutputDidOutputMetadataObjects(objects);
    });
    // Set before the session starts, because the hit handler ignores everything while m_session is
    // null.
    m_session = session;
    // The preview takes its session when it is constructed, so the one without a session is
    // replaced by a new widget.
    m_previewLayer->deleteLater();
    m_previewLayer = new VideoPreviewView(m_session, view());
    Geometry::setFrame(m_previewLayer, QRectF(0, 0, W, H));
    m_previewLayer->lower();
    m_previewLayer->show();
    m_session->startRunning();
    createScanWindow();
}

void TOScanQrCodeViewController::createScanWindow()
{
    const double W = Screen::bounds().width();
    const double H = Screen::bounds().height();
    const double S = Screen::kStatusBarHeight;
    m_codeView = filledView(view(), QColor(0, 0, 0, int(0.2 * 255)));
    // The dimmed area fills the space between a bar of S + 44 and the bottom bar of 100. If S is
    // 20 and H is 667, it starts at 64 and is 503 high; its middle is at 315.5, so the scan window
    // placed around it below starts at 200.5.
    Geometry::setFrame(m_codeView, QRectF(0, S + 44, W, H - 100 - (S + 44)));
    m_codeView->raise();
    const QRectF code = Geometry::frame(m_codeView);
    auto* hint = new Label(m_codeView);
    hint->setTextColor(Qt::white);
    hint->setNumberOfLines(0);
    hint->setTextAlignment(TextAlignment::Center);
    hint->setFont(Fonts::systemFont(15));
    hint->setText(AppLocalizedString(QStringLiteral("将取景框对准二维码即可自动扫描")));
    Geometry::setFrame(hint, QRectF((W - 170) / 2, (code.center().y() - 239) / 2, 170, 60));
    m_scanView = new QWidget(view());
    m_scanView->setObjectName(QStringLiteral("olderScanWindow"));
    Geometry::setFrame(m_scanView, QRectF((W - 230) / 2, code.center().y() - 115, 230, 230));
    Geometry::setBorder(m_scanView, 0.5, QColor(255, 255, 255, 128));
    Geometry::setCornerRadius(m_scanView, 0.5);
    m_scanView->show();
    auto* line = new ImageView(Images::named(QStringLiteral("扫描")), m_scanView);
    line->setObjectName(QStringLiteral("olderScanLine"));
    Geometry::setFrame(line, QRectF(0, 0, 230, 2));
    m_scanNetImageView = line;
    // Corner pictures on the window's corners.
    const QRectF window = Geometry::frame(m_scanView);
    // The pictures measure 15 x 15 and are placed by their top left, so 15 is taken off at the
    // right and bottom edges to keep them inside the window.
    const struct {
        const char* image;
        QPointF at;
    } corners[] = {{"左边角", window.topLeft()},
                   {"右边角", QPointF(window.right() - 15, window.top())},
                   {"左下角", QPointF(window.left(), window.bottom() - 15)},
                   {"右下角", QPointF(window.right() - 15, window.bottom() - 15)}};
    for (const auto& c : corners) {
        auto* corner = new ImageView(Images::named(QString::fromUtf8(c.image)), view());
        corner->setObjectName(QString::fromUtf8(c.image));
        Geometry::setFrame(corner, QRectF(c.at, QSizeF(15, 15)));
        corner->show();
        m_corners << corner;
    }
    // The line moves down the window in 1.5 s, again and again.
    m_lineTimer = new QTimer(this);
    m_lineTimer->setInterval(30);
    connect(m_lineTimer, &QTimer::timeout, this, &TOScanQrCodeViewController::stepLine);
    // Starts the line's clock before the first step. Without it lineOffset would count from the UI
    // clock's zero, and isLineAnimating would report false, as the speed property would be
    // missing.
    start(m_scanNetImageView);
    // With animations off (tests) the drawn line rests on the top edge; its clock still runs.
    if (Animation::enabled())
        m_lineTimer->start();
    stepLine();
}

bool TOScanQrCodeViewController::isLineAnimating() const
{
    // A missing property converts to 0, so a line whose clock was never started counts as not
    // animating.
    return m_lineTimer && m_scanNetImageView
           && m_scanNetImageView->property("olderLayerSpeed").toDouble() != 0;
}

double TOScanQrCodeViewController::lineOffset() const
{
    if (!m_scanNetImageView || !m_scanView)
        return 0;
    const double t = layerTime(m_scanNetImageView);
    // The time is folded into one sweep and scaled to the window. With a sweep of 1.5 s, a time of
    // 2 s leaves 0.5 s, a third of the way, or about 76.7 of 230. Negative times are raised to 0,
    // since fmod keeps the sign and would put the line above the window.
    const double phase = std::fmod(std::max(0.0, t), kLineDuration) / kLineDuration;
    return phase * m_scanView->height();
}

void TOScanQrCodeViewController::stepLine()
{
    // With the timer idle the line is not moved, so the call at the end of createScanWindow leaves
    // it on the top edge when animations are off.
    if (m_scanNetImageView && m_lineTimer->isActive())
        Geometry::setFrame(m_scanNetImageView, QRectF(0, lineOffset(), 230, 2));
}

namespace {

// The layer clock is the UI clock.
double olderNowSeconds()
{
    return double(ClockTimer::nowMs()) / 1000.0;
}

}  // namespace

double TOScanQrCodeViewController::layerTime(const QWidget* layer)
{
    if (!layer)
        return 0;
    // A speed of 0 means paused, and the time is then the stored offset. Otherwise it is the UI
    // clock less the begin time; for a widget that was never started both properties are missing,
    // and the UI clock itself is returned.
    const QVariant speed = layer->property("olderLayerSpeed");
    const double timeOffset = layer->property("olderLayerTimeOffset").toDouble();
    if (speed.isValid() && speed.toDouble() == 0)
        return timeOffset;
    return olderNowSeconds() - layer->property("olderLayerBeginTime").toDouble();
}

void TOScanQrCodeViewController::suspended(QWidget* layer)
{
    if (!layer)
        return;
    // Read before the speed is set to 0, because layerTime would then return the old stored
    // offset. Suspending twice is harmless: the second call reads the frozen time and stores it
    // again.
    const double paused = layerTime(layer);
    layer->setProperty("olderLayerSpeed", 0.0);
    layer->setProperty("olderLayerTimeOffset", paused);
}

void TOScanQrCodeViewController::start(QWidget* layer)
{
    if (!layer)
        return;
    // Moves the begin time back by the time already played, so the line goes on where it stopped.
    // Started at 100 s and suspended at 103 s, the offset is 3; a start at 110 s sets the begin to
    // 107, and at 111 s the time is 4. On a running layer the offset is 0, so it restarts from the
    // top.
    const double paused = layer->property("olderLayerTimeOffset").toDouble();
    layer->setProperty("olderLayerSpeed", 1.0);
    layer->setProperty("olderLayerTimeOffset", 0.0);
    layer->setProperty("olderLayerBeginTime", olderNowSeconds() - paused);
}

void TOScanQrCodeViewController::showInfoWithMessage(const QString& message, const QString& title)
{
    showAlert(title, message, AppLocalizedString(QStringLiteral("确定")));
}

void TOScanQrCodeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, QColor(235, 235, 235));
    view()->setPalette(palette);
    // Observed again at every showing.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("socketConnect"),
                                                    [this](const Notification&) { myCode(); });
    // A hit or the album button leaves the session stopped, so coming back to this screen has to
    // start it again.
    if (m_session)
        m_session->startRunning();
}

void TOScanQrCodeViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // The bar was hidden for this screen's own top bar; the next screen needs it back.
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

void TOScanQrCodeViewController::myCode()
{
    // The shared way to resume scanning, used by the notification, the alert's button and a
    // cancelled picker. Without a camera it does nothing.
    if (m_session)
        m_session->startRunning();
}

void TOScanQrCodeViewController::clickToBack()
{
    if (NavigationController* navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
        navigation->popViewController(true);
    }
}

void TOScanQrCodeViewController::clickToPhoto()
{
    // Keeps a live hit from opening a page while the picker is on the screen.
    if (m_session)
        m_session->stopRunning();
    auto* picker = new ImagePickerController(ImagePickerController::SourceType::PhotoLibrary);
    picker->setAllowsEditing(true);
    picker->setPickerDelegate(this);
    presentViewController(picker, true);
}

void TOScanQrCodeViewController::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    // Decoding may wait for the dismissal to finish, so it holds a guarded pointer to the screen
    // and its own copy of the picture.
    QPointer<TOScanQrCodeViewController> self(this);
    const QImage picked = original;
    auto decode = [self, picked] {
        if (self)
            self->decodeImage(picked);
    };
    if (picker)
        picker->dismissViewController(true, decode);
    else
        decode();
}

void TOScanQrCodeViewController::imagePickerDidCancel(ImagePickerController* picker)
{
    myCode();
    if (picker)
        picker->dismissViewController(true);
}

void TOScanQrCodeViewController::clickToOpenLight()
{
    if (!m_lightLable)
        return;
    // The caption is the only record of the light's state, and it names the next action: "开灯"
    // means that the light is off. It is compared after localization, so the key here has to stay
    // the same as the one in viewDidLoad.
    const bool turnOn = m_lightLable->text() == AppLocalizedString(QStringLiteral("开灯"));
    const std::shared_ptr<VideoCaptureDevice> torch = m_device ? m_device : VideoCaptureDevice::defaultDevice();
    // The torch mode is changed only while the device's configuration lock is held, and the lock
    // is released right after.
    if (torch && torch->hasTorch() && torch->lockForConfiguration()) {
        torch->setTorchMode(turnOn ? VideoCaptureDevice::TorchMode::On : VideoCaptureDevice::TorchMode::Off);
        torch->unlockForConfiguration();
    }
    m_lightLable->setText(AppLocalizedString(turnOn ? QStringLiteral("关灯") : QStringLiteral("开灯")));
}

void TOScanQrCodeViewController::clickToMyCodeView()
{
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(new TOMyQrCodeViewController, true);
}

void TOScanQrCodeViewController::captureOutputDidOutputMetadataObjects(const QList<MetadataObject>& objects)
{
    // After a hit the session is stopped, so batches that still arrive are dropped and one scan
    // opens one page.
    if (!m_session || !m_session->isRunning() || objects.isEmpty())
        return;
    const MetadataObject& first = objects.first();
    // A code without text (binary data) is ignored, and so is an empty text: the session keeps
    // running, so it would be looked up as a user id at every frame.
    if (!first.hasText || first.stringValue.isEmpty())
        return;
    // Stopped before the text is handled, since a user lookup answers later and further frames
    // would start more lookups in the meantime.
    m_session->stopRunning();
    ScanResultHandelWithString(first.stringValue);
}

void TOScanQrCodeViewController::decodeImage(const QImage& picture)
{
    // Only the first code of the picture counts, and a picture without one changes nothing. No
    // session is needed, so the album also works without a camera.
    const QList<MetadataObject> found = CodeReader::detectQRCodes(picture);
    if (!found.isEmpty() && found.first().hasText)
        ScanResultHandelWithString(found.first().stringValue);
}

void TOScanQrCodeViewController::lookUpUser(const QString& id, bool scanFlag)
{
    QPointer<TOScanQrCodeViewController> self(this);
    TOContactsManager::queryUserWithdestId(id, [self, scanFlag](int code, const QVariant& data) {
        if (!self)
            return;
        // Fetched when the answer arrives, not when the query is sent, because the screen may have
        // left its navigation stack in between.
        NavigationController* navigation = self->navigationController();
        // Nothing opens, and the camera stays as the hit left it.
        if (code != 1 || data.typeId() != QMetaType::QVariantMap || !navigation)
            return;
        const auto person = TOContactsModel::initWithDic(data.toMap());
        auto* page = new TODetailViewController;
        page->setPreFriend(person);
        // Set only for a card with the "a_" prefix; a text taken whole as a user id opens the same
        // page without the flag.
        if (scanFlag)
            page->setFromSaoyisaoFlag(15);
        page->setUserId(person->contactId.toLongLong());
        navigation->setNavigationBarHidden(true);
        navigation->pushViewController(page, true);
    });
}

void TOScanQrCodeViewController::ScanResultHandelWithString(const QString& text)
{
    NavigationController* navigation = navigationController();
    // The text "a_12" is looked up as the user 12 with the scan flag, plain "12" as the same user
    // without it, and "b_7" opens the group card 7. Login codes are of the kind Nothing and end
    // here.
    switch (kindOf(text)) {
    case OlderKind::Nothing:
        return;
    case OlderKind::WebPage: {
        if (!navigation)
            return;
        auto* page = new ZZWebViewController;
        // webPageAddress puts a scheme before a bare dotted address, so the page is given a
        // complete one.
        page->setUrl(ScannedCode::webPageAddress(text));
        navigation->pushViewController(page, true);
        return;
    }
    case OlderKind::UserCard: lookUpUser(ScannedCode::cardId(text), true); return;
    case OlderKind::UserId: lookUpUser(text, false); return;
    case OlderKind::GroupCard: {
        BRScanningViewController::openGroupCard(navigation, ScannedCode::cardId(text));
        return;
    }
    case OlderKind::LinkPage: {
        if (!navigation)
            return;
        // A camera hit has already stopped the session, but an album text comes through
        // decodeImage, which does not; stopping here covers both.
        if (m_session)
            m_session->stopRunning();
        // This screen hid the navigation bar, and it is shown again before the link page is
        // pushed.
        navigation->setNavigationBarHidden(false);
        auto* page = new TOTheUrlFromQrCodeViewController;
        page->setUrlString(text);
        navigation->pushViewController(page, true);
        return;
    }
    }
}

void TOScanQrCodeViewController::showAlert(const QString& title, const QString& message, const QString& button)
{
    auto* alert = new AlertController(title, message);
    QPointer<TOScanQrCodeViewController> self(this);
    // Closing the alert resumes scanning through myCode, which has no effect when the alert was
    // about a missing camera.
    alert->addAction(button, AlertAction::Style::Cancel, [self](AlertAction&) {
        if (self)
            self->myCode();
    });
    // Put off to the next turn of the event loop, because creatTheCamera can call this while the
    // view is still loading and nothing can be presented over it yet. With this as the timer's
    // context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this, alert] { presentViewController(alert, true); });
}
