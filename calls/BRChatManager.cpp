#include "calls/BRChatManager.h"

#include "calls/BRVideoChatHelper.h"
#include "messaging/TOChatMessageManager.h"
#include "platform/foundation/Resources.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/webrtc/CaptureDevice.h"

#include <QDebug>
#include <QUrl>

BRChatManager& BRChatManager::sharedInstance()
{
    static BRChatManager* manager = new BRChatManager;
    return *manager;
}

BRChatManager::BRChatManager() : m_chatMessageManager(std::make_unique<TOChatMessageManager>()) {}

BRChatManager::~BRChatManager() = default;

void BRChatManager::setDelegate(BRVideoChatHelperDelegate* delegate, QObject* owner)
{
    m_delegate = delegate;
    m_delegateObject = owner;
    BRVideoChatHelper::sharedInstance().setDelegate(delegate, owner);
}

BRVideoChatHelperDelegate* BRChatManager::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

void BRChatManager::startAudioCallIdCallTypeDelegate(const QString& callId, qint64 callType, BRVideoChatHelperDelegate* delegate,
                                                     QObject* owner)
{
    setDelegate(delegate, owner);
    startAudioCallIdCallType(callId, callType);
}

void BRChatManager::startAudioCallIdCallType(const QString& callId, qint64 callType)
{
    checkAudioStatus();
    if (callType == 0) {
        (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(42, QStringLiteral("1"), callId);
    } else {
        (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(43, QStringLiteral("1"), callId);
        BRVideoChatHelper::sharedInstance().receiveAudio(callId);
    }
}

void BRChatManager::startVideoCallIdCallTypeDelegate(const QString& callId, qint64 callType, BRVideoChatHelperDelegate* delegate,
                                                     QObject* owner)
{
    setDelegate(delegate, owner);
    startVideoCallIdCallType(callId, callType);
}

void BRChatManager::startVideoCallIdCallType(const QString& callId, qint64 callType)
{
    checkVideoStatus();
    if (callType == 0) {
        (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(44, QStringLiteral("1"), callId);
    } else {
        (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(45, QStringLiteral("1"), callId);
        BRVideoChatHelper::sharedInstance().receiveVideo(callId);
    }
}

void BRChatManager::startChatCallIdChatTypeCallTypeDelegate(const QString& callId, qint64 chatType, qint64 callType,
                                                            BRVideoChatHelperDelegate* delegate, QObject* owner)
{
    setDelegate(delegate, owner);
    startChatCallIdChatTypeCallType(callId, chatType, callType);
}

void BRChatManager::startChatCallIdChatTypeCallType(const QString& callId, qint64 chatType, qint64 callType)
{
    if (chatType != 0)
        startAudioCallIdCallType(callId, callType);
    else
        startVideoCallIdCallType(callId, callType);
}

void BRChatManager::endAudioCallId(const QString& callId, qint64)
{
    (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(43, QStringLiteral("2"), callId);
    endAudioConfig();
}

void BRChatManager::endVideoCallId(const QString& callId, qint64)
{
    (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(45, QStringLiteral("2"), callId);
    endVideoConfig();
}

void BRChatManager::endChatCallId(const QString& callId, qint64 chatType, qint64 callType)
{
    if (chatType != 0)
        endAudioCallId(callId, callType);
    else
        endVideoCallId(callId, callType);
}

void BRChatManager::endAudioConfig()
{
    BRVideoChatHelper::sharedInstance().exitRoom();
}

void BRChatManager::endVideoConfig()
{
    BRVideoChatHelper::sharedInstance().exitRoom();
}

void BRChatManager::refuseChatCallId(const QString& callId, qint64 chatType)
{
    if (chatType != 0) {
        endAudioConfig();
        (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(43, QStringLiteral("0"), callId);
    } else {
        endVideoConfig();
        (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(45, QStringLiteral("0"), callId);
    }
}

void BRChatManager::cancelChatCallId(const QString& callId, qint64 chatType, qint64 callType)
{
    if (chatType != 0)
        cancelAudioCallId(callId, callType);
    else
        cancelVideoCallId(callId, callType);
}

void BRChatManager::cancelAudioCallId(const QString& callId, qint64)
{
    (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(42, QStringLiteral("0"), callId);
}

void BRChatManager::cancelVideoCallId(const QString& callId, qint64)
{
    (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(44, QStringLiteral("0"), callId);
}

void BRChatManager::startLocalVideoWithDelegate(BRVideoChatHelperDelegate* delegate, QObject* owner)
{
    setDelegate(delegate, owner);
    BRVideoChatHelper::sharedInstance().exitRoom();
    BRVideoChatHelper::sharedInstance().showLocalVideo();
}

void BRChatManager::startRinging(int tone)
{
    AudioSession::sharedInstance().setCategory(AudioSession::kCategoryPlayback);
    switch (tone) {
    case SenderRing: playSenderRing(); break;
    case ReceiverRing: playReceiverRing(); break;
    case TimeoutRing: playTimeoutRing(); break;
    case OnCallRing: playOnCallRing(); break;
    case HangUpRing: playHangUpRing(); break;
    case ConnectRing: playConnnetRing(); break;
    default: break;
    }
}

void BRChatManager::endRinging()
{
    if (m_player)
        m_player->stop();
}

QString BRChatManager::tonePath(const QString& name)
{
    return Resources::path(QStringLiteral("sounds/") + name + QStringLiteral(".aac"));
}

void BRChatManager::play(const QString& name, int loops)
{
    if (m_player) {
        m_player->stop();
        m_player->deleteLater();
    }
    m_player = startTone(name, loops, this);
}

AudioPlayer* BRChatManager::startTone(const QString& name, int loops, QObject* parent)
{
    const QString path = tonePath(name);
    if (path.isEmpty()) {
        qWarning("calls: tone %s is missing", qPrintable(name));
        return nullptr;
    }
    QString error;
    auto* player = new AudioPlayer(QUrl::fromLocalFile(path), &error, parent);
    if (!player->isValid()) {
        qWarning("calls: tone %s: %s", qPrintable(name), qPrintable(error));
        delete player;
        return nullptr;
    }
    player->setNumberOfLoops(loops);
    player->play();
    return player;
}

void BRChatManager::playSenderRing() { play(QStringLiteral("video_chat_tip_sender"), 20); }
void BRChatManager::playReceiverRing() { play(QStringLiteral("video_chat_tip_receiver"), 20); }
void BRChatManager::playTimeoutRing() { play(QStringLiteral("video_chat_tip_onTimer"), 0); }
void BRChatManager::playOnCallRing() { play(QStringLiteral("video_chat_tip_OnCall"), 0); }
void BRChatManager::playHangUpRing() { play(QStringLiteral("video_chat_tip_HangUp"), 0); }
void BRChatManager::playConnnetRing() { play(QStringLiteral("video_connect_chat_tip_sender"), 0); }

void BRChatManager::receiveMessageWithFriendsId(const QString& friendsId, qint64 chatMessageType)
{
    if (chatMessageType != 0)
        return;
    endRinging();
    BRVideoChatHelper::sharedInstance().startAudio(friendsId);
}

void BRChatManager::muteAudioIn() { BRVideoChatHelper::sharedInstance().muteAudioIn(); }
void BRChatManager::unmuteAudioIn() { BRVideoChatHelper::sharedInstance().unmuteAudioIn(); }
void BRChatManager::muteVideoIn() { BRVideoChatHelper::sharedInstance().muteVideoIn(); }
void BRChatManager::unmuteVideoIn() { BRVideoChatHelper::sharedInstance().unmuteVideoIn(); }
void BRChatManager::swapCameraToFront() { BRVideoChatHelper::sharedInstance().swapCameraToFront(); }
void BRChatManager::swapCameraToBack() { BRVideoChatHelper::sharedInstance().swapCameraToBack(); }

void BRChatManager::permissionAlert(const QString& message)
{
    auto* alert = new AlertView(QStringLiteral("提示"), message, this, QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->show();
}

void BRChatManager::checkAudioStatus()
{
    const auto status = CaptureDevice::authorizationStatusForMediaType(CaptureDevice::MediaType::Audio);
    if (status == CaptureDevice::AuthorizationStatus::Restricted || status == CaptureDevice::AuthorizationStatus::Denied)
        permissionAlert(QStringLiteral("请打开麦克风权限"));
}

void BRChatManager::checkVideoStatus()
{
    const auto status = CaptureDevice::authorizationStatusForMediaType(CaptureDevice::MediaType::Video);
    if (status == CaptureDevice::AuthorizationStatus::Restricted || status == CaptureDevice::AuthorizationStatus::Denied)
        permissionAlert(QStringLiteral("请打开摄像头权限"));
}

void BRChatManager::alertViewClickedButtonAtIndex(AlertView&, int buttonIndex)
{
    if (buttonIndex == 1 && CaptureDevice::canOpenSettings())
        CaptureDevice::openSettings();
}
