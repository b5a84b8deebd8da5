#include "discover/BRShakeViewController.h"

#include "app/ColorRCColor.h"
#include "app/TOShowLoding.h"
#include "contacts/TOContactsModel.h"
#include "discover/BRShakeSetingViewController.h"
#include "discover/ShakeLocation.h"
#include "discover/TOShakeFineUserView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/AudioSession.h"
#include "platform/media/CapturePermission.h"
#include "platform/foundation/Resources.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/SystemSound.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/overlays/AlertController.h"
#include "profile/TOMyManager.h"
#include "storage/BRDBManager.h"
#include "storage/BRFileLocationHelper.h"

#include <QFileInfo>
#include <QTimer>

namespace {

const QString kShakeImageKey = QStringLiteral("Shake_Image_Path");
const QString kShakeVoiceKey = QStringLiteral("shake_voice");
const QString kShakeNoMatch = QStringLiteral("没有找到同一时间摇一摇的人");
const QString kShakeNoLocation = QStringLiteral("请在隐私设置中授权定位服务");

QColor shakeBackground()
{
    return ColorRCColor::colorWithHexString(QStringLiteral("0xbbd5df"), 1);
}

}  // namespace

BRShakeViewController::BRShakeViewController(QObject* parent) : ViewController(parent) {}

BRShakeViewController::~BRShakeViewController()
{
    Motion::resignFirstResponder(this);
}

void BRShakeViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("摇一摇"));
    QWidget* root = view();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, shakeBackground());
    root->setPalette(palette);
    auto* settings = new BarButtonItem(Images::named(QStringLiteral("nav_setting")), BarButtonItem::Style::Plain,
                                       [this](BarButtonItem&) { rightBarButtonDown(); });
    settings->setObjectName(QStringLiteral("shakeSettings"));
    navigationItem()->setRightBarButtonItem(settings);

    m_locationManager = std::make_unique<LocationManager>();
    m_locationManager->setDelegate(this);
    const auto status = LocationManager::authorizationStatus();
    if (status == LocationManager::Restricted || status == LocationManager::Denied) {
        auto* alert = new AlertController(QStringLiteral("提示"), QStringLiteral("是否开启定位权限"));
        alert->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
        alert->addAction(QStringLiteral("确定"), AlertAction::Style::Default, [](AlertAction&) { (void)CapturePermission::openSettings(); });
        QTimer::singleShot(0, this, [this, alert] { presentViewController(alert, true); });
    }
    if (status == LocationManager::NotDetermined && LocationManager::locationServicesEnabled())
        m_locationManager->requestWhenInUseAuthorization();
    m_locationManager->setDesiredAccuracy(LocationManager::kAccuracyBestForNavigation);
    m_locationManager->setDistanceFilter(1000);
    m_locationManager->startUpdatingLocation();

    // The shake sounds come out of the loudspeaker.
    Dispatch::asyncMain([] { AudioSession::sharedInstance().overrideOutputAudioPort(AudioSession::PortOverride::Speaker); });

    m_centerLogoView = new ImageView(root);
    m_centerLogoView->setObjectName(QStringLiteral("shakeCenter"));
    m_centerLogoView->setContentMode(ContentMode::ScaleAspectFill);
    m_centerLogoView->setClipsToBounds(true);
    m_centerLogoView->setImage(Images::named(QStringLiteral("ShakeHideImg_women")));
    const auto half = [root](const char* image, ContentMode mode) {
        auto* v = new ImageView(Images::named(QString::fromLatin1(image)), root);
        v->setContentMode(mode);
        v->setAutoFillBackground(true);
        QPalette p = v->palette();
        p.setColor(QPalette::Window, shakeBackground());
        v->setPalette(p);
        return v;
    };
    m_topLogoView = half("Shake_Logo_Up", ContentMode::Bottom);
    m_bottomLogoView = half("Shake_Logo_Down", ContentMode::Top);
    m_topLineView = new ImageView(Images::named(QStringLiteral("Shake_Line_Up")), root);
    m_bottomLineView = new ImageView(Images::named(QStringLiteral("Shake_Line_Down")), root);
    m_topLineView->hide();
    m_bottomLineView->hide();
    placeHalves(10, -10);
}

void BRShakeViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    if (!m_animating)
        placeHalves(10, -10);
    if (m_shake)
        Geometry::setFrame(m_shake, QRectF(10, view()->height() - 40 - 60, view()->width() - 20, 60));
}

// gapUp: how far the upper half's bottom edge lies above the centre; gapDown: how far the
// lower half's top edge lies below it (negative: above).
void BRShakeViewController::placeHalves(double gapUp, double gapDown)
{
    if (!m_topLogoView)
        return;
    const double W = view()->width();
    const double cy = view()->height() / 2;
    Geometry::setFrame(m_centerLogoView, QRectF(0, cy - 100, W, 200));
    Geometry::setFrame(m_topLogoView, QRectF(0, cy - gapUp - 150, W, 150));
    Geometry::setFrame(m_bottomLogoView, QRectF(0, cy + gapDown, W, 150));
    const double lineUp = m_topLineView->intrinsicContentSize().height();
    const double lineDown = m_bottomLineView->intrinsicContentSize().height();
    Geometry::setFrame(m_topLineView, QRectF(0, cy - gapUp, W, lineUp));
    Geometry::setFrame(m_bottomLineView, QRectF(0, cy + gapDown - lineDown, W, lineDown));
}

void BRShakeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    const QString name = UserDefaults::standard().stringForKey(kShakeImageKey);
    // A name whose file is not in this account's folder (kept from another account) shows nothing.
    m_centerLogoView->setImage(name.isEmpty() ? Images::named(QStringLiteral("ShakeHideImg_women"))
                                              : Images::withContentsOfFile(BRFileLocationHelper::pathUserSettingImage(name)));
    m_isPlayer = !UserDefaults::standard().contains(kShakeVoiceKey);
}

void BRShakeViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    Motion::becomeFirstResponder(this, this);
}

void BRShakeViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    Motion::resignFirstResponder(this);
}

void BRShakeViewController::locationManagerDidUpdateLocations(LocationManager& manager, const QList<Location>& locations)
{
    if (ShakeLocation::takeFix(manager, locations, m_currentLoction, m_waitingForFix))
        sendRequst();
}

void BRShakeViewController::locationManagerDidFailWithError(LocationManager&, const QString&)
{
    m_locationFailed = true;
    const bool refused = locationRefused();
    if (refused)
        TOShowLoding::sharedInstance().showMessage(kShakeNoLocation);
    // A shake that waited for the fix ends as a request that found nobody.
    if (m_waitingForFix) {
        m_waitingForFix = false;
        if (!refused)
            foundNobody();
    }
}

bool BRShakeViewController::locationRefused()
{
    const auto status = LocationManager::authorizationStatus();
    return status == LocationManager::Restricted || status == LocationManager::Denied;
}

bool BRShakeViewController::isShaking() const
{
    return m_topLineView && !m_topLineView->isHidden();
}

void BRShakeViewController::motionBegan(Subtype)
{
    SystemSound::AudioServicesPlaySystemSound(SystemSound::kVibrate);
    if (isShaking())
        return;
    if (m_isPlayer)
        playSendRing();
    m_topLineView->show();
    m_bottomLineView->show();
    m_animating = true;
    QPointer<BRShakeViewController> self(this);
    Animation::animate(500, [this] { placeHalves(100, 80); }, [self](bool) {
        if (!self)
            return;
        Dispatch::after(150, [self] {
            if (!self)
                return;
            Animation::animate(500, [self] { self->placeHalves(10, -10); }, [self](bool) {
                if (!self)
                    return;
                self->m_animating = false;
                self->sendRequst();
                self->m_topLineView->hide();
                self->m_bottomLineView->hide();
            });
        }, self);
    });
}

void BRShakeViewController::sendRequst()
{
    if (!m_currentLoction) {
        // Without a position nobody can be matched: refused access says why; a failed fix
        // ends as a request that found nobody.
        if (locationRefused()) {
            TOShowLoding::sharedInstance().showMessage(kShakeNoLocation);
            return;
        }
        if (m_locationFailed) {
            foundNobody();
            return;
        }
        // The request goes once the first fix is in.
        m_waitingForFix = true;
        return;
    }
    ++m_requestsSent;
    ++m_inFlight;
    const QString lat = QString::asprintf("%f", m_currentLoction->latitude);
    const QString lng = QString::asprintf("%f", m_currentLoction->longitude);
    // A match found after the screen closed is still recorded.
    Retained self(this);
    TOMyManager::userRockWithLat(lat, lng, [self](int result, const QVariant& data) {
        if (!self)
            return;
        --self->m_inFlight;
        self->handleReply(result, data);
    });
}

void BRShakeViewController::handleReply(int result, const QVariant& data)
{
    ++m_repliesHandled;
    const QVariantMap reply = data.toMap();
    const QVariant user = reply.value(QStringLiteral("user"));
    if (result != 1 || user.typeId() != QMetaType::QVariantMap) {
        foundNobody();
        return;
    }
    if (m_isPlayer)
        playReceiverRing();
    m_contactsModel = TOContactsModel::initWithYaoYiYaoDic(user.toMap());
    m_contactsModel->distance = reply.value(QStringLiteral("distance")).toString();
    BRDBManager::shareIntance().insertDBWithModelPrimaryKey(*m_contactsModel, QStringLiteral("id"));
    loadUserWithModel(m_contactsModel);
}

void BRShakeViewController::foundNobody()
{
    if (m_isPlayer)
        playReceiverRing();
    if (m_shake) {
        m_shake->deleteLater();
        m_shake->hide();
        m_shake = nullptr;
    }
    TOShowLoding::sharedInstance().showMessage(kShakeNoMatch);
}

void BRShakeViewController::loadUserWithModel(const std::shared_ptr<TOContactsModel>& model)
{
    TOShakeFineUserView::replaceIn(&m_shake, model, view(),
                                   QRectF(10, view()->height() - 40 - 60, view()->width() - 20, 60), this,
                                   [this] { showUserInfo(); })
        ->raise();
}

void BRShakeViewController::showUserInfo()
{
    TOShakeFineUserView::openPersonPage(navigationController(), m_contactsModel);
}

void BRShakeViewController::rightBarButtonDown()
{
    if (navigationController())
        navigationController()->pushViewController(new BRShakeSetingViewController, true);
}

void BRShakeViewController::playSound(const QString& name)
{
    if (m_player) {
        m_player->stop();
        m_player->deleteLater();
        m_player = nullptr;
    }
    const QString path = Resources::path(QStringLiteral("sounds/") + name + QStringLiteral(".mp3"));
    if (path.isEmpty())
        return;
    QString error;
    auto* player = new AudioPlayer(QUrl::fromLocalFile(path), &error, this);
    if (!player->isValid()) {
        player->deleteLater();
        return;
    }
    m_player = player;
    m_player->play();
}

void BRShakeViewController::playSendRing()
{
    playSound(QStringLiteral("shake_sound_male"));
}

void BRShakeViewController::playReceiverRing()
{
    playSound(QStringLiteral("shake_match"));
}
