/*
 * Shows the camera under the shared scan mask and a few controls, and turns a usable code, from
 * the camera or from a picked picture, into a page. Both sources end in dispatchText(), which
 * records the text, sorts it by kind and opens what fits; the two card kinds first run a query and
 * open their page in its reply. The session is made on demand and is stopped before a camera code
 * is opened. viewWillAppear() starts it again, so coming back from a page resumes scanning.
 */
#include "discover/BRScanningViewController.h"

#include "app/AppLocalizedString.h"
#include "chat/TOGroupChatViewController.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "discover/BRMaskView.h"
#include "discover/ScannedCode.h"
#include "discover/VideoPreviewView.h"
#include "discover/ZZWebViewController.h"
#include "groups/TOGroupModel.h"
#include "groups/TOJoinInGroupViewController.h"
#include "messaging/TOMessageListModel.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/PinchGesture.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Label.h"
#include "redpackets/ZZTextViewController.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/ZZDataManager.h"

#include <cmath>

namespace {

const QString kScanHistoryName = QStringLiteral("metadataObject_string");

}  // namespace

BRScanningViewController::BRScanningViewController(QObject* parent) : ViewController(parent) {}

BRScanningViewController::~BRScanningViewController()
{
    if (m_session)
        m_session->stopRunning();
    // The one mask of the process outlives the scanner that showed it.
    if (m_maskView && m_maskView->parentWidget() == viewIfLoaded()) {
        // Detached so that the root view does not delete it as one of its children. The parent
        // test leaves the mask alone when a later scanner has taken it.
        m_maskView->hide();
        m_maskView->setParent(nullptr);
    }
}

// Makes the session on first use and returns the same one afterwards. If the camera cannot be
// added it returns null and leaves m_session null, so a later call tries again; callers have to
// allow for null.
CaptureSession* BRScanningViewController::session()
{
    if (m_session)
        return m_session;
    m_device = VideoCaptureDevice::defaultDevice();
    auto* session = new CaptureSession(this);
    session->setSessionPreset(CaptureSession::Preset::High);
    QString error;
    if (!session->addInput(m_device, &error)) {
        delete session;
        return nullptr;
    }
    // A 300 × 300-point area in the middle of the view, in the output's axes (height first).
    const double H = view()->height();
    const double W = view()->width();
    // The fractions are of the view's size: for 375 by 667, 300 / 667 is about 0.45 and 300 / 375
    // is 0.8, so the rectangle is about 0.275, 0.1, 0.45, 0.8.
    session->setRectOfInterest(QRectF((1 - 300 / H) / 2, (1 - 300 / W) / 2, 300 / H, 300 / W));
    session->setMetadataObjectTypes(
        {CodeReader::kTypeQRCode, CodeReader::kTypeEAN13, CodeReader::kTypeEAN8, CodeReader::kTypeCode128});
    QPointer<BRScanningViewController> self(this);
    session->setMetadataDelegate([self](const QList<MetadataObject>& objects) {
        if (self)
            self->captureOutputDidOutputMetadataObjects(objects);
    });
    m_session = session;
    return m_session;
}

void BRScanningViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget* root = view();
    const double W = Screen::bounds().width();
    const double H = Screen::bounds().height();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);

    // Preview under everything.
    session();
    // m_session is null here when there is no camera. Among siblings a widget made later lies
    // above the earlier ones, so the order of creation in this method is also the stacking order.
    m_preview = new VideoPreviewView(m_session, root);
    m_preview->setObjectName(QStringLiteral("scanPreview"));
    Geometry::setFrame(m_preview, QRectF(0, 0, W, H));

    // Mask, with this screen's gestures only (recognisers of earlier screens go).
    m_maskView = BRMaskView::maskView();
    m_maskView->setParent(root);
    // The extra 64 points make up for the 64 that BRMaskView takes off when it places its line;
    // with a root as tall as the screen the line then starts on the window's top edge.
    Geometry::setFrame(m_maskView, QRectF(0, 0, root->width(), root->height() + 64));
    m_maskView->setSideImage(Images::named(QStringLiteral("img_test_wide")));
    m_maskView->setLineImage(Images::named(QStringLiteral("img_test_wire")));
    // Runs before this screen's own two recognisers are made, so those are not caught by it.
    // deleteLater() waits for the event loop, so a recogniser is not destroyed in the middle of a
    // call.
    for (GestureRecognizer* old : GestureRecognizer::recognizersOf(m_maskView))
        old->deleteLater();
    auto* pinch = new PinchGesture(m_maskView);
    pinch->addAction(this, [this](GestureRecognizer& g) {
        auto& p = static_cast<PinchGesture&>(g);
        if (g.isUnderway())
            pinchZoom(g.state() == GestureRecognizer::State::Began, p.scale());
    });
    auto* doubleTap = new TapGesture(m_maskView);
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->addAction(this, [this](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Ended)
            doubleTapZoom();
    });
    // Needed because Qt hides a widget when setParent() is called on it.
    m_maskView->show();

    if (!m_session) {
        m_noCameraLabel = new Label(root);
        m_noCameraLabel->setObjectName(QStringLiteral("scanNoCamera"));
        m_noCameraLabel->setTextColor(Qt::white);
        m_noCameraLabel->setTextAlignment(TextAlignment::Center);
        m_noCameraLabel->setText(AppLocalizedString(QStringLiteral("没有摄像头！")));
        const QRectF window = m_maskView->scanRect();
        Geometry::setFrame(m_noCameraLabel, QRectF(window.x(), window.center().y() - 15, window.width(), 30));
    }

    // Option bar (the album entry hidden, the torch centred).
    const double margin = (W - 100) / 3;
    // For a width of 375 the margin is 91.7 and the bar is 61.7 high; for 320 the margin is 73.3,
    // the surplus is cut to 0 and the height stays 50.
    m_optionsView = ZZOptionsView::optionsView(QRectF(0, H / 1.35, W, 50 + std::max(0.0, margin - 80)), root);
    m_optionsView->setDelegete(this, this);

    auto* bottomBar = new QWidget(root);
    bottomBar->setAutoFillBackground(true);
    QPalette barPalette = bottomBar->palette();
    barPalette.setColor(QPalette::Window, QColor(0, 0, 0, int(0.4 * 255)));
    bottomBar->setPalette(barPalette);
    Geometry::setFrame(bottomBar, QRectF(0, root->height() - 64, W, 64));

    auto* hint = new Label(root);
    hint->setObjectName(QStringLiteral("scanHint"));
    hint->setTextColor(Qt::white);
    QFont font = hint->font();
    font.setPixelSize(14);
    hint->setFont(font);
    hint->setTextAlignment(TextAlignment::Center);
    hint->setText(AppLocalizedString(QStringLiteral("将二维码/条码放入框内，即可自动扫描")));
    // Ends 10 points above the option bar: 20 for the label's own height, 10 for the gap.
    Geometry::setFrame(hint, QRectF(0, H / 1.35 - 10 - 20, W, 20));

    const QVariant stored = ZZDataManager::loadDataWithPath(kScanHistoryName);
    // The list is kept oldest first, as dispatchText() appends to it and trims it from the front.
    if (stored.isValid()) {
        m_scanningArray.clear();
        for (const QVariant& entry : stored.toList())
            m_scanningArray << entry.toString();
    }

    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true);

    auto* back = new Button(root);
    back->setObjectName(QStringLiteral("scanBack"));
    // The arrow sits on the dimming mask, dark whatever the camera shows: drawn light, as the title is.
    back->setImage(Images::tinted(Images::named(QStringLiteral("return")), Qt::white));
    Geometry::setFrame(back, QRectF(15, 30, 30, 20));
    back->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (NavigationController* navigation = navigationController())
            navigation->popViewController(true);
    }, this);

    auto* title = new Label(root);
    title->setObjectName(QStringLiteral("scanTitle"));
    title->setTextColor(Qt::white);
    title->setTextAlignment(TextAlignment::Center);
    QFont titleFont = title->font();
    titleFont.setPixelSize(17);
    title->setFont(titleFont);
    title->setText(AppLocalizedString(QStringLiteral("二维码扫描")));
    // The back arrow, 20 high from 30, has its middle at 40. Taking off 12, half the title's
    // height, centres the title on the same line.
    Geometry::setFrame(title, QRectF(0, 30 + 10 - 12, W, 24));
}

void BRScanningViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The shared mask may have gone to another scanner meanwhile.
    if (m_maskView && m_maskView->parentWidget() != view()) {
        m_maskView->setParent(view());
        Geometry::setFrame(m_maskView, QRectF(0, 0, view()->width(), view()->height() + 64));
        m_maskView->show();
        // A widget given a new parent lands on top of its siblings, where it would cover the
        // controls. Under the option bar it also lies under everything made after that bar.
        m_maskView->stackUnder(m_optionsView);
    }
    // Repeated on each appearance, since dispatchText() shows the bar again for some of the pages
    // it pushes.
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // This also resumes scanning after a code has stopped the session and its page has been
    // closed.
    if (CaptureSession* s = session())
        s->startRunning();
    if (m_maskView)
        m_maskView->repetitionAnimation();
}

void BRScanningViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_session)
        m_session->stopRunning();
}

void BRScanningViewController::imgButtonBeTouched(ZZOptionsView*)
{
    if (!ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary)) {
        ProgressHUD* hud = ProgressHUD::showAddedTo(view(), true);
        hud->setMode(ProgressHUD::Mode::Error);
        hud->setLabelText(AppLocalizedString(QStringLiteral("设备不支持访问相册")));
        hud->hide(true, 1500);
        return;
    }
    auto* picker = new ImagePickerController(ImagePickerController::SourceType::PhotoLibrary);
    picker->setPickerDelegate(this);
    m_picker = picker;
    presentViewController(picker, true);
}

void BRScanningViewController::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    QPointer<BRScanningViewController> self(this);
    const QImage picked = original;
    // Run once the picker is dismissed, because the result pushes a page or presents an alert of
    // its own. The image is captured by value, since the reference may not outlive this call.
    auto scan = [self, picked] {
        if (self)
            self->scanPicture(picked);
    };
    if (picker)
        picker->dismissViewController(true, scan);
    else
        scan();
}

void BRScanningViewController::imagePickerDidCancel(ImagePickerController* picker)
{
    if (picker)
        picker->dismissViewController(true);
}

// Flips the button first and then sets the torch to match the new state. The torch is touched only
// if the device has one and grants the configuration lock, and each lock taken is released in the
// same branch. Without a session device the default camera is tried.
void BRScanningViewController::lightButtonBeTouched(Button* button)
{
    if (!button)
        return;
    button->setSelected(!button->isSelected());
    const std::shared_ptr<VideoCaptureDevice> torch = m_device ? m_device : VideoCaptureDevice::defaultDevice();
    if (button->isSelected()) {
        if (torch && torch->hasTorch() && torch->lockForConfiguration()) {
            torch->setTorchMode(VideoCaptureDevice::TorchMode::On);
            torch->unlockForConfiguration();
        }
        button->setImage(Images::named(QStringLiteral("flashk")));
    } else {
        if (torch && torch->hasTorch() && torch->lockForConfiguration()) {
            torch->setTorchMode(VideoCaptureDevice::TorchMode::Off);
            torch->unlockForConfiguration();
        }
        button->setImage(Images::named(QStringLiteral("flashg")));
    }
}

// Each step is reckoned from the zoom stored when the pinch began, not from the last step, so
// errors do not add up. With a start of 3 and a largest factor of 16, a scale of 1.5 adds 16 to
// the power 0.25, which is 2, and gives 5 before the clamp. A scale of 0.5 takes off 16 to the
// power 0.5, which is 4; the result of -1 is clamped to 1.
void BRScanningViewController::pinchZoom(bool began, double scale)
{
    if (!m_device)
        return;
    if (began)
        m_initialPinchZoom = m_device->videoZoomFactor();
    if (!m_device->lockForConfiguration())
        return;
    const double maxZoom = m_device->maxAvailableVideoZoomFactor();
    double zoom = scale < 1 ? m_initialPinchZoom - std::pow(maxZoom, 1 - scale)
                            : m_initialPinchZoom + std::pow(maxZoom, (scale - 1) * 0.5);
    // Never beyond the camera's own largest factor.
    zoom = std::clamp(zoom, 1.0, std::min(kPinchZoomLimit, maxZoom));
    m_device->setVideoZoomFactor(zoom);
    m_device->unlockForConfiguration();
}

