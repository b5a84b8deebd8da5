#include "calls/BRMediaNotification.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "calls/BRAudioChatView.h"
#include "calls/BRChatManager.h"
#include "calls/BRVideoChatView.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Screen.h"

BRMediaNotification& BRMediaNotification::sharedInstance()
{
    static BRMediaNotification* dispatcher = new BRMediaNotification;
    return *dispatcher;
}

void BRMediaNotification::addNotifacation()
{
    if (m_observing)
        return;
    m_observing = true;
    // No call window survives a restart: a flag left by a crash would make every call busy.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"));
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"),
                       [this](const Notification& note) { acquireVideoMessage(note.object.toMap()); });
    center.addObserver(this, QStringLiteral("NOTIFICATION_LOGOUT"), [this](const Notification&) { receiveLogoutNotifacation(); });
    center.addObserver(this, QStringLiteral("NOTIFICATION_DISMISS_MEDIAVEW"), [this](const Notification&) { dismissChatView(); });
}

BRAudioChatView* BRMediaNotification::getAudioView()
{
    if (!m_audioChatView)
        m_audioChatView = new BRAudioChatView(Screen::bounds());
    return m_audioChatView;
}

BRVideoChatView* BRMediaNotification::getVideoView()
{
    if (!m_videoChatView)
        m_videoChatView = new BRVideoChatView(Screen::bounds());
    return m_videoChatView;
}

void BRMediaNotification::setAudioChatView(BRAudioChatView* view)
{
    m_audioChatView = view;
}

void BRMediaNotification::setVideoChatView(BRVideoChatView* view)
{
    m_videoChatView = view;
}

void BRMediaNotification::startChatType(qint64 chatType, qint64 callType, const QString& toUserId)
{
    if (!Values::string(UserDefaults::standard().objectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"))).isEmpty())
        return;
    if (chatType != 0)
        getAudioView()->startCallType(callType, toUserId);
    else
        getVideoView()->startCallType(callType, toUserId);
}

void BRMediaNotification::acquireVideoMessage(const QVariantMap& message)
{
    const qint64 type = Values::integer(message.value(QStringLiteral("messageType")));
    const QString content = Values::string(message.value(QStringLiteral("content")));
    const QString fromId = Values::string(message.value(QStringLiteral("fromId")));
    QString toast;
    int status = -1;
    if (type == 43 || type == 45) {
        if (content == QLatin1String("1")) {
            status = 0;
            toast = QStringLiteral("对方同意了您的请求");
        } else if (content == QLatin1String("2")) {
            status = 3;
            toast = QStringLiteral("对方挂断");
        } else if (content == QLatin1String("3")) {
            status = 2;
            toast = QStringLiteral("对方正忙");
        } else if (content == QLatin1String("0")) {
            status = 1;
            toast = QStringLiteral("对方拒绝了您的请求");
        }
    } else if (type == 42 || type == 44) {
        toast = QStringLiteral("对方挂断");
        // A withdrawn invitation ends the ringing of that call as a hang-up does.
        BRCallWindow* window = type == 42 ? static_cast<BRCallWindow*>(m_audioChatView.data())
                                          : static_cast<BRCallWindow*>(m_videoChatView.data());
        if (content == QLatin1String("0") && window && !window->isDismissed() && window->toUserID() == fromId)
            window->receiveChatMessageStatus(3, fromId);
    }
    if (status >= 0) {
        BRCallWindow* window = type == 43 ? static_cast<BRCallWindow*>(m_audioChatView.data())
                                          : static_cast<BRCallWindow*>(m_videoChatView.data());
        if (window)
            window->receiveChatMessageStatus(status, fromId);
    }
    if (!toast.isEmpty())
        TOShowLoding::sharedInstance().showMessage(AppLocalizedString(toast));
}

void BRMediaNotification::dismissChatView()
{
    // The window that posted this is still inside its own dismissal: it goes once that returned.
    if (m_audioChatView)
        m_audioChatView->deleteLater();
    if (m_videoChatView)
        m_videoChatView->deleteLater();
    m_audioChatView = nullptr;
    m_videoChatView = nullptr;
}

void BRMediaNotification::receiveLogoutNotifacation()
{
    for (BRCallWindow* window : {static_cast<BRCallWindow*>(m_audioChatView.data()), static_cast<BRCallWindow*>(m_videoChatView.data())}) {
        if (window && !window->isDismissed() && !window->toUserID().isEmpty())
            window->onDisConnect();
    }
    // Whatever is left of a call (a window that already went) is released with the flag.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"));
    TOBusinessManager::userLogOut();
    TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("账户从其他地方登陆，被迫下线")));
}
