#include "calls/BRAudioChatView.h"

#include "calls/BRChatManager.h"
#include "contacts/TOContactsModel.h"
#include "platform/foundation/DeviceSensors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/webrtc/RTCAudioTrack.h"
#include "platform/webrtc/RTCMediaStream.h"

#include <QUrl>

namespace {

constexpr double kCardWidth = 325;
constexpr double kCardHeight = 477;

QFont pingFang(double pt)
{
    return Fonts::font(QStringLiteral("PingFangSC-Regular"), pt);
}

Label* label(QWidget* parent, const QRectF& frame, const QString& text, double pt, bool centred, const char* name)
{
    auto* l = new Label(text, parent);
    l->setFont(pingFang(pt));
    if (centred)
        l->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(l, frame);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

BRAudioChatView::BRAudioChatView(const QRectF& frame)
    : BRCallWindow(frame, {QSizeF(85, 106), 59, 73, 70, 53, kCardWidth, 348})
{
    setObjectName(QStringLiteral("BRAudioChatView"));
    setAttribute(Qt::WA_TranslucentBackground);
    makeKeyAndVisible();
    setVisible(false);

    m_smallShadowView = makeShadowCard(this, 6, QPointF(3, 3), 6);
    Geometry::setFrame(m_smallShadowView, QRectF(0, 0, 85, 106));
    m_smallShadowView->setVisible(false);
    m_smallBgView = new QWidget(m_smallShadowView);
    Geometry::setFrame(m_smallBgView, QRectF(0, 0, 85, 106));
    Geometry::setBackgroundColor(m_smallBgView, Qt::white);
    Geometry::setCornerRadius(m_smallBgView, 6);
    m_micImageView = new ImageView(Images::named(QStringLiteral("mic_Icon")), m_smallBgView);
    Geometry::setFrame(m_micImageView, QRectF(29, 17, 28, 41.4));
    m_smallTimeLabel = label(m_smallBgView, QRectF(0, 71, 85, 22), QStringLiteral("等待接听"), 16, true, "smallTimeLabel");

    m_bigShadowView = makeShadowCard(this, 20, QPointF(5, 5), 20);
    m_bigShadowView->setObjectName(QStringLiteral("bigShadowView"));
    Geometry::setFrame(m_bigShadowView, QRectF(0, 0, kCardWidth, kCardHeight));
    Geometry::setCenter(m_bigShadowView, QRectF(QPointF(), frame.size()).center());
    m_bigBgView = new QWidget(m_bigShadowView);
    m_bigBgView->setObjectName(QStringLiteral("bigBgView"));
    Geometry::setFrame(m_bigBgView, QRectF(0, 0, kCardWidth, kCardHeight));
    Geometry::setBackgroundColor(m_bigBgView, Qt::white);
    Geometry::setCornerRadius(m_bigBgView, 20);
    m_titleLabel = label(m_bigBgView, QRectF(26, 21, 85, 17), QStringLiteral("语音CALLING"), 12, false, "titleLabel");
    m_shrinkBtn = makeImageButton(m_bigBgView, QStringLiteral("shrink"), "shrinkBtn");
    Geometry::setFrame(m_shrinkBtn, QRectF(271, 12, 34, 34));
    m_shrinkBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { onShrinkClick(); }, this);
    m_avaterImageView = new ImageView(Images::named(QStringLiteral("my_placeholder_image")), m_bigBgView);
    m_avaterImageView->setObjectName(QStringLiteral("avaterImageView"));
    Geometry::setFrame(m_avaterImageView, QRectF(103, 75, 120, 120));
    m_avaterImageView->setContentMode(ContentMode::ScaleAspectFill);
    m_avaterImageView->setCircular(true);
    m_nameLabel = label(m_bigBgView, QRectF(50, 212, 225, 34), QStringLiteral("昵称"), 32, true, "nameLabel");
    m_callStatusLabel = label(m_bigBgView, QRectF(50, 289, 225, 25), QStringLiteral("稍等..."), 18, true, "callStatusLabel");
    m_disConnectBtn = makeImageButton(m_bigBgView, QStringLiteral("video_disconnect"), "disConnectBtn");
    Geometry::setFrame(m_disConnectBtn, QRectF(127, 348, 70, 70));
    m_disConnectBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { onDisConnect(); }, this);
    m_connectBtn = makeImageButton(m_bigBgView, QStringLiteral("video_connect"), "connectBtn");
    Geometry::setFrame(m_connectBtn, QRectF(127, 348, 70, 70));
    m_connectBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { onConnect(); }, this);

    m_pan = new PanGesture(nullptr, [this](GestureRecognizer& g) { locationChange(static_cast<PanGesture&>(g)); });
    m_pan->setParent(this);
    m_pan->setCancelsTouchesInView(false);
    m_tap = new TapGesture(this, [this](GestureRecognizer&) { click(); });
    m_tap->setParent(this);
    m_tap->setCancelsTouchesInView(false);
    config();
}

