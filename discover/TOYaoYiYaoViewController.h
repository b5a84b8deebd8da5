#pragma once

#include "app/BaseViewController.h"
#include "discover/TOShakeFineUserView.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Motion.h"

#include <QPointer>

#include <memory>
#include <optional>

class TOContactsModel;

// The simpler shake screen: one picture that wobbles, the random match and the result card
// below the picture (a tap opens the person page); no history, settings or match sound. A
// shake is skipped while a match request is out; before the first location fix the request
// waits for it; with location access refused it says "请在隐私设置中授权定位服务", after a
// failed fix it ends as a shake that found nobody. Coming into view it moves the back buttons'
// titles of every navigation bar 60 points up, out of sight, for the rest of the process.
class TOYaoYiYaoViewController : public BaseViewController, public MotionResponder, public LocationManagerDelegate {
    Q_OBJECT
public:
    // The wobble of a shake: a rotation from -kWobbleAngle to +kWobbleAngle in 0.1 s and back,
    // five times; wobbleAngleAt gives its angle (radians) that many seconds after the start.
    static constexpr double kWobbleAngle = 0.15915494309189535;
    static constexpr double kWobbleHalfSeconds = 0.1;
    static constexpr int kWobbleRepeats = 5;
    [[nodiscard]] static double wobbleAngleAt(double seconds);

    explicit TOYaoYiYaoViewController(QObject* parent = nullptr);
    ~TOYaoYiYaoViewController() override;

    void creatUI() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void motionEnded(Subtype motion) override;
    void locationManagerDidUpdateLocations(LocationManager& manager, const QList<Location>& locations) override;
    void locationManagerDidFailWithError(LocationManager& manager, const QString& error) override;

    void addAnimations();
    void sendRequst();
    void loadUserWithModel(const std::shared_ptr<TOContactsModel>& model);
    void showUserInfo();

    [[nodiscard]] bool isRequst() const { return m_isRequst; }
    [[nodiscard]] TOShakeFineUserView* shake() const { return m_shake; }
    [[nodiscard]] ImageView* shakeImage() const { return m_shakeImage; }
    [[nodiscard]] int requestsSent() const { return m_requestsSent; }
    // The HUD of the last "no match".
    [[nodiscard]] QWidget* hud() const { return m_hud; }

private:
    // "没有找到同一时间摇一摇的人" in a HUD for a second; the card goes.
    void foundNobody();
    void withoutPosition();
    std::unique_ptr<LocationManager> m_locationManager;
    std::optional<Location> m_currentLoction;
    bool m_locationFailed = false;
    bool m_waitingForFix = false;
    std::shared_ptr<TOContactsModel> m_contactsModel;
    QPointer<TOShakeFineUserView> m_shake;
    QPointer<ImageView> m_shakeImage;
    QPointer<QWidget> m_hud;
    bool m_isRequst = false;
    int m_requestsSent = 0;
};
