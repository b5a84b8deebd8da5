/*
 * Shows a one-to-one video call in a window with two parallel layouts, a large card and a small
 * thumbnail, each with its own pair of renderers fed by the same two tracks. afterCallButtons asks
 * the chat manager for the camera; streams come back through the delegate methods, which build
 * renderers and hang them in containers, and the peer's stream also switches the card to the
 * full-window layout. Renderers move between containers by reparenting, while m_switchState and
 * m_smallSwitchState record which picture is large. The drop methods must run while the matching
 * track is still held.
 */
#include "calls/BRVideoChatView.h"

#include "calls/BRChatManager.h"
#include "contacts/TOContactsModel.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/webrtc/RTCMediaStream.h"
#include "platform/webrtc/RTCVideoTrack.h"

namespace {

constexpr double kCardWidth = 325;
constexpr double kCardHeight = 600;

Label* whiteLabel(QWidget* parent, const QString& text, double pt, const char* name)
{
    auto* l = new Label(text, parent);
    l->setFont(Fonts::font(QStringLiteral("PingFangSC-Regular"), pt));
    l->setTextColor(Qt::white);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Beneath the container's other content.
void putUnder(QWidget* view, QWidget* container)
{
    if (!view || !container)
        return;
    // Qt hides a widget when it is given a new parent, hence the show() below; lower() keeps the
    // picture behind the labels, the buttons and the inner picture that share the container.
    view->setParent(container);
    view->lower();
    view->show();
}

}  // namespace

// The containers name places rather than streams: while m_switchState is true the camera picture
// lies in m_remoteVideoView. layoutCard comes after the card's children exist, because it sets
// their frames without null checks.
BRVideoChatView::BRVideoChatView(const QRectF& frame)
    : BRCallWindow(frame, {QSizeF(105, 140), 69, 90, 87, 70, kCardWidth, 5})
{
    setObjectName(QStringLiteral("BRVideoChatView"));
    setAttribute(Qt::WA_TranslucentBackground);
    makeKeyAndVisible();
    setVisible(false);

    m_smallShadowView = makeShadowCard(this, 6, QPointF(3, 3), 6);
    Geometry::setFrame(m_smallShadowView, QRectF(0, 0, 105, 140));
    m_smallShadowView->setVisible(false);
    m_smallBgView = new QWidget(m_smallShadowView);
    Geometry::setFrame(m_smallBgView, QRectF(0, 0, 105, 140));
    Geometry::setBackgroundColor(m_smallBgView, Qt::white);
    Geometry::setCornerRadius(m_smallBgView, 6);
    m_smallRemoteVideoView = new QWidget(m_smallBgView);
    m_smallRemoteVideoView->setObjectName(QStringLiteral("smallRemoteVideoView"));
    Geometry::setFrame(m_smallRemoteVideoView, QRectF(0, 0, 105, 140));
    m_smallLocalVideoView = new QWidget(m_smallBgView);
    m_smallLocalVideoView->setObjectName(QStringLiteral("smallLocalVideoView"));
    Geometry::setFrame(m_smallLocalVideoView, QRectF(59, 0, 46, 58));
    m_smallLocalVideoView->setVisible(false);

    m_bigShadowView = makeShadowCard(this, 20, QPointF(5, 5), 20);
    m_bigShadowView->setObjectName(QStringLiteral("bigShadowView"));
    m_bigBgView = new QWidget(m_bigShadowView);
    m_bigBgView->setObjectName(QStringLiteral("bigBgView"));
    // The card's pictures keep to its rounded corners until the call connects.
    Geometry::setBackgroundColor(m_bigBgView, Qt::white);
    Geometry::setCornerRadius(m_bigBgView, 20);
    m_remoteVideoView = new QWidget(m_bigBgView);
    m_remoteVideoView->setObjectName(QStringLiteral("remoteVideoView"));
    m_localVideoView = new QWidget(m_remoteVideoView);
    m_localVideoView->setObjectName(QStringLiteral("localVideoView"));
    Geometry::setCornerRadius(m_localVideoView, 10);
    m_titleLabel = whiteLabel(m_remoteVideoView, QStringLiteral("视频CALLING"), 12, "titleLabel");
    m_shrinkBtn = makeImageButton(m_remoteVideoView, QStringLiteral("video_shrink"), "shrinkBtn");
    m_shrinkBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { onShrinkClick(); }, this);
    m_nameLabel = whiteLabel(m_remoteVideoView, QStringLiteral("昵称"), 24, "nameLabel");
    m_callStatusLabel = whiteLabel(m_remoteVideoView, QStringLiteral("稍等..."), 18, "callStatusLabel");
    m_callStatusLabel->setTextAlignment(TextAlignment::Center);
    m_btnBgView = new QWidget(m_remoteVideoView);
    m_disConnectBtn = makeImageButton(m_btnBgView, QStringLiteral("video_disconnect"), "disConnectBtn");
    // Both call buttons get the same centred place in the 325-wide bar, (325 - 70) / 2 = 127.5, so
    // they cover one another until something moves or hides one of them.
    Geometry::setFrame(m_disConnectBtn, QRectF(127.5, 5, 70, 70));
    m_disConnectBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { onDisConnect(); }, this);
    m_connectBtn = makeImageButton(m_btnBgView, QStringLiteral("video_connect"), "connectBtn");
    Geometry::setFrame(m_connectBtn, QRectF(127.5, 5, 70, 70));
    m_connectBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { onConnect(); }, this);
    Geometry::setFrame(m_bigShadowView, QRectF(0, 0, kCardWidth, kCardHeight));
    Geometry::setCenter(m_bigShadowView, QRectF(QPointF(), frame.size()).center());
    layoutCard();

    m_pan = new PanGesture(nullptr, [this](GestureRecognizer& g) { locationChange(static_cast<PanGesture&>(g)); });
    m_pan->setParent(this);
    m_tap = new TapGesture(this, [this](GestureRecognizer&) { click(); });
    m_tap->setCancelsTouchesInView(false);
    m_localViewPan = new PanGesture(m_localVideoView, [this](GestureRecognizer& g) { locationLocalVideoViewChange(static_cast<PanGesture&>(g)); });
    m_localViewTap = new TapGesture(m_localVideoView, [this](GestureRecognizer&) { switchRemoteLocalVideoView(); });
    config();
}

