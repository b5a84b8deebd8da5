/*
 * Turns a shake into a search for another person and shows the match as a card. A shake passes
 * from motionEnded through addAnimations to sendRequst, which either sends the position or leaves
 * the shake waiting until the location callbacks bring a fix or a failure. m_isRequst holds off
 * further shakes until the search has ended. The reply leads to a new card or to the message that
 * nobody was found.
 */
#include "discover/TOYaoYiYaoViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsModel.h"
#include "discover/ShakeLocation.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "profile/TOMyManager.h"

#include <cmath>

TOYaoYiYaoViewController::TOYaoYiYaoViewController(QObject* parent) : BaseViewController(parent) {}

TOYaoYiYaoViewController::~TOYaoYiYaoViewController()
{
    // Covers a page destroyed while still registered for motion, with no viewWillDisappear before
    // it.
    Motion::resignFirstResponder(this);
}

void TOYaoYiYaoViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("摇一摇")));
    m_shakeImage = new ImageView(Images::named(QStringLiteral("shake1TS")), view());
    m_shakeImage->setObjectName(QStringLiteral("yaoPicture"));
    // The picture's centre lies 50 above the view's: in a view 600 high it runs from 150 to 350.
    Geometry::setFrame(m_shakeImage, QRectF((view()->width() - 200) / 2, view()->height() / 2 - 50 - 100, 200, 200));

    m_locationManager = std::make_unique<LocationManager>();
    // The delegate is set before updates start, so the first fix or failure reaches this page.
    m_locationManager->setDelegate(this);
    if (LocationManager::authorizationStatus() == LocationManager::NotDetermined
        && LocationManager::locationServicesEnabled())
        m_locationManager->requestWhenInUseAuthorization();
    m_locationManager->setDesiredAccuracy(LocationManager::kAccuracyBestForNavigation);
    m_locationManager->setDistanceFilter(1000);
    m_locationManager->startUpdatingLocation();
}

void TOYaoYiYaoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    NavigationBar::appearance().backButtonTitlePositionAdjustment = QPointF(0, -60);
}

void TOYaoYiYaoViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Registering here and resigning in viewWillDisappear limits shakes to the time the page is on
    // screen.
    Motion::becomeFirstResponder(this, this);
}

void TOYaoYiYaoViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    Motion::resignFirstResponder(this);
}

void TOYaoYiYaoViewController::locationManagerDidUpdateLocations(LocationManager& manager,
                                                                const QList<Location>& locations)
{
    // A waiting shake goes on from here straight to sendRequst, not through addAnimations, so the
    // sound and the rocking are not repeated.
    if (ShakeLocation::takeFix(manager, locations, m_currentLoction, m_waitingForFix))
        sendRequst();
}

void TOYaoYiYaoViewController::locationManagerDidFailWithError(LocationManager& manager, const QString&)
{
    manager.stopUpdatingLocation();
    // Updates have stopped, so sendRequst uses this flag to end a later shake at once when there
    // is no position, instead of waiting for a fix.
    m_locationFailed = true;
    // A failure with no shake waiting stays silent. Both flags are cleared before the message so
    // that the next shake is accepted.
    if (m_waitingForFix) {
        m_waitingForFix = false;
        m_isRequst = false;
        withoutPosition();
    }
}

void TOYaoYiYaoViewController::withoutPosition()
{
    // Refused access says why; a failed fix ends as a shake that found nobody.
    const auto status = LocationManager::authorizationStatus();
    if (status == LocationManager::Denied || status == LocationManager::Restricted)
        showText(QStringLiteral("请在隐私设置中授权定位服务"));
    else
        foundNobody();
}

void TOYaoYiYaoViewController::motionEnded(Subtype motion)
{
    if (motion == Subtype::Shake)
        addAnimations();
}

double TOYaoYiYaoViewController::wobbleAngleAt(double seconds)
{
    const double period = 2 * kWobbleHalfSeconds;
    // Outside the running time the picture rests upright; the exact end counts as outside.
    if (seconds < 0 || seconds >= kWobbleRepeats * period)
        return 0;
    const double phase = std::fmod(seconds, period) / kWobbleHalfSeconds;  // 0…2
    // Folds the phase into a there-and-back swing. A quarter into a period the phase is 0.5 and
    // the angle 0; half way it is 1 and the angle +kWobbleAngle; at three quarters it is 1.5,
    // folded to 0.5, and the angle is 0 again.
    const double along = phase <= 1 ? phase : 2 - phase;
    return -kWobbleAngle + 2 * kWobbleAngle * along;
}

