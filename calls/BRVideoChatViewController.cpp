/*
 * Runs the full-screen call, voice or video, for both the caller and the callee (m_type 1).
 * Loading the view takes the helper's delegate slot, starts the answer timeout and begins ringing.
 * The callee answers through connectClick and the caller learns of it through acquireVideoMessage;
 * both mark the call answered, start the duration timer and ask the helper for media, whose
 * streams return through the delegate methods. Those reuse one renderer per side, and
 * placeVideoViews assigns them to the large and small areas by m_switchState. Endings go through
 * closeScreen, where m_closed makes later messages, taps and streams return early.
 */
#include "calls/BRVideoChatViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "calls/BRChatManager.h"
#include "calls/BRVideoChatHelper.h"
#include "contacts/TOContactsModel.h"
#include "messaging/TOChatMessageManager.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/DeviceSensors.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/webrtc/CaptureDevice.h"
#include "platform/webrtc/RTCMediaStream.h"
#include "platform/webrtc/RTCVideoTrack.h"
#include "storage/BRDBManager.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QDateTime>
#include <QPainter>
#include <QUrl>

namespace {

const QString kVideoMessage = QStringLiteral("NOTIFICATION_ACQUIRE_VIDEO_MESSAGE");
const QString kLogout = QStringLiteral("NOTIFICATION_LOGOUT");
// Stores the id of the peer rather than a plain yes, so a closing screen can tell its own mark
// from that of a newer call.
const QString kBusyFlag = QStringLiteral("NSUSERDEFILE_ISBUSY");
constexpr double kButtonSize = 70;
constexpr double kSmallWidth = 105;
constexpr double kSmallHeight = 140;
// From the screen's bottom to the buttons' bottom edge: above the small video snapped to the
// bottom band (centred 90 points above the bottom), and so above the bottom toasts (their top
// edge 100 points above the bottom) too: neither lies on a button.
constexpr double kButtonBottom = 90 + kSmallHeight / 2;

// The blurred avatar behind a voice call: the picture blurred and washed with white, as a
// light blur effect over it looks.
class VideoChatBlurView final : public QWidget {
public:
    explicit VideoChatBlurView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void setSource(const QImage& image)
    {
        // Shrinking before the blur keeps it cheap: a 600 by 300 avatar becomes 240 by 120. A null
        // image clears the picture and leaves the white wash alone.
        m_blurred = image.isNull() ? QImage() : Images::blurred(image.scaled(120, 120, Qt::KeepAspectRatioByExpanding), 12);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!m_blurred.isNull()) {
            // Scales to cover the widget and centres the overflow: a 120 by 120 picture in a 375
            // by 812 view is drawn 812 by 812 from x = (375 - 812) / 2 = -218.5.
            const QSizeF size = QSizeF(m_blurred.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_blurred);
        }
        p.fillRect(rect(), QColor(255, 255, 255, 110));
    }

private:
    QImage m_blurred;
};

Label* videoChatLabel(QWidget* parent, double pt, const QColor& colour, const char* name)
{
    auto* l = new Label(QString(), parent);
    l->setFont(Fonts::font(QStringLiteral("PingFangSC-Regular"), pt));
    l->setTextColor(colour);
    l->setTextAlignment(TextAlignment::Center);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

Button* videoChatButton(QWidget* parent, const QString& image, const char* name, bool roundBackground)
{
    auto* b = new Button(ButtonType::Custom, parent);
    b->setImage(Images::named(image));
    b->setObjectName(QString::fromLatin1(name));
    Geometry::setFrame(b, QRectF(0, 0, kButtonSize, kButtonSize));
    if (roundBackground) {
        Geometry::setBackgroundColor(b, QColor(0, 0, 0, 90));
        Geometry::setCornerRadius(b, kButtonSize / 2);
    }
    return b;
}

}  // namespace

BRVideoChatViewController::BRVideoChatViewController(const QString& toUser, int type, int initType, QObject* parent)
    : ViewController(parent), m_toUser(toUser), m_type(type), m_initType(initType)
{
}

BRVideoChatViewController* BRVideoChatViewController::initWithToUser(const QString& toUser, int type, int initType)
{
    return new BRVideoChatViewController(toUser, type, initType);
}

BRVideoChatViewController::~BRVideoChatViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    DeviceSensors::setProximityMonitoringEnabled(false);
    dropVideoTracks();
    stopTone();
    auto& helper = BRVideoChatHelper::sharedInstance();
    // A newer call's screen may have taken the delegate slot by now, so it is cleared only when it
    // still names this one.
    if (helper.delegate() == this)
        helper.setDelegate(nullptr, nullptr);
}