// Detaches the renderers from their tracks before Qt deletes the child widgets, since a track may
// outlive the window through another shared owner. After dismiss the pointers are already null and
// nothing is left to do.
BRVideoChatView::~BRVideoChatView()
{
    dropLocalRenderers();
    dropRemoteRenderers();
}

// The two switch flags start true because the camera picture is the large one until the peer's
// stream arrives. The 480 by 640 sizes give a 3:4 portrait ratio to work with until a renderer
// reports its real size.
void BRVideoChatView::config()
{
    m_isThumbnailStatus = false;
    m_isSwitchBack = false;
    m_switchState = true;
    m_smallSwitchState = true;
    m_localViewSize = QSizeF(480, 640);
    m_remoteViewSize = QSizeF(480, 640);
}

// Everything in the card follows the card's size: its set-up size, or the whole window
// once the peer's picture arrives.
void BRVideoChatView::layoutCard()
{
    // The shadow view's size is the input, so callers resize it first. For the 325 by 600 card the
    // picture-in-picture starts at y = 600 - 119 - 140 = 341 and the button bar at x = 0, y = 500;
    // in a 375 by 812 window the bar moves to x = 25, y = 712.
    const QSizeF card = m_bigShadowView->size();
    const double w = card.width();
    const double h = card.height();
    Geometry::setFrame(m_bigBgView, QRectF(0, 0, w, h));
    Geometry::setFrame(m_remoteVideoView, QRectF(0, 0, w, h));
    // Once the user has dragged the picture, locationLocalVideoViewChange sets this property and
    // the picture keeps its place; otherwise the next layout would throw it back to its starting
    // corner.
    if (!m_localVideoView->property("dragged").toBool())
        Geometry::setFrame(m_localVideoView, QRectF(10, h - 119 - 140, 105, 140));
    Geometry::setFrame(m_titleLabel, QRectF(22, 23, 85, 17));
    Geometry::setFrame(m_shrinkBtn, QRectF(w - 30 - 34, 30, 34, 34));
    Geometry::setFrame(m_nameLabel, QRectF(22, 40, 225, 33));
    Geometry::setFrame(m_callStatusLabel, QRectF(50, 427, w - 100, 25));
    Geometry::setFrame(m_btnBgView, QRectF((w - 325) / 2, h - 100, 325, 100));
    for (Button* b : std::as_const(m_muteButtons))
        Geometry::setFrame(b, QRectF(30, h - 30 - 25, 14, 25));
    for (Button* b : std::as_const(m_cameraButtons))
        Geometry::setFrame(b, QRectF(w - 28 - 18, h - 34 - 18, 18, 18));
    if (m_localRtcView)
        place(m_localRtcView, m_localRtcView->parentWidget(), m_localViewSize);
    if (m_remoteRtcView)
        place(m_remoteRtcView, m_remoteRtcView->parentWidget(), m_remoteViewSize);
}

