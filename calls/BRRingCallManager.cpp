/*
 * Turns call pushes into a local notification plus timed vibration. A ring clears the previous
 * notification, restarts both timers and posts a text chosen by the message type; a cancel runs
 * the same clean-up and posts the missed-call text. Both notices share kIdentifier, so clearing
 * must come before posting. The singleton has to be created before the first push, because its
 * constructor registers it as the delegate.
 */
#include "calls/BRRingCallManager.h"

#include "app/AppLocalizedString.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Values.h"
#include "platform/media/SystemSound.h"
#include "platform/sdk/UserNotificationCenter.h"

#include <QGuiApplication>

BRRingCallManager& BRRingCallManager::sharedMCCall()
{
    // Never deleted, so the timers and the delegate registration stay valid until the process
    // ends.
    static BRRingCallManager* manager = new BRRingCallManager;
    return *manager;
}

BRRingCallManager::BRRingCallManager()
{
    m_shockTimer = new BRTimerHolder(this);
    m_stopTimer = new BRTimerHolder(this);
    BRVideoTalkManager::sharedClinet().setDelegate(this);
    // Under a plain QCoreApplication the cast gives null and no activation signal is connected.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                someMethod();
        });
    }
}

void BRRingCallManager::regsionPush()
{
    auto& center = UserNotificationCenter::current();
    center.requestAuthorization(UserNotificationCenter::OptionAlert | UserNotificationCenter::OptionBadge
                                    | UserNotificationCenter::OptionSound,
                                [](bool) {});
    center.getNotificationSettingsWithCompletionHandler([](const QVariantMap&) {});
}

void BRRingCallManager::addRequest(const QString& body, const QString& sound)
{
    // The last request is kept for request(), even after its notification has been removed.
    m_request = {{QStringLiteral("identifier"), kIdentifier},
                 {QStringLiteral("body"), body},
                 {QStringLiteral("sound"), sound},
                 {QStringLiteral("timeInterval"), 1.0}};
    UserNotificationCenter::current().addNotificationRequest(m_request);
}

void BRRingCallManager::onCallRing(const QVariantMap& payload)
{
    const QString fromName = Values::string(payload.value(QStringLiteral("fromName")));
    cancelNotification();
    closeTimer();
    openTimer();
    const QString type = Values::string(payload.value(QStringLiteral("messageType")));
    QString text;
    if (type == QLatin1String("42"))
        text = fromName + QStringLiteral("邀请你进行语音通话");
    else if (type == QLatin1String("44"))
        text = fromName + QStringLiteral("邀请你进行视频通话");
    else
        return;
    addRequest(AppLocalizedString(text), QStringLiteral("video_chat_push.mp3"));
}

void BRRingCallManager::onCancelRing()
{
    // Removing comes first: afterwards it would also take away the missed-call notice, which
    // carries the same identifier.
    cancelNotification();
    closeTimer();
    addRequest(AppLocalizedString(QStringLiteral("您有未接来电")), QString());
}

void BRRingCallManager::cancelNotification()
{
    // A request still waiting out its interval is pending, one already shown is delivered;
    // clearing both covers a cancel at either moment.
    UserNotificationCenter::current().removeDeliveredNotificationsWithIdentifiers({kIdentifier});
    UserNotificationCenter::current().removePendingNotificationRequestsWithIdentifiers({kIdentifier});
}

void BRRingCallManager::openTimer()
{
    m_shockTimer->startTimer(3, this, this, true);
    m_stopTimer->startTimer(45, this, this, false);
}

void BRRingCallManager::closeTimer()
{
    m_shockTimer->stopTimer();
    m_stopTimer->stopTimer();
}

void BRRingCallManager::onBRTimerFired(BRTimerHolder& holder)
{
    TOSocketManager::sharedInstance().disconnect();
    // The holder's address tells the timers apart: the 3-second one vibrates, the 45-second one
    // stops both.
    if (&holder == m_shockTimer)
        SystemSound::AudioServicesPlaySystemSound(SystemSound::kVibrate);
    else
        closeTimer();
}

void BRRingCallManager::someMethod()
{
    closeTimer();
}