void BRVideoChatViewController::loadView()
{
    const QRectF screen = Screen::bounds();
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("BRVideoChatViewController"));
    Geometry::setFrame(root, screen);
    Geometry::setBackgroundColor(root, Qt::black);

    // Siblings stack in the order they are made, so the large video area lies lowest, then the
    // avatar background, the small video area, the labels and the buttons.
    UserVideoBackView = new QWidget(root);
    UserVideoBackView->setObjectName(QStringLiteral("UserVideoBackView"));
    Geometry::setFrame(UserVideoBackView, screen);
    Geometry::setBackgroundColor(UserVideoBackView, Qt::black);

    bgView = new QWidget(root);
    bgView->setObjectName(QStringLiteral("bgView"));
    Geometry::setFrame(bgView, screen);
    bgImageView = new ImageView(QImage(), bgView);
    bgImageView->setObjectName(QStringLiteral("bgImageView"));
    Geometry::setFrame(bgImageView, screen);
    bgImageView->setContentMode(ContentMode::ScaleAspectFill);
    bgImageView->setClipsToBounds(true);

    MeVideoBackView = new QWidget(root);
    MeVideoBackView->setObjectName(QStringLiteral("MeVideoBackView"));
    // Centred at (W - 70, 110), on the same vertical line that locationChange snaps to on the
    // right: with W = 375 the frame starts at x = 375 - 70 - 52.5 = 252.5, y = 100 - 70 + 10 = 40.
    Geometry::setFrame(MeVideoBackView, QRectF(screen.width() - 70 - kSmallWidth / 2, 100 - kSmallHeight / 2 + 10, kSmallWidth, kSmallHeight));
    Geometry::setBackgroundColor(MeVideoBackView, QColor(0x22, 0x22, 0x22));

    avaterImageView = new ImageView(Images::named(QStringLiteral("my_placeholder_image")), root);
    avaterImageView->setObjectName(QStringLiteral("avaterImageView"));
    Geometry::setFrame(avaterImageView, QRectF((screen.width() - 100) / 2, 110, 100, 100));
    avaterImageView->setContentMode(ContentMode::ScaleAspectFill);
    avaterImageView->setCornerRadius(50);
    avaterImageView->setClipsToBounds(true);

    nickNameLabel = videoChatLabel(root, 18, QColor(0x33, 0x33, 0x33), "nickNameLabel");
    nickNameLabel->setNumberOfLines(2);
    Geometry::setFrame(nickNameLabel, QRectF(20, 226, screen.width() - 40, 52));
    netStateLabel = videoChatLabel(root, 13, QColor(0x66, 0x66, 0x66), "netStateLabel");
    Geometry::setFrame(netStateLabel, QRectF(20, 40, screen.width() - 40, 20));
    timeLabel = videoChatLabel(root, 16, QColor(0x33, 0x33, 0x33), "timeLabel");
    Geometry::setFrame(timeLabel, QRectF(20, 284, screen.width() - 40, 22));
    ConnectionStateLabel = videoChatLabel(root, 15, QColor(0x33, 0x33, 0x33), "ConnectionStateLabel");
    ConnectionStateLabel->setText(AppLocalizedString(QStringLiteral("正在连接...")));
    Geometry::setFrame(ConnectionStateLabel, QRectF(20, 312, screen.width() - 40, 22));

    Connect = videoChatButton(root, QStringLiteral("video_connect"), "Connect", false);
    Disconnect = videoChatButton(root, QStringLiteral("video_disconnect"), "Disconnect", false);
    switch_Camera = videoChatButton(root, QStringLiteral("Change_Camera"), "switch_Camera", true);
    voice_switch = videoChatButton(root, QStringLiteral("speaker"), "voice_switch", true);
    Connect->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { connectClick(static_cast<Button*>(c)); }, this);
    Disconnect->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { disconnectClick(static_cast<Button*>(c)); }, this);
    switch_Camera->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { switchCameraClick(static_cast<Button*>(c)); }, this);
    voice_switch->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { voiceSwitchClick(static_cast<Button*>(c)); }, this);
    for (Button* b : {Connect, switch_Camera, voice_switch})
        b->setVisible(false);
    timeLabel->setVisible(false);
    ConnectionStateLabel->setVisible(false);
    // The video areas show once a stream is there.
    UserVideoBackView->setVisible(false);
    MeVideoBackView->setVisible(false);
    layoutButtons();
    setView(root);
}

void BRVideoChatViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    DeviceSensors::setIdleTimerDisabled(true);
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kVideoMessage, [this](const Notification& note) { acquireVideoMessage(note.object.toMap()); });
    center.addObserver(this, kLogout, [this](const Notification&) { receiveLogoutNotifacation(); });
    // The contact and the message manager have to be ready before makeUI, which reads the name and
    // avatar and, for the caller, sends the invitation. An unknown id gives null, and makeUI then
    // shows the placeholder and an empty name.
    const auto contacts = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(m_toUser);
    m_contactModel = contacts.isEmpty() ? nullptr : contacts.first();
    m_chatMessageManager = std::make_unique<TOChatMessageManager>();
    m_calleeResponseTimer = new BRTimerHolder(this);
    m_timer = new BRTimerHolder(this);
    // The holder takes seconds, and dividing by 1000.0 keeps a fraction. An answer does not stop
    // this timer; onBRTimerFired checks m_isAnswer instead.
    m_calleeResponseTimer->startTimer(kAnswerTimeoutMs / 1000.0, this, this, false);
    BRVideoChatHelper::sharedInstance().setDelegate(this, this);
    m_tap = new TapGesture(MeVideoBackView, [this](GestureRecognizer&) { onChangeView(); });
    m_pan = new PanGesture(MeVideoBackView, [this](GestureRecognizer& g) { locationChange(static_cast<PanGesture&>(g)); });
    makeUI();
    if (isVoice())
        setproximity();
}

void BRVideoChatViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    UserDefaults::standard().setObject(m_toUser, kBusyFlag);
    UserDefaults::standard().synchronize();
}

void BRVideoChatViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // The flag is left alone when it names a newer call by now.
    auto& defaults = UserDefaults::standard();
    if (Values::string(defaults.objectForKey(kBusyFlag)) == m_toUser) {
        defaults.removeObjectForKey(kBusyFlag);
        defaults.synchronize();
    }
    DeviceSensors::setIdleTimerDisabled(false);
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_VIDEOORVOICE_MESSAGE"));
}

void BRVideoChatViewController::setproximity()
{
    DeviceSensors::setProximityMonitoringEnabled(true);
    // On a device without the sensor the property stays false after being set, and no observer is
    // added. The flag stops a second call from subscribing twice.
    if (DeviceSensors::isProximityMonitoringEnabled() && !m_observingProximity) {
        m_observingProximity = true;
        NotificationCenter::defaultCenter().addObserver(this, DeviceSensors::kProximityStateDidChange,
                                                        [this](const Notification&) { sensorStateChange(); });
    }
}

void BRVideoChatViewController::permissionAlert(const QString& message)
{
    // Shown once the screen is up, so that the alert lies above it.
    QPointer<BRVideoChatViewController> self(this);
    Dispatch::asyncMain([self, message] {
        if (!self || self->m_closed)
            return;
        auto* alert = new AlertView(AppLocalizedString(QStringLiteral("提示")), AppLocalizedString(message), self,
                                    AppLocalizedString(QStringLiteral("取消")), {AppLocalizedString(QStringLiteral("确定"))});
        alert->show();
    });
}

// Index 0 is the cancel button, 1 the confirm button given in permissionAlert. Where the settings
// cannot be opened, a confirm does nothing.
void BRVideoChatViewController::alertViewClickedButtonAtIndex(AlertView&, int buttonIndex)
{
    if (buttonIndex == 1 && CaptureDevice::canOpenSettings())
        CaptureDevice::openSettings();
}

