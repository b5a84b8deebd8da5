#pragma once

#include "platform/sdk/LocationManager.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Motion.h"

#include <QPointer>

#include <memory>
#include <optional>

#include "platform/media/AudioPlayer.h"
#include "platform/ui/images/ImageView.h"

class TOContactsModel;
#include "discover/TOShakeFineUserView.h"

// The shake screen: a shake parts two halves of a picture and closes them again, then sends
// the phone's position to the random match; a match shows a card at the bottom (a tap opens
// the person page) and is added to the shake history, anything else removes the card and
// says "没有找到同一时间摇一摇的人". A shake before the first location fix waits for it; with
// location access refused it says "请在隐私设置中授权定位服务", and after a failed fix it ends
// as a shake that found nobody. Reads the background picture ("Shake_Image_Path") and the
// sound switch ("shake_voice") each time it comes into view. A match request that is out when
// the screen is closed keeps it until the reply, which is handled in full (sound, history row,
// card); the screen goes afterwards. Main thread.
class BRShakeViewController : public ViewController, public MotionResponder, public LocationManagerDelegate {
    Q_OBJECT
public:
    explicit BRShakeViewController(QObject* parent = nullptr);
    ~BRShakeViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void motionBegan(Subtype motion) override;
    void locationManagerDidUpdateLocations(LocationManager& manager, const QList<Location>& locations) override;
    void locationManagerDidFailWithError(LocationManager& manager, const QString& error) override;

    void rightBarButtonDown();
    void sendRequst();
    void loadUserWithModel(const std::shared_ptr<TOContactsModel>& model);
    void showUserInfo();
    void playSendRing();
    void playReceiverRing();

    [[nodiscard]] TOShakeFineUserView* shake() const { return m_shake; }
    [[nodiscard]] std::shared_ptr<TOContactsModel> contactsModel() const { return m_contactsModel; }
    [[nodiscard]] std::optional<Location> currentLoction() const { return m_currentLoction; }
    [[nodiscard]] bool isPlayer() const { return m_isPlayer; }
    // The player of the sound that played last (none when sounds are off or the file is missing).
    [[nodiscard]] AudioPlayer* player() const { return m_player; }
    [[nodiscard]] bool isShaking() const;
    [[nodiscard]] ImageView* centerLogoView() const { return m_centerLogoView; }
    [[nodiscard]] int requestsSent() const { return m_requestsSent; }
    [[nodiscard]] int repliesHandled() const { return m_repliesHandled; }
    [[nodiscard]] bool requestWaitingForFix() const { return m_waitingForFix; }
    // Match requests sent and not yet answered.
    [[nodiscard]] int requestsInFlight() const { return m_inFlight; }

private:
    void placeHalves(double gapUp, double gapDown);
    void handleReply(int result, const QVariant& data);
    // A shake that matched nobody: the match sound, no card, "没有找到同一时间摇一摇的人".
    void foundNobody();
    [[nodiscard]] static bool locationRefused();
    void playSound(const QString& name);

    std::unique_ptr<LocationManager> m_locationManager;
    std::optional<Location> m_currentLoction;
    bool m_locationFailed = false;
    bool m_waitingForFix = false;
    std::shared_ptr<TOContactsModel> m_contactsModel;
    QPointer<TOShakeFineUserView> m_shake;
    QPointer<ImageView> m_centerLogoView, m_topLogoView, m_bottomLogoView, m_topLineView, m_bottomLineView;
    QPointer<AudioPlayer> m_player;
    bool m_isPlayer = true;
    bool m_animating = false;
    int m_requestsSent = 0;
    int m_repliesHandled = 0;
    int m_inFlight = 0;
};