void BRScanningViewController::doubleTapZoom()
{
    if (!m_device || !m_device->lockForConfiguration())
        return;
    // Switches between 1 and the double-tap factor, held to what the camera offers. From another
    // factor, say 2.3 after a pinch, the first double tap goes back to 1.
    const double target = m_device->videoZoomFactor() == 1 ? std::min(kDoubleTapZoom, m_device->maxAvailableVideoZoomFactor()) : 1;
    m_device->setVideoZoomFactor(target);
    m_device->unlockForConfiguration();
}

// Decides for each delivery whether to sound and whether to open something. If "A" is seen in two
// frames running and then "AB", the first "A" sounds, the second is silent, and "AB" clears the
// memory, sounds and is opened. Only the first object of a delivery is looked at.
void BRScanningViewController::captureOutputDidOutputMetadataObjects(const QList<MetadataObject>& objects)
{
    if (!m_session)
        return;
    if (objects.isEmpty()) {
        // Sounds, and opens nothing.
        m_lastIgnored.reset();
        SystemSound::AudioServicesPlaySystemSound(SystemSound::kVibrate);
        SystemSound::AudioServicesPlaySystemSound(1052);
        return;
    }
    // A code that is ignored (no text, one character) stays in view and is delivered again with
    // every frame: it sounds once until something else is seen.
    const MetadataObject& first = objects.first();
    // A code without text becomes a null string, which QString compares equal to an empty one, so
    // the two count as the same ignored code.
    const QString seen = first.hasText ? first.stringValue : QString();
    const bool ignored = !first.hasText || seen.size() < 2;
    if (ignored && m_lastIgnored == seen)
        return;
    if (ignored)
        m_lastIgnored = seen;
    else
        m_lastIgnored.reset();
    SystemSound::AudioServicesPlaySystemSound(SystemSound::kVibrate);
    SystemSound::AudioServicesPlaySystemSound(1052);
    // A delivery queued before the session stopped opens nothing: the one that stopped it has.
    if (ignored || !m_session->isRunning())
        return;
    // Stopped before the text is handled, so that a delivery still waiting fails the isRunning()
    // test above and no second page is opened.
    m_session->stopRunning();
    dispatchText(first.stringValue);
}

void BRScanningViewController::scanPicture(const QImage& picture)
{
    const QList<MetadataObject> found = CodeReader::detectQRCodes(picture);
    // Takes the first code with at least two characters, the same minimum as for the camera, and
    // leaves the rest. The alert appears when none qualifies, even if shorter codes were found.
    for (const MetadataObject& code : found)
        if (code.hasText && code.stringValue.size() >= 2) {
            dispatchText(code.stringValue);
            return;
        }
    showAlertWithTitle(AppLocalizedString(QStringLiteral("提示")), AppLocalizedString(QStringLiteral("没有发现二维码")),
                       {});
}

bool BRScanningViewController::getUrlLink(const QString& text)
{
    return ScannedCode::matchesWebPattern(text);
}

BRScanningViewController::PayloadKind BRScanningViewController::kindOf(const QString& text)
{
    return ScannedCode::kindOf(text);
}

QString BRScanningViewController::webPageAddress(const QString& text)
{
    return ScannedCode::webPageAddress(text);
}

// Common end of both scanning ways. The text is recorded and saved before anything is opened, so
// it stays in the history even if no page follows. Repeated texts are kept, and the oldest entries
// go once kHistoryLimit is passed.
void BRScanningViewController::dispatchText(const QString& text)
{
    m_scanningArray.append(text);
    while (m_scanningArray.size() > kHistoryLimit)
        m_scanningArray.removeFirst();
    ZZDataManager::saveData(QVariant(m_scanningArray), kScanHistoryName);

    NavigationController* navigation = navigationController();
    // The web and text pages need a navigation controller right away and show its bar, which this
    // screen hides. The card cases look at navigation later, when their query has been answered.
    switch (kindOf(text)) {
    case PayloadKind::UserCard: joinPersonalQRCode(text); return;
    case PayloadKind::GroupCard: joinGroupQRCode(text); return;
    case PayloadKind::WebPage: {
        if (!navigation)
            return;
        auto* page = new ZZWebViewController;
        page->setUrl(webPageAddress(text));
        navigation->setNavigationBarHidden(false);
        navigation->pushViewController(page, true);
        return;
    }
    case PayloadKind::Text: {
        if (!navigation)
            return;
        auto* page = new ZZTextViewController;
        page->setContentStr(text);
        navigation->setNavigationBarHidden(false);
        navigation->pushViewController(page, true);
        return;
    }
    }
}

