#pragma once

#include "app/BRTimerHolder.h"
#include "calls/BRVideoTalkManager.h"

#include <QObject>
#include <QVariantMap>

// Rings for a VoIP push while the app is in the background: a notification "Voip_Push" with
// the caller's name and the call sound, vibration every 3 s for up to 45 s (each tick closes
// the realtime socket again, as the background demands), and on "cancel" a missed-call
// notice in its place. The app becoming active stops the vibration. Main thread.
class BRRingCallManager final : public QObject, public BRVideoTalkManagerDelegate, public BRTimerHolderDelegate {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("Voip_Push");

    // Made once; becomes the VoIP push client's delegate.
    static BRRingCallManager& sharedMCCall();

    void regsionPush();
    void onCallRing(const QVariantMap& payload) override;
    void onCancelRing() override;
    void cancelNotification();
    void openTimer();
    void closeTimer();
    void onBRTimerFired(BRTimerHolder& holder) override;
    // The application became active.
    void someMethod();
    void applicationDidBecomeActive() override { someMethod(); }

    [[nodiscard]] QVariantMap request() const { return m_request; }
    [[nodiscard]] BRTimerHolder* shockTimer() const { return m_shockTimer; }
    [[nodiscard]] BRTimerHolder* stopTimer() const { return m_stopTimer; }

private:
    BRRingCallManager();
    void addRequest(const QString& body, const QString& sound);

    QVariantMap m_request;
    BRTimerHolder* m_shockTimer = nullptr;
    BRTimerHolder* m_stopTimer = nullptr;
};