void BRVideoChatView::afterCallButtons()
{
    BRChatManager::sharedInstance().startLocalVideoWithDelegate(this, this);
}

// The message is passed on and the ringing ended whatever the status. 0 starts the call, 1 to 3
// close the window, and other values change nothing further here.
void BRVideoChatView::receiveChatMessageStatus(qint64 status, const QString& friendId)
{
    BRChatManager::sharedInstance().receiveMessageWithFriendsId(friendId, status);
    BRChatManager::sharedInstance().endRinging();
    if (status == 0)
        startCallConfig();
    else if (status == 1 || status == 2 || status == 3)
        dismiss();
}

// When beginDismiss returns false nothing below it runs. The renderers are dropped before the
// track pointers are reset, because the drop methods need those pointers to unregister the
// renderers.
void BRVideoChatView::dismiss()
{
    if (!beginDismiss())
        return;
    setVisible(false);
    clearBusyFlag();
    stopTimers();
    postDismissed();
    dropLocalRenderers();
    dropRemoteRenderers();
    m_localVideoTrack.reset();
    m_remoteVideoTrack.reset();
    BRChatManager::sharedInstance().endVideoConfig();
    deletePendingInvitations();
}

void BRVideoChatView::updateUI()
{
    changeWindowStatus(false);
    if (m_contactModel)
        m_nameLabel->setText(!m_contactModel->nickName.isEmpty() ? m_contactModel->nickName : m_contactModel->markName);
    else
        m_nameLabel->setText(QString());
}

void BRVideoChatView::writeDuration(const QString& text)
{
    m_callStatusLabel->setText(text);
}

// The view is returned without a parent and stays unseen until putUnder places it. A renderer that
// is not interactive lets mouse events through to its container, where the picture-in-picture's
// drag and tap recognizers are attached.
RTCEAGLVideoView* BRVideoChatView::makeRenderer(bool interactive, bool mirrored)
{
    auto* view = new RTCEAGLVideoView;
    view->setDelegate(this);
    view->setMirrored(mirrored);
    view->setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    return view;
}

void BRVideoChatView::dropLocalRenderers()
{
    // Unregisters before deleting, so the track does not keep a pointer to a dying view. Deletion
    // waits for the event loop, hence the immediate hide, and clearing the members lets
    // videoViewDidChangeVideoSize ignore a late report from the old view.
    for (RTCEAGLVideoView* view : {m_localRtcView.data(), m_smallLocalRtcView.data()}) {
        if (!view)
            continue;
        if (m_localVideoTrack)
            m_localVideoTrack->removeRenderer(view);
        view->deleteLater();
        view->hide();
    }
    m_localRtcView = nullptr;
    m_smallLocalRtcView = nullptr;
}

void BRVideoChatView::dropRemoteRenderers()
{
    for (RTCEAGLVideoView* view : {m_remoteRtcView.data(), m_smallRemoteRtcView.data()}) {
        if (!view)
            continue;
        if (m_remoteVideoTrack)
            m_remoteVideoTrack->removeRenderer(view);
        view->deleteLater();
        view->hide();
    }
    m_remoteRtcView = nullptr;
    m_smallRemoteRtcView = nullptr;
}

void BRVideoChatView::videoChatHelperSetLocalStreamUserId(BRVideoChatHelper&, const std::shared_ptr<RTCMediaStream>& stream,
                                                          const QString&)
{
    // Runs while m_localVideoTrack still names the previous track. A null stream or one without
    // video then leaves the window with no camera picture.
    dropLocalRenderers();
    if (!stream || stream->videoTracks().isEmpty())
        return;
    m_localVideoTrack = stream->videoTracks().last();
    // Mirrored for the front camera and plain for the back one; m_isSwitchBack is read at this
    // point, so a change of camera shows in the renderers made afterwards.
    m_localRtcView = makeRenderer(true, !m_isSwitchBack);
    m_localRtcView->setObjectName(QStringLiteral("localRtcView"));
    m_smallLocalRtcView = makeRenderer(false, !m_isSwitchBack);
    m_smallLocalRtcView->setObjectName(QStringLiteral("smallLocalRtcView"));
    m_localVideoTrack->addRenderer(m_localRtcView);
    m_localVideoTrack->addRenderer(m_smallLocalRtcView);
    // Both fill their containers until their first frame gives the picture's size.
    QWidget* card = m_switchState ? m_remoteVideoView : m_localVideoView;
    putUnder(m_localRtcView, card);
    Geometry::setFrame(m_localRtcView, Geometry::bounds(card));
    QWidget* thumb = m_smallSwitchState ? m_smallRemoteVideoView : m_smallLocalVideoView;
    putUnder(m_smallLocalRtcView, thumb);
    Geometry::setFrame(m_smallLocalRtcView, Geometry::bounds(thumb));
}