void BRScanningViewController::joinPersonalQRCode(const QString& text)
{
    const QString userId = ScannedCode::cardId(text);
    QPointer<BRScanningViewController> self(this);
    // The answer may come after this screen has gone, so self is tested first and the navigation
    // controller is fetched only then. A result counts as found when the code is 1 and the data is
    // a map.
    TOContactsManager::queryUserWithdestId(userId, [self](int code, const QVariant& data) {
        if (!self)
            return;
        NavigationController* navigation = self->navigationController();
        // Nothing opens; the camera stays stopped.
        if (code != 1 || data.typeId() != QMetaType::QVariantMap || !navigation)
            return;
        const std::shared_ptr<TOContactsModel> person = TOContactsModel::initWithDic(data.toMap());
        auto* page = new TODetailViewController;
        page->setPreFriend(person);
        page->setFromSaoyisaoFlag(15);
        page->setUserId(person->contactId.toLongLong());
        navigation->setNavigationBarHidden(true);
        navigation->pushViewController(page, true);
    });
}

void BRScanningViewController::joinGroupQRCode(const QString& text)
{
    openGroupCard(navigationController(), ScannedCode::cardId(text));
}

// Opens the chat for a group found in the local database and the join page for another. The reply
// holds a weak pointer to the navigation controller and nothing of the scanner, so the page can
// still open after the scanner has gone; joinPersonalQRCode() gives up in that case.
void BRScanningViewController::openGroupCard(NavigationController* navigationController, const QString& groupId)
{
    QPointer<NavigationController> weakNavigation(navigationController);
    TOContactsManager::queryGroupWithGroupId(groupId, [weakNavigation](int code, const QVariant& data) {
        NavigationController* navigation = weakNavigation;
        // Nothing opens; the camera stays stopped.
        if (code != 1 || data.typeId() != QMetaType::QVariantMap || !navigation)
            return;
        const std::shared_ptr<TOGroupModel> group = TOGroupModel::initWithDic(data.toMap());
        if (!TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(group->groupId).isEmpty()) {
            // The prefix is joined as text, not added as a number: group 57 has the session id
            // 20000057.
            const QString sessionId = QStringLiteral("200000") + group->groupId;
            const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(sessionId);
            std::shared_ptr<TOMessageListModel> row = rows.isEmpty() ? nullptr : rows.first();
            // Covers both an empty result and a null first entry. The chat then gets a row filled
            // from the group itself; it is not written to the database here.
            if (!row) {
                row = std::make_shared<TOMessageListModel>();
                row->name = group->name;
                row->destId = group->groupId;
                row->headImg = group->headUrl;
                row->fromType = QStringLiteral("2");
                row->sessionId = sessionId;
            }
            auto* chat = new TOGroupChatViewController;
            chat->setFromType(2);
            chat->setDestId(group->groupId.toLongLong());
            chat->setGroupName(group->name);
            chat->setGroupModel(group);
            chat->setPreSession(row);
            chat->setFromSaoyisaoFlag(15);
            navigation->setNavigationBarHidden(false);
            navigation->pushViewController(chat, true);
            return;
        }
        auto* join = new TOJoinInGroupViewController;
        join->setPreaGroupModel(group);
        navigation->setNavigationBarHidden(false);
        navigation->pushViewController(join, true);
    });
}

void BRScanningViewController::showAlertWithTitle(const QString& title, const QString& message,
                                                  std::function<void()> handler)
{
    auto* alert = new AlertController(title, message);
    alert->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Default,
                     [handler](AlertAction&) {
                         // The handler may be empty, as in scanPicture(), and calling an empty
                         // std::function throws.
                         if (handler)
                             handler();
                     });
    presentViewController(alert, true);
}