void BRVideoChatViewController::makeUI()
{
    using Status = CaptureDevice::AuthorizationStatus;
    // A permission not asked for yet is neither of these, so it raises no alert; if both devices
    // are refused, two alerts are queued.
    const auto refused = [](Status s) { return s == Status::Restricted || s == Status::Denied; };
    if (refused(CaptureDevice::authorizationStatusForMediaType(CaptureDevice::MediaType::Audio)))
        permissionAlert(QStringLiteral("请打开麦克风权限"));
    if (refused(CaptureDevice::authorizationStatusForMediaType(CaptureDevice::MediaType::Video)))
        permissionAlert(QStringLiteral("请打开摄像头权限"));

    const double quarter = Screen::bounds().width() / 4;
    // The callee gets both buttons: with W = 375 the offset is 93.75, which puts Connect's centre
    // at x = 281.25 and Disconnect's at 93.75. The caller gets Disconnect alone and sends the
    // invitation, 42 for voice or 44 for video, with content 1.
    if (m_type == 1) {
        playReceiverRing();
        Connect->setVisible(true);
        Disconnect->setVisible(true);
        Animation::animate(kButtonSlideMs, [this, quarter] {
            m_connectBtnCenterX = quarter;
            m_disconnectBtnCenterX = -quarter;
            layoutButtons();
        });
    } else {
        playSenderRing();
        Connect->setVisible(false);
        Disconnect->setVisible(true);
        (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(isVoice() ? 42 : 44, QStringLiteral("1"), m_toUser);
    }

    AudioSession::sharedInstance().setCategory(AudioSession::kCategoryPlayback);
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    const QUrl head(m_contactModel ? m_contactModel->headUrl : QString());
    avaterImageView->setImageWithURL(head, placeholder);
    bgImageView->setImage(placeholder);
    // The placeholder is blurred at once below so that the background is not bare while the avatar
    // loads; the callback blurs again with the real picture and may come after the screen is gone.
    QPointer<BRVideoChatViewController> self(this);
    bgImageView->setImageWithURL(head, placeholder, [self](const QImage&, const QString&) {
        if (self)
            self->BlurWithImageView();
    });
    BlurWithImageView();

    QString name;
    if (m_contactModel)
        name = !m_contactModel->markName.isEmpty() ? m_contactModel->markName : m_contactModel->nickName;
    if (m_type == 1)
        nickNameLabel->setText(
            AppLocalizedString(isVoice() ? QStringLiteral("%1 向您发起了语音邀请") : QStringLiteral("%1 向您发起了视频邀请")).arg(name));
    else
        nickNameLabel->setText(AppLocalizedString(QStringLiteral("正在呼叫 %1")).arg(name));
}

void BRVideoChatViewController::BlurWithImageView()
{
    // The blur view is made on the first call and kept; later calls, such as the one after the
    // avatar has loaded, just hand it the new image. The cast below relies on it being created
    // here.
    if (!m_blurView) {
        m_blurView = new VideoChatBlurView(bgView);
        m_blurView->setObjectName(QStringLiteral("blurView"));
        Geometry::setFrame(m_blurView, QRectF(QPointF(), bgView->size()));
        Geometry::setAlpha(m_blurView, 0.95);
        m_blurView->show();
    }
    static_cast<VideoChatBlurView*>(m_blurView)->setSource(bgImageView->image());
}

// Covers the view with a dark translucent sheet rather than blurring it: black at 128 of 255 times
// 0.95 is about 48 percent. The sheet belongs to the view, and a repeated call lays another one on
// top.
QWidget* BRVideoChatViewController::BlurWithImageViewForiOS7(QWidget* view)
{
    if (!view)
        return nullptr;
    auto* bar = new QWidget(view);
    bar->setObjectName(QStringLiteral("blurBarView"));
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    Geometry::setBackgroundColor(bar, QColor(0, 0, 0, 128));
    Geometry::setFrame(bar, QRectF(QPointF(), view->size()));
    Geometry::setAlpha(bar, 0.95);
    bar->show();
    return bar;
}

// Buttons sit on one row at the bottom, centred at the screen's centre plus their offsets.
void BRVideoChatViewController::layoutButtons()
{
    // For a 375 by 812 screen the row's top is 812 - 160 - 70 = 582, and an offset of 0 gives x =
    // 187.5 - 35 = 152.5. The offsets live in members, so later calls keep the current
    // arrangement.
    const QRectF screen = Screen::bounds();
    const double y = screen.height() - kButtonBottom - kButtonSize;
    const auto place = [&](Button* b, double offset) {
        Geometry::setFrame(b, QRectF(screen.width() / 2 + offset - kButtonSize / 2, y, kButtonSize, kButtonSize));
    };
    place(Connect, m_connectBtnCenterX);
    place(Disconnect, m_disconnectBtnCenterX);
    place(switch_Camera, m_switchCameraBtnCenterX);
    place(voice_switch, m_voiceSwitchBtnCenterX);
    // The small video can be dragged over the button row: the buttons stay on top of it.
    for (Button* b : {Connect, Disconnect, switch_Camera, voice_switch})
        if (b)
            b->raise();
}

void BRVideoChatViewController::slideCallButtonsApart()
{
    const double quarter = Screen::bounds().width() / 4;
    // The offsets change inside the animation block, so that the frames layoutButtons sets are
    // animated. Connect and Disconnect both end at the centre, where Disconnect lies on top
    // because it is raised after Connect.
    Animation::animate(kButtonSlideMs, [this, quarter] {
        m_switchCameraBtnCenterX = -quarter;
        m_voiceSwitchBtnCenterX = quarter;
        m_connectBtnCenterX = 0;
        m_disconnectBtnCenterX = 0;
        layoutButtons();
    });
}

void BRVideoChatViewController::connectClick(Button*)
{
    // A second tap would send another answer and restart the clock at zero.
    if (m_closed || m_isAnswer)
        return;
    // Marks the answer before anything else, because the timeout timer keeps running and relies on
    // m_isAnswer to leave the call alone.
    answeredNow();
    stopTone();
    m_timer->startTimer(0.5, this, this, true);
    timeLabel->setVisible(true);
    ConnectionStateLabel->setVisible(true);
    if (isVoice()) {
        voice_switch->setVisible(true);
    } else {
        switch_Camera->setVisible(true);
        voice_switch->setVisible(true);
    }
    // Voice starts on the default route, video on the loudspeaker. The kind is copied into the
    // block, which therefore needs no pointer to the screen.
    Dispatch::asyncMain([voice = isVoice()] {
        AudioSession::sharedInstance().overrideOutputAudioPort(voice ? AudioSession::PortOverride::None
                                                                     : AudioSession::PortOverride::Speaker);
    });
    slideCallButtonsApart();
    auto& helper = BRVideoChatHelper::sharedInstance();
    if (isVoice()) {
        (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(43, QStringLiteral("1"), m_toUser);
        helper.receiveAudio(m_toUser);
    } else {
        helper.receiveVideo(m_toUser);
        (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(45, QStringLiteral("1"), m_toUser);
    }
    // slideCallButtonsApart brings Connect to the same spot as Disconnect, so it has to go.
    Connect->setVisible(false);
}

void BRVideoChatViewController::answeredNow()
{
    m_isAnswer = true;
    m_startTime = QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

// Types 43 and 45 carry the reply to a voice or video invitation, with content 1 for accepted, 0
// refused and 3 busy, and also a hang-up after the answer, content 2, from either side. 42 and 44
// are the caller's own types and close the screen here. Once m_closed is set nothing is handled,
// so a late message has no effect.
void BRVideoChatViewController::acquireVideoMessage(const QVariantMap& message)
{
    if (m_closed)
        return;
    const qint64 type = Values::integer(message.value(QStringLiteral("messageType")));
    const QString content = Values::string(message.value(QStringLiteral("content")));
    slideCallButtonsApart();
    if (type == 43) {
        voice_switch->setVisible(true);
        switch_Camera->setVisible(false);
        stopTone();
    } else if (type == 45) {
        voice_switch->setVisible(true);
        switch_Camera->setVisible(true);
        stopTone();
    }
    auto& toast = TOShowLoding::sharedInstance();
    if (type == 43 || type == 45) {
        if (content == QLatin1String("1")) {
            answeredNow();
            timeLabel->setVisible(true);
            ConnectionStateLabel->setVisible(true);
            if (type == 43)
                BRVideoChatHelper::sharedInstance().startAudio(m_toUser);
            else
                BRVideoChatHelper::sharedInstance().startVideo(m_toUser);
            m_timer->startTimer(0.5, this, this, true);
            toast.showMessage(AppLocalizedString(QStringLiteral("对方同意了您的请求")));
        } else if (content == QLatin1String("2")) {
            // A hang-up goes through disconnectClick, because media may be running and the room
            // has to be left; refusal and busy below just close the screen, with no message in
            // return.
            disconnectClick();
            toast.showMessage(AppLocalizedString(QStringLiteral("对方挂断")));
        } else if (content == QLatin1String("3")) {
            closeScreen();
            toast.showMessage(AppLocalizedString(QStringLiteral("对方正忙")));
        } else if (content == QLatin1String("0")) {
            closeScreen();
            toast.showMessage(AppLocalizedString(QStringLiteral("对方拒绝了您的请求")));
        }
    } else if (type == 42 || type == 44) {
        closeScreen();
        toast.showMessage(AppLocalizedString(QStringLiteral("对方挂断")));
    }
}

void BRVideoChatViewController::dropVideoTracks()
{
    // The renderer is unregistered while its track is still held, then the track is released. A
    // view already destroyed reads as null and is skipped, and a second call finds nothing to do.
    if (m_localVideoTrack && m_localVideoView)
        m_localVideoTrack->removeRenderer(m_localVideoView);
    if (m_remoteVideoTrack && m_remoteVideoView)
        m_remoteVideoTrack->removeRenderer(m_remoteVideoView);
    m_localVideoTrack.reset();
    m_remoteVideoTrack.reset();
}

void BRVideoChatViewController::disconnectClick(Button*)
{
    // Serves the button, the peer's hang-up, the timeout and a closed connection alike. hangUp
    // does not check m_closed itself, so this guard keeps a call that has ended from sending
    // another message.
    if (m_closed)
        return;
    dropVideoTracks();
    BRVideoChatHelper::sharedInstance().exitRoom();
    hangUp();
    closeScreen();
}

void BRVideoChatViewController::hangUp()
{
    m_calleeResponseTimer->stopTimer();
    m_timer->stopTimer();
    // The store refuses a table name that is not "br_" and letters, digits or underscores.
    BRDBManager::shareIntance().deleteFromDB(QStringLiteral("br_") + m_toUser);
    qint64 type = 0;
    QString content;
    // The message depends on how far the call got: after an answer 43 or 45 with 2, a callee
    // refusing 43 or 45 with 0, a caller giving up 42 or 44 with 0. Cancelling a ringing video
    // call thus sends 44 with 0, and the peer's acquireVideoMessage closes its screen.
    if (m_isAnswer) {
        type = isVoice() ? 43 : 45;
        content = QStringLiteral("2");
    } else if (m_type == 1) {
        type = isVoice() ? 43 : 45;
        content = QStringLiteral("0");
    } else {
        type = isVoice() ? 42 : 44;
        content = QStringLiteral("0");
    }
    (void)m_chatMessageManager->creatMessageMdodelWithmessageTypeContentUserid(type, content, m_toUser);
}

// Closes once; a ringing tone ends with the screen (a one-off tone plays out).
void BRVideoChatViewController::closeScreen()
{
    if (m_closed)
        return;
    // Set before the dismissal, so whatever the dismissal sets off finds the call closed.
    m_closed = true;
    m_calleeResponseTimer->stopTimer();
    m_timer->stopTimer();
    if (m_player && m_player->numberOfLoops() > 0)
        stopTone();
    if (presentingViewController())
        dismissViewController(true);
    else if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void BRVideoChatViewController::receiveLogoutNotifacation()
{
    if (m_closed)
        return;
    // The media is stopped at once; the rest waits for the main queue. There hangUp precedes
    // userLogOut, so the farewell message is made before the account is logged out here.
    dropVideoTracks();
    BRVideoChatHelper::sharedInstance().exitRoom();
    QPointer<BRVideoChatViewController> self(this);
    Dispatch::asyncMain([self] {
        if (!self)
            return;
        self->hangUp();
        self->closeScreen();
        TOBusinessManager::userLogOut();
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("账户从其他地方登陆，被迫下线")));
    });
}

void BRVideoChatViewController::onBRTimerFired(BRTimerHolder& holder)
{
    // The timeout applies if nobody has answered. The toast and, for the caller, the timeout tone
    // get two seconds before the call ends; an answer within them sets m_isAnswer and calls the
    // ending off.
    if (&holder == m_calleeResponseTimer && !m_isAnswer && !m_closed) {
        TOShowLoding::sharedInstance().showMessage(AppLocalizedString(QStringLiteral("接听超时")));
        if (m_type != 1)
            playTimeoutRing();
        QPointer<BRVideoChatViewController> self(this);
        Dispatch::after(2000, [self] {
            if (self && !self->m_isAnswer)
                self->disconnectClick();
        });
    }
    timeLabel->setText(durationDesc());
}

QString BRVideoChatViewController::durationDesc() const
{
    if (!m_isAnswer)
        return QString();
    // Whole seconds, rounded down, and not below zero if the clock is set back. 125.7 s gives n =
    // 125 and 02:05; minutes run on past the hour, so 3725 s reads 62:05.
    const qint64 n = std::max<qint64>(0, qint64(QDateTime::currentMSecsSinceEpoch() / 1000.0 - m_startTime));
    return QString::asprintf("%02lld:%02lld", n / 60, n % 60);
}

RTCEAGLVideoView* BRVideoChatViewController::makeVideoView(bool mirrored)
{
    auto* view = new RTCEAGLVideoView;
    view->setDelegate(this);
    view->setMirrored(mirrored);
    // Taps and drags must reach MeVideoBackView, where the recognizers sit, whichever picture it
    // holds.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

void BRVideoChatViewController::videoChatHelperSetLocalStreamUserId(BRVideoChatHelper&, const std::shared_ptr<RTCMediaStream>& stream,
                                                                    const QString&)
{
    if (m_closed)
        return;
    if (stream && !stream->videoTracks().isEmpty()) {
        // The view is reused from stream to stream, so it is taken off the old track first;
        // otherwise two tracks could draw into it. The mirroring is set again below because the
        // camera may have changed since the view was made.
        if (m_localVideoTrack && m_localVideoView)
            m_localVideoTrack->removeRenderer(m_localVideoView);
        if (!m_localVideoView)
            m_localVideoView = makeVideoView(!m_isSwitchBack);
        m_localVideoView->setObjectName(QStringLiteral("localVideoView"));
        m_localVideoView->setMirrored(!m_isSwitchBack);
        m_localVideoTrack = stream->videoTracks().last();
        m_localVideoTrack->addRenderer(m_localVideoView);
        placeVideoViews();
    }
    if (isVoice())
        agreeAudioUpdateUI();
    else
        agreeUpdateUI();
}

void BRVideoChatViewController::videoChatHelperAddRemoteStreamUserId(BRVideoChatHelper&, const std::shared_ptr<RTCMediaStream>& stream,
                                                                     const QString&)
{
    if (m_closed)
        return;
    // A stream from the peer, with or without video, means the connection stands, so the
    // connecting text goes.
    ConnectionStateLabel->setVisible(false);
    if (stream && !stream->videoTracks().isEmpty()) {
        if (!m_remoteVideoView)
            m_remoteVideoView = makeVideoView(true);
        m_remoteVideoView->setObjectName(QStringLiteral("remoteVideoView"));
        m_remoteVideoTrack = stream->videoTracks().last();
        m_remoteVideoTrack->addRenderer(m_remoteVideoView);
        placeVideoViews();
    }
    if (isVoice())
        agreeAudioUpdateUI();
    else
        agreeUpdateUI();
}

void BRVideoChatViewController::videoChatHelperCloseWithUserId(BRVideoChatHelper&, const QString&)
{
    if (m_remoteVideoTrack && m_remoteVideoView)
        m_remoteVideoTrack->removeRenderer(m_remoteVideoView);
}

void BRVideoChatViewController::closeWithVideoChatHelper(BRVideoChatHelper&)
{
    disconnectClick();
}

void BRVideoChatViewController::agreeAudioUpdateUI()
{
    bgView->setVisible(true);
    avaterImageView->setVisible(true);
    voice_switch->setVisible(true);
    UserVideoBackView->setVisible(false);
    MeVideoBackView->setVisible(false);
    switch_Camera->setVisible(false);
}

void BRVideoChatViewController::agreeUpdateUI()
{
    bgView->setVisible(false);
    avaterImageView->setVisible(false);
    nickNameLabel->setVisible(false);
    UserVideoBackView->setVisible(true);
    MeVideoBackView->setVisible(true);
    MeVideoBackView->raise();
    // The buttons stay above the small video wherever it is dragged.
    for (Button* b : {Connect, Disconnect, switch_Camera, voice_switch})
        b->raise();
    switch_Camera->setVisible(true);
    // Over the pictures the labels are white, the duration at the top.
    for (Label* label : {timeLabel, netStateLabel, ConnectionStateLabel})
        label->setTextColor(Qt::white);
    const double width = Screen::bounds().width();
    Geometry::setFrame(timeLabel, QRectF(20, 36, width - 40, 22));
    Geometry::setFrame(netStateLabel, QRectF(20, 60, width - 40, 20));
    // connectClick sets the port for the callee alone; this covers the caller of a video call too.
    Dispatch::asyncMain([] { AudioSession::sharedInstance().overrideOutputAudioPort(AudioSession::PortOverride::Speaker); });
}

// The stream drawn large fills the large area's width at its own ratio, centred; the other
// fills the small area.
void BRVideoChatViewController::placeVideoViews()
{
    RTCEAGLVideoView* large = m_switchState ? m_remoteVideoView.data() : m_localVideoView.data();
    RTCEAGLVideoView* small = m_switchState ? m_localVideoView.data() : m_remoteVideoView.data();
    const auto fit = [](RTCEAGLVideoView* view, QWidget* area, double ratio) {
        if (!view)
            return;
        // setParent hides the view, so it is shown again; when the area is unchanged this is
        // skipped and just the frame is updated.
        if (view->parentWidget() != area) {
            view->setParent(area);
            view->show();
        }
        const double w = area->width();
        // ratio is height over width. A 480 by 640 picture gives 1.333, so in a 375 by 812 area it
        // is 500 high and starts at y = 156. A taller result is cut to the area's height, and 0 or
        // less means fill the area.
        const double h = ratio > 0 ? std::min(double(area->height()), w * ratio) : area->height();
        Geometry::setFrame(view, QRectF(0, (area->height() - h) / 2, w, h));
    };
    const double largeRatio = large == m_remoteVideoView ? m_remoteVideoViewRatio : m_localVideoViewRatio;
    fit(large, UserVideoBackView, largeRatio);
    // The small area is a portrait card: the picture fills it.
    fit(small, MeVideoBackView, 0);
}

void BRVideoChatViewController::videoViewDidChangeVideoSize(RTCEAGLVideoView& videoView, const QSizeF& size)
{
    // Guards the divisions below and keeps the last good ratio.
    if (size.width() <= 0)
        return;
    if (&videoView == m_remoteVideoView)
        m_remoteVideoViewRatio = size.height() / size.width();
    else if (&videoView == m_localVideoView)
        m_localVideoViewRatio = size.height() / size.width();
    placeVideoViews();
}

void BRVideoChatViewController::onChangeView()
{
    m_switchState = !m_switchState;
    placeVideoViews();
}

void BRVideoChatViewController::locationChange(PanGesture& pan)
{
    const QRectF screen = Screen::bounds();
    const double W = screen.width();
    const double H = screen.height();
    const QPointF point = pan.locationIn(nullptr);
    if (pan.state() == GestureRecognizer::State::Began || pan.state() == GestureRecognizer::State::Changed) {
        // On a 375 by 812 screen the centre is held to x 70..305 and y 100..722, so the card stays
        // whole on screen while dragged.
        Geometry::setCenter(MeVideoBackView, QPointF(std::clamp(point.x(), 70.0, W - 70), std::clamp(point.y(), 100.0, H - 90)));
    } else if (pan.state() == GestureRecognizer::State::Ended) {
        const bool left = point.x() <= W / 2;
        const double x = left ? 70 : W - 70;
        double y = point.y();
        // Release snaps x to the nearer side and pulls y in near the ends. Let go at (300, 780),
        // the centre goes to (305, 722); the card's top edge is then at 722 - 70 = 652, level with
        // the buttons' bottom edge at 812 - 160. At (120, 300) just x changes, to 70.
        if (left ? y < 80 : y <= 100)
            y = 100;
        else if (y >= H - 80)
            y = H - 90;
        const QSizeF size = MeVideoBackView->size();
        Animation::animateGeometry(MeVideoBackView, QRectF(x - size.width() / 2, y - size.height() / 2, size.width(), size.height()), 500);
    }
}

void BRVideoChatViewController::switchCameraClick(Button* sender)
{
    Button* button = sender ? sender : switch_Camera;
    // The button rests for two seconds so that a swap is not asked for while the last one may
    // still be under way; the guard covers a button destroyed meanwhile.
    button->setEnabled(false);
    QPointer<Button> guard(button);
    Dispatch::after(2000, [guard] {
        if (guard)
            guard->setEnabled(true);
    });
    button->setSelected(!button->isSelected());
    m_isSwitchBack = button->isSelected();
    if (m_isSwitchBack)
        BRVideoChatHelper::sharedInstance().swapCameraToBack();
    else
        BRVideoChatHelper::sharedInstance().swapCameraToFront();
    // The existing view is updated at once; a view for a later stream takes the mirroring from
    // m_isSwitchBack.
    if (m_localVideoView)
        m_localVideoView->setMirrored(!m_isSwitchBack);
}

void BRVideoChatViewController::voiceSwitchClick(Button* sender)
{
    Button* button = sender ? sender : voice_switch;
    // Selected stands for the handset: a tap from there returns to the loudspeaker. Icon and port
    // are both chosen from the state before the tap, which keeps them in step.
    const bool wasSelected = button->isSelected();
    button->setSelected(!wasSelected);
    button->setImage(Images::named(wasSelected ? QStringLiteral("speaker") : QStringLiteral("Handset")));
    Dispatch::asyncMain([wasSelected] {
        AudioSession::sharedInstance().overrideOutputAudioPort(wasSelected ? AudioSession::PortOverride::Speaker
                                                                           : AudioSession::PortOverride::None);
    });
}

void BRVideoChatViewController::play(const QString& name, int loops)
{
    // One tone at a time: starting the timeout tone, for instance, cuts off the ringing.
    stopTone();
    m_player = BRChatManager::startTone(name, loops, this);
}

void BRVideoChatViewController::stopTone()
{
    if (!m_player)
        return;
    m_player->stop();
    m_player->deleteLater();
    // Cleared at once, since deleteLater leaves the object alive until the event loop runs and a
    // second stopTone must not touch it.
    m_player = nullptr;
}

// The loop count also tells closeScreen which kind of tone is playing: 20 marks ringing, 0 a
// single tone that closing leaves alone.
void BRVideoChatViewController::playSenderRing() { play(QStringLiteral("video_chat_tip_sender"), 20); }
void BRVideoChatViewController::playReceiverRing() { play(QStringLiteral("video_chat_tip_receiver"), 20); }
void BRVideoChatViewController::playTimeoutRing() { play(QStringLiteral("video_chat_tip_onTimer"), 0); }
void BRVideoChatViewController::playOnCallRing() { play(QStringLiteral("video_chat_tip_OnCall"), 0); }
void BRVideoChatViewController::playHangUpRing() { play(QStringLiteral("video_chat_tip_HangUp"), 0); }
void BRVideoChatViewController::playConnnetRing() { play(QStringLiteral("video_connect_chat_tip_sender"), 0); }