void BRVideoChatView::videoChatHelperAddRemoteStreamUserId(BRVideoChatHelper&, const std::shared_ptr<RTCMediaStream>& stream,
                                                           const QString&)
{
    // A stream without video still counts as an answer: the renderers are skipped, but the
    // connected layout and the speaker follow.
    if (stream && !stream->videoTracks().isEmpty()) {
        dropRemoteRenderers();
        m_remoteVideoTrack = stream->videoTracks().last();
        m_remoteRtcView = makeRenderer(false, true);
        m_remoteRtcView->setObjectName(QStringLiteral("remoteRtcView"));
        m_smallRemoteRtcView = makeRenderer(false, true);
        m_smallRemoteRtcView->setObjectName(QStringLiteral("smallRemoteRtcView"));
        m_remoteVideoTrack->addRenderer(m_remoteRtcView);
        m_remoteVideoTrack->addRenderer(m_smallRemoteRtcView);
        putUnder(m_remoteRtcView, m_localVideoView);
        putUnder(m_smallRemoteRtcView, m_smallLocalVideoView);
    }
    updateUIWithAgree();
    enableSpeaker();
}

void BRVideoChatView::updateUIWithAgree()
{
    m_localVideoView->setVisible(true);
    m_smallLocalVideoView->setVisible(true);
    // The peer's picture takes the whole window: no shadow, square corners.
    setShadowCardFlat(m_bigShadowView);
    Geometry::setCornerRadius(m_bigBgView, 0);
    m_connectedLayout = true;
    // The full-window size must be set before the layout calls. The two centre calls still fit the
    // pictures to the old containers; layoutCard then resizes the containers and refits the card's
    // pictures.
    Geometry::setFrame(m_bigShadowView, QRectF(QPointF(), Screen::bounds().size()));
    centerViewSwitchRemoteVideoView();
    centerSmallViewSwitchRemoteVideoView();
    makeUI();
    layoutCard();
}

void BRVideoChatView::makeUI()
{
    auto* mute = makeImageButton(m_remoteVideoView, QStringLiteral("video_voice_enable"), "muteBtn");
    mute->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { onSwitchVoice(static_cast<Button*>(c)); }, this);
    auto* camera = makeImageButton(m_remoteVideoView, QStringLiteral("Change_Camera"), "cameraBtn");
    camera->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { onSwitchCamera(static_cast<Button*>(c)); }, this);
    m_muteButtons << mute;
    m_cameraButtons << camera;
    mute->show();
    camera->show();
    layoutCard();
}

// Peer large, camera small. The flag becomes false, and a local stream delivered later is put in
// the small container on the strength of it.
void BRVideoChatView::centerViewSwitchRemoteVideoView()
{
    putUnder(m_localRtcView, m_localVideoView);
    putUnder(m_remoteRtcView, m_remoteVideoView);
    place(m_remoteRtcView, m_remoteVideoView, m_remoteViewSize);
    place(m_localRtcView, m_localVideoView, m_localViewSize);
    m_switchState = false;
}

void BRVideoChatView::centerViewSwitchLocalVideoView()
{
    putUnder(m_remoteRtcView, m_localVideoView);
    putUnder(m_localRtcView, m_remoteVideoView);
    place(m_remoteRtcView, m_localVideoView, m_remoteViewSize);
    place(m_localRtcView, m_remoteVideoView, m_localViewSize);
    m_switchState = true;
}

void BRVideoChatView::centerSmallViewSwitchRemoteVideoView()
{
    putUnder(m_smallLocalRtcView, m_smallLocalVideoView);
    putUnder(m_smallRemoteRtcView, m_smallRemoteVideoView);
    place(m_smallRemoteRtcView, m_smallRemoteVideoView, m_remoteViewSize);
    place(m_smallLocalRtcView, m_smallLocalVideoView, m_localViewSize);
    m_smallSwitchState = false;
}