BRAudioChatView::~BRAudioChatView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void BRAudioChatView::config()
{
    m_isThumbnailStatus = false;
    setproximity();
}

void BRAudioChatView::setproximity()
{
    DeviceSensors::setProximityMonitoringEnabled(true);
    if (DeviceSensors::isProximityMonitoringEnabled() && !m_observingProximity) {
        m_observingProximity = true;
        NotificationCenter::defaultCenter().addObserver(this, DeviceSensors::kProximityStateDidChange,
                                                        [this](const Notification&) { sensorStateChange(); });
    }
}

void BRAudioChatView::sensorStateChange()
{
    if (DeviceSensors::proximityState())
        disableSpeaker();
    else
        enableSpeaker();
}

void BRAudioChatView::receiveChatMessageStatus(qint64 status, const QString& friendId)
{
    BRChatManager::sharedInstance().receiveMessageWithFriendsId(friendId, status);
    BRChatManager::sharedInstance().endRinging();
    if (status == 3)
        dismiss();
    else if (status == 0)
        startCallConfig();
}

void BRAudioChatView::dismiss()
{
    if (!beginDismiss())
        return;
    setVisible(false);
    if (DeviceSensors::isProximityMonitoringEnabled() && m_observingProximity) {
        NotificationCenter::defaultCenter().removeObserver(this, DeviceSensors::kProximityStateDidChange);
        m_observingProximity = false;
    }
    DeviceSensors::setProximityMonitoringEnabled(false);
    m_localAudioTrack.reset();
    m_remoteAudioTrack.reset();
    stopTimers();
    BRChatManager::sharedInstance().endAudioConfig();
    deletePendingInvitations();
    clearBusyFlag();
    postDismissed();
}

void BRAudioChatView::updateUI()
{
    changeWindowStatus(false);
    if (m_contactModel) {
        m_nameLabel->setText(!m_contactModel->nickName.isEmpty() ? m_contactModel->nickName : m_contactModel->markName);
        m_avaterImageView->setImageWithURL(QUrl(m_contactModel->headUrl), Images::named(QStringLiteral("my_placeholder_image")));
    } else {
        m_nameLabel->setText(QString());
    }
}

void BRAudioChatView::writeDuration(const QString& text)
{
    m_callStatusLabel->setText(text);
    m_smallTimeLabel->setText(text);
}

void BRAudioChatView::makeUI()
{
    auto* mute = makeImageButton(m_bigBgView, QStringLiteral("voice_enable"), "muteBtn");
    Geometry::setFrame(mute, QRectF(49, kCardHeight - 25 - 25, 14, 25));
    mute->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { onSwitchVoice(static_cast<Button*>(c)); }, this);
    mute->show();
    auto* speaker = makeImageButton(m_bigBgView, QStringLiteral("voice_speaker_enable"), "speakerBtn");
    Geometry::setFrame(speaker, QRectF(kCardWidth - 39 - 26, kCardHeight - 26 - 24, 26, 24));
    speaker->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { onSwitchAudio(static_cast<Button*>(c)); }, this);
    speaker->show();
    m_muteButtons << mute;
    m_speakerButtons << speaker;
}

void BRAudioChatView::onSwitchVoice(Button* sender)
{
    toggleMicrophone(sender, QStringLiteral("voice_enable"), QStringLiteral("voice_disable"));
}

void BRAudioChatView::onSwitchAudio(Button* sender)
{
    const bool wasSelected = sender->isSelected();
    sender->setSelected(!wasSelected);
    if (wasSelected) {
        sender->setImage(Images::named(QStringLiteral("voice_speaker_enable")));
        enableSpeaker();
    } else {
        sender->setImage(Images::named(QStringLiteral("voice_speaker_disable")));
        disableSpeaker();
    }
}

void BRAudioChatView::videoChatHelperSetLocalStreamUserId(BRVideoChatHelper&, const std::shared_ptr<RTCMediaStream>& stream,
                                                          const QString&)
{
    if (stream && !stream->audioTracks().isEmpty())
        m_localAudioTrack = stream->audioTracks().last();
}

void BRAudioChatView::videoChatHelperAddRemoteStreamUserId(BRVideoChatHelper&, const std::shared_ptr<RTCMediaStream>& stream,
                                                           const QString&)
{
    if (stream && !stream->audioTracks().isEmpty())
        m_remoteAudioTrack = stream->audioTracks().last();
    makeUI();
    enableSpeaker();
}