void TOYaoYiYaoViewController::addAnimations()
{
    // A shake during a running search is dropped before any sound or movement.
    if (m_isRequst)
        return;
    SystemSound::AudioServicesPlaySystemSound(1012);
    // The picture rocks about its centre: ±1/(2π) rad, 0.1 s each way, five times.
    if (m_shakeImage && Animation::enabled()) {
        QPointer<ImageView> picture(m_shakeImage);
        // The linear curve lets t times the whole duration stand for elapsed seconds; another
        // curve would distort the rhythm of wobbleAngleAt.
        Animation::run(m_shakeImage, int(kWobbleRepeats * 2 * kWobbleHalfSeconds * 1000), [picture](double t) {
            if (picture)
                Geometry::setTransform(picture, QTransform().rotateRadians(
                    wobbleAngleAt(t * kWobbleRepeats * 2 * kWobbleHalfSeconds)));
        }, [picture](bool) {
            if (picture)
                Geometry::setTransform(picture, QTransform());
        }, 0, Animation::Curve::Linear);
    }
    // Must be set before sendRequst, which may clear it at once when no position can be had. The
    // other way round the flag would stay set and block later shakes.
    m_isRequst = true;
    sendRequst();
}

void TOYaoYiYaoViewController::sendRequst()
{
    if (!m_currentLoction) {
        const auto status = LocationManager::authorizationStatus();
        if (m_locationFailed || status == LocationManager::Denied || status == LocationManager::Restricted) {
            m_isRequst = false;
            withoutPosition();
            return;
        }
        // m_isRequst stays set while the shake waits, so more shakes do not pile up.
        m_waitingForFix = true;
        return;
    }
    ++m_requestsSent;
    // The reply can arrive after the page is gone; the guarded pointer is then null and the reply
    // is dropped.
    QPointer<TOYaoYiYaoViewController> self(this);
    TOMyManager::userRockWithLat(QString::asprintf("%f", m_currentLoction->latitude),
                                 QString::asprintf("%f", m_currentLoction->longitude),
                                 [self](int result, const QVariant& data) {
        if (!self)
            return;
        self->m_isRequst = false;
        const QVariantMap reply = data.toMap();
        const QVariant user = reply.value(QStringLiteral("user"));
        // A match needs result 1 and a map under "user"; everything else, a failed request
        // included, ends as nobody found.
        if (result == 1 && user.typeId() == QMetaType::QVariantMap) {
            self->m_contactsModel = TOContactsModel::initWithYaoYiYaoDic(user.toMap());
            // The distance stands beside "user" in the reply, not inside it. It has to be copied
            // before the card is built, because the card reads it only in its constructor.
            self->m_contactsModel->distance = reply.value(QStringLiteral("distance")).toString();
            self->loadUserWithModel(self->m_contactsModel);
            return;
        }
        self->foundNobody();
    });
}

void TOYaoYiYaoViewController::foundNobody()
{
    // Takes away the card of an earlier match, so it does not stay on screen under this message.
    if (m_shake) {
        m_shake->hide();
        m_shake->deleteLater();
        m_shake = nullptr;
    }
    ProgressHUD* hud = ProgressHUD::showAddedTo(view(), true);
    hud->setLabelText(AppLocalizedString(QStringLiteral("没有找到同一时间摇一摇的人")));
    hud->hide(true, 1000);
    m_hud = hud;
}

void TOYaoYiYaoViewController::loadUserWithModel(const std::shared_ptr<TOContactsModel>& model)
{
    // The card sits 20 below the picture with 10 free on each side: a picture ending at 350 in a
    // view 320 wide gives a card at 370, 300 wide.
    const QRectF picture = Geometry::frame(m_shakeImage);
    TOShakeFineUserView::replaceIn(&m_shake, model, view(), QRectF(10, picture.bottom() + 20, view()->width() - 20, 60),
                                   this, [this] { showUserInfo(); });
}

void TOYaoYiYaoViewController::showUserInfo()
{
    // The reply handler stores this model before it builds the card, so a tap finds the record
    // that the card shows.
    TOShakeFineUserView::openPersonPage(navigationController(), m_contactsModel);
}