void BRVideoChatView::centerSmallViewSwitchLocalVideoView()
{
    putUnder(m_smallRemoteRtcView, m_smallLocalVideoView);
    putUnder(m_smallLocalRtcView, m_smallRemoteVideoView);
    place(m_smallRemoteRtcView, m_smallLocalVideoView, m_remoteViewSize);
    place(m_smallLocalRtcView, m_smallRemoteVideoView, m_localViewSize);
    m_smallSwitchState = true;
}

// Looks at where the camera picture really lies instead of at the flag. Without a local renderer
// it settles on the peer being large. The thumbnail keeps its arrangement.
void BRVideoChatView::switchRemoteLocalVideoView()
{
    if (m_localRtcView && m_localRtcView->parentWidget() == m_localVideoView)
        centerViewSwitchLocalVideoView();
    else
        centerViewSwitchRemoteVideoView();
}

// Fits by height and lets the width follow, so the margin can be negative. A 480 by 640 picture in
// a 325 by 600 card needs 0.75 * 600 = 450, giving (325 - 450) / 2 = -62.5: both sides are
// cropped. In the 105 by 140 thumbnail it is 0. A height of zero yields 0, so the view fills the
// container.
double BRVideoChatView::marginFor(const QSizeF& video, const QSizeF& container)
{
    if (video.height() <= 0)
        return 0;
    const double ratio = video.width() / video.height();
    return (container.width() - ratio * container.height()) / 2;
}

void BRVideoChatView::place(RTCEAGLVideoView* view, QWidget* container, const QSizeF& size)
{
    if (!view || !container)
        return;
    const double margin = marginFor(size, container->size());
    Geometry::setFrame(view, QRectF(margin, 0, container->width() - 2 * margin, container->height()));
}

// The card's renderers also store the size for later swaps and layouts; the thumbnail's are just
// placed. A view that is none of the current four, such as a dropped one awaiting deletion, is
// ignored.
void BRVideoChatView::videoViewDidChangeVideoSize(RTCEAGLVideoView& videoView, const QSizeF& size)
{
    if (&videoView == m_localRtcView)
        m_localViewSize = size;
    else if (&videoView == m_remoteRtcView)
        m_remoteViewSize = size;
    else if (&videoView != m_smallLocalRtcView && &videoView != m_smallRemoteRtcView)
        return;
    place(&videoView, videoView.parentWidget(), size);
}

void BRVideoChatView::onSwitchVoice(Button* sender)
{
    toggleMicrophone(sender, QStringLiteral("video_voice_enable"), QStringLiteral("video_voice_disable"));
}

// A selected button means the back camera. The flag is set before the swap is asked for, so a
// stream delivered as a result gets the right mirroring.
void BRVideoChatView::onSwitchCamera(Button* sender)
{
    const bool wasSelected = sender->isSelected();
    sender->setSelected(!wasSelected);
    m_isSwitchBack = !wasSelected;
    if (wasSelected)
        BRChatManager::sharedInstance().swapCameraToFront();
    else
        BRChatManager::sharedInstance().swapCameraToBack();
}

void BRVideoChatView::locationLocalVideoViewChange(PanGesture& pan)
{
    const QRectF screen = Screen::bounds();
    const double W = screen.width();
    const double H = screen.height();
    // The finger's position becomes the picture's centre. On a 375 by 812 screen a drag is held to
    // x 69..306 and y 90..725. On release x goes to the nearer side: let go at (120, 760), the
    // centre rests at (69, 725) with the left edge at 69 - 52.5 = 16.5. std::clamp needs ordered
    // bounds, so the screen must be at least 138 wide and 177 high.
    const QPointF point = pan.locationIn(nullptr);
    m_localVideoView->setProperty("dragged", true);
    if (pan.state() == GestureRecognizer::State::Began || pan.state() == GestureRecognizer::State::Changed) {
        Geometry::setCenter(m_localVideoView, QPointF(std::clamp(point.x(), 69.0, W - 69), std::clamp(point.y(), 90.0, H - 87)));
    } else if (pan.state() == GestureRecognizer::State::Ended) {
        const double x = point.x() <= W / 2 ? 69 : W - 69;
        double y = point.y();
        if (y <= 90)
            y = 90;
        else if (y >= H - 70)
            y = H - 87;
        const QSizeF size = m_localVideoView->size();
        Animation::animateGeometry(m_localVideoView, QRectF(x - size.width() / 2, y - size.height() / 2, size.width(), size.height()), 500);
    }
}
