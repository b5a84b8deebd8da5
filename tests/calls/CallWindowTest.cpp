// The call windows, the dispatcher and the signalling handler on one device (no server: what
// they send goes nowhere). Screenshots of every window state go to build/screens/calls_*.png.
#include "CallHarness.h"
#include "MediaProbe.h"
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "calls/BRAudioChatView.h"
#include "calls/BRChatManager.h"
#include "calls/BRMediaNotification.h"
#include "calls/BRNetCellMessageManager.h"
#include "calls/BRRingCallManager.h"
#include "calls/BRVideoChatHelper.h"
#include "calls/BRVideoChatView.h"
#include "calls/BRVideoTalkManager.h"
#include "calls/CallSignalling.h"
#include "contacts/TOContactsModel.h"
#include "messaging/BRChatStatusModel.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/DeviceSensors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SystemSound.h"
#include "platform/sdk/DesktopNotifier.h"
#include "platform/sdk/UserNotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/webrtc/CaptureDevice.h"
#include "platform/webrtc/RTCAudioTrack.h"
#include "platform/webrtc/RTCMediaStream.h"
#include "platform/webrtc/RTCPeerConnection.h"
#include "platform/webrtc/RTCVideoSource.h"
#include "platform/webrtc/RTCVideoTrack.h"
#include "storage/BRDBManager.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QPainter>
#include <QRegularExpression>

#include <QDir>

#include <limits>

#include <gtest/gtest.h>

using testsupport::pump;
using testsupport::screenshot;
using testsupport::waitUntil;

namespace {

// Id of the other party in nearly all these calls. It also names the status table "br_10002" and
// ends the conversation key "10000010002", and answer() repeats it as the bare number 10002, so a
// new value here has to be carried over there too. The local user is 10001, and 10003 plays a
// third party.
const QString kPeer = QStringLiteral("10002");

// The dispatcher, the media helper, the ringer and the user defaults are process-wide singletons,
// so whatever one test leaves in them reaches the next. The fixture therefore sets the same
// starting state before a test and undoes the call afterwards. A test that changes further shared
// settings, such as the language or an authorization, has to put those back itself.
class CallWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pattern given here is what the front camera sends: a later test recognises that
        // camera by "pattern=smpte" in its source description and the back camera by
        // "pattern=ball".
        callharness::configureMedia(440, QStringLiteral("smpte"), 9);
        UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")}, {QStringLiteral("name"), QStringLiteral("陈安娜")}},
                                           QStringLiteral("userInfo"));
        // The stored contact supplies the name that the call window shows, so the nickname must
        // match the text expected of nameLabel. The "0" keeps this friend off the blacklist; the
        // blacklist test stores "1" for another contact, whose invitations then do not ring.
        TOContactsModel li;
        li.contactId = kPeer;
        li.nickName = QStringLiteral("李博文");
        li.isBlack = QStringLiteral("0");
        TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(li);
        BRMediaNotification::sharedInstance().addNotifacation();
        // A mark left over from an interrupted test would make the signalling handler treat this
        // side as being in another call, and invitations would then not ring.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"));
        // The app's own window beneath the call windows (toasts go to it once a call window went).
        testsupport::showInWindow(new ViewController);
    }
    // Leaves the room first, then stops the ringing, then drops the busy mark. This also covers a
    // test that stopped at a failed assertion with its call still up.
    void TearDown() override
    {
        BRVideoChatHelper::sharedInstance().exitRoom();
        BRChatManager::sharedInstance().endRinging();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"));
        // Leaving the room reports to the delegate through the main queue, so the queue is run
        // here. Otherwise that late work would land in the next test.
        pump(50);
    }
    // The mark holds the id of the party this side is in a call with and is removed when the call
    // ends, so the tests read an empty string as "no call".
    static QString busy() { return Values::string(UserDefaults::standard().objectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"))); }
    // Builds a message in the form the dispatcher takes directly. Types 42 and 44 are the voice
    // and video invitations, 43 and 45 the replies to them; in a reply, content "1" accepts, "0"
    // refuses and "3" says busy. There is no sendTime, receiveTime or msgId here, so tests that go
    // through BRNetCellMessageManager build fuller maps of their own.
    static QVariantMap answer(const QString& type, const QString& content)
    {
        return {{QStringLiteral("messageType"), type}, {QStringLiteral("content"), content}, {QStringLiteral("fromId"), 10002},
                {QStringLiteral("fromType"), QStringLiteral("1")}};
    }
};

}  // namespace

// Takes one outgoing voice window through its states in sequence: waiting, thumbnail, full size
// again, refused, timed out, gone. Each stage starts from the state the one before it left, so the
// blocks cannot be reordered or run alone.
TEST_F(CallWindows, OutgoingVoiceCallRingsShrinksAndTimesOut)
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    // The first argument picks the kind of call, 1 for voice and 0 for video; the second picks the
    // direction, 0 for calling out and 1 for being called. It decides which of the dispatcher's
    // two window getters returns something.
    dispatcher.startChatType(1, 0, kPeer);
    BRAudioChatView* window = dispatcher.audioChatView();
    ASSERT_TRUE(window);
    EXPECT_EQ(busy(), kPeer);
    EXPECT_TRUE(window->isVisible());
    // One step above the alert level, so the call window also lies over an alert that is already
    // showing.
    EXPECT_DOUBLE_EQ(window->windowLevel(), Window::kLevelAlert + 1);
    EXPECT_EQ(window->nameLabel()->text(), QStringLiteral("李博文"));
    EXPECT_EQ(window->callStatusLabel()->text(), QStringLiteral("稍等..."));
    EXPECT_TRUE(window->connectBtn()->isHidden());
    // With the answer button hidden, the hang-up button stands in the middle. For an incoming call
    // the two buttons sit at 63.75 and 191.25, and 127.5 is halfway between them.
    EXPECT_NEAR(window->disConnectBtn()->geometry().x(), 127.5, 0.5);
    EXPECT_EQ(window->disConnectBtn()->geometry().y(), 348);
    ASSERT_TRUE(BRChatManager::sharedInstance().player());
    EXPECT_EQ(BRChatManager::sharedInstance().player()->numberOfLoops(), 20);
    EXPECT_TRUE(DeviceSensors::isIdleTimerDisabled());
    screenshot(QStringLiteral("calls_voice_calling_out"));

    // A second call while this one is up does nothing at all.
    dispatcher.startChatType(0, 0, QStringLiteral("10003"));
    // The refused second call was a video call on purpose: had it been let through, it would show
    // up in this getter, whereas a second voice call could be confused with the first.
    EXPECT_FALSE(dispatcher.videoChatView());

    window->onShrinkClick();
    // The thumbnail hangs near the top right. It starts at 375 - 102 = 273 and is 85 wide, so it
    // ends at 358 and leaves 17 to the edge of the screen; the video thumbnail ends at the same
    // 358.
    EXPECT_EQ(window->geometry(), QRect(375 - 102, 37, 85, 106));
    EXPECT_TRUE(window->smallShadowView()->isVisible());
    screenshot(QStringLiteral("calls_voice_thumbnail"));
    // The thumbnail's black shadow lies beside the small window, below and right of it, also
    // where the window is dragged to.
    auto shadowBeside = [&] {
        const QRect frame = window->geometry();
        // Screenshots have two pixels to a point, hence the factor 2. QRect::right() is the last
        // column inside the frame, so adding 3 lands just outside it. For the frame at (273, 37)
        // sized 85 by 106 the probe is at point (360, 90), pixel (720, 180); the one below is at
        // point (315, 145), pixel (630, 290).
        const QPoint right(2 * (frame.right() + 3), 2 * (frame.top() + frame.height() / 2));
        const QPoint below(2 * (frame.left() + frame.width() / 2), 2 * (frame.bottom() + 3));
        // The window is hidden for one shot to learn how light the same two spots are without it,
        // so the check does not depend on the colour of what lies beneath. It must be shown again
        // before the second shot and for the steps that follow.
        window->setVisible(false);
        const QImage bare = Screen::main().screenshot();
        window->setVisible(true);
        const QImage shot = Screen::main().screenshot();
        // Both spots must be more than 8 of 255 lightness steps darker than the bare background. A
        // shadow on one side alone, or one left behind at the place a drag started from, fails.
        return shot.pixelColor(right).lightness() + 8 < bare.pixelColor(right).lightness()
               && shot.pixelColor(below).lightness() + 8 < bare.pixelColor(below).lightness();
    };
    EXPECT_TRUE(shadowBeside()) << "no shadow around the thumbnail";
    // Dragged past the top-left corner it stays 59 from the side and 73 from the top.
    testsupport::swipe(QPointF(375 - 60, 90), QPointF(2, 2), 200, 8);
    pump(600);
    // The limits hold for the centre, not the corner: with a thumbnail of 85 by 106, a centre at
    // (59, 73) puts its top-left corner at (16.5, 20). The drag aimed at (2, 2), so reaching these
    // values shows that the position was held back.
    EXPECT_NEAR(window->geometry().x() + window->width() / 2.0, 59, 1.0);
    EXPECT_NEAR(window->geometry().y() + window->height() / 2.0, 73, 1.0);
    EXPECT_TRUE(shadowBeside()) << "the shadow stayed where the thumbnail was";
    // A click on the thumbnail is the way back to full size, and the rest of the test needs the
    // full window.
    window->click();
    EXPECT_EQ(window->geometry(), QRect(0, 0, 375, 667));

    // A refusal stops the tone and leaves the window waiting.
    dispatcher.acquireVideoMessage(answer(QStringLiteral("43"), QStringLiteral("0")));
    EXPECT_FALSE(BRChatManager::sharedInstance().player()->isPlaying());
    EXPECT_FALSE(window->isDismissed());
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("对方拒绝了您的请求")));

    // 45 s without an answer: the time-out tone, "请稍等...", and 2 s later the window goes.
    BRDBManager::shareIntance().insertDBWithModelTablename(BRChatStatusModel(), QStringLiteral("br_") + kPeer);
    // With motion on, the toast stays up for its three seconds, as a person sees it.
    Animation::setEnabled(true);
    // Installed after the window is up but before the time-out is fired, so the two-second delay
    // that the time-out starts runs on this clock and can be stepped to the millisecond.
    ManualClock clock;
    // Calls the timer's handler directly instead of waiting out the 45 seconds. The handler tells
    // its timers apart by the argument, so the window's own calleeResponseTimer has to be passed.
    window->onBRTimerFired(*window->calleeResponseTimer());
    EXPECT_EQ(window->callStatusLabel()->text(), QStringLiteral("请稍等..."));
    EXPECT_EQ(window->smallTimeLabel()->text(), QStringLiteral("请稍等..."));
    // The toast shows over the call window, not under it.
    QWidget* timedOut = testsupport::findByText(QStringLiteral("接听超时"));
    ASSERT_TRUE(timedOut);
    // Checks which window owns the toast, because a toast placed in the app's window beneath would
    // be found by its text just the same and yet be covered by the call.
    EXPECT_EQ(Window::of(timedOut), window);
    EXPECT_TRUE(timedOut->isVisible());
    // Saved at once, while the time-out toast is still up.
    Screen::main().saveScreenshot(QDir(testsupport::screensDir()).filePath(QStringLiteral("calls_voice_timed_out") + QStringLiteral(".png")));
    // The running animations are brought to their end before motion is switched off, so none is
    // left halfway for the timing checks below or for the tests that follow.
    Animation::finishAll();
    Animation::setEnabled(false);
    // Closing may delete the window, after which the plain pointer would dangle. The guarded
    // pointer turns null instead, so from here on the window is reached through it.
    QPointer<BRAudioChatView> guard(window);
    // Closing, the window tells an open chat that its call records are stored.
    QObject chat;
    int recordsStored = 0;
    // The handler captures a local counter by reference and is registered under a local object, so
    // it has to be removed again before the test ends.
    NotificationCenter::defaultCenter().addObserver(&chat, QStringLiteral("NOTIFICATION_VIDEOORVOICE_MESSAGE"),
                                                    [&](const Notification&) { ++recordsStored; });
    // Stops one millisecond short of the two seconds and then adds the last one. The window has to
    // survive 1999 ms and be gone at 2000, which catches a dismissal that comes early as well as
    // one that never comes.
    clock.advance(1999);
    pump(0);
    ASSERT_TRUE(guard);
    EXPECT_FALSE(guard->isDismissed());
    EXPECT_EQ(recordsStored, 0);
    clock.advance(1);
    pump(0);
    // Both outcomes count as closed: the object already deleted, or still alive but dismissed. The
    // null test must come first, since a deleted window cannot be asked.
    ASSERT_TRUE(!guard || guard->isDismissed());
    EXPECT_EQ(recordsStored, 1);
    NotificationCenter::defaultCenter().removeObserver(&chat);
    EXPECT_TRUE(busy().isEmpty());
    // The row inserted before the time-out has to be gone: closing the window clears the peer's
    // status table along with the busy mark.
    EXPECT_TRUE(BRDBManager::shareIntance().selectFromDB(QStringLiteral("br_") + kPeer).isEmpty());
    EXPECT_FALSE(dispatcher.audioChatView());
}

// Once the peer is heard: the mute button takes the microphone out of what is sent and puts it
// back; the loudspeaker button moves the sound to the earpiece and back; the proximity sensor
// moves it whatever that button shows, and no longer once the window has gone.
TEST_F(CallWindows, VoiceCallMutesSwitchesTheLoudspeakerAndFollowsTheSensor)
{
    // The duration timer ticks only when the test says.
    ManualClock clock;
    auto& dispatcher = BRMediaNotification::sharedInstance();
    auto& helper = BRVideoChatHelper::sharedInstance();
    const auto output = [] { return AudioSession::sharedInstance().outputOverride(); };
    // Polls for up to a second, because the output port may change a little after the call that
    // asks for it; a direct comparison right after a tap could still read the old port.
    const auto outputIs = [&](AudioSession::PortOverride port) { return waitUntil([&] { return output() == port; }, 1000); };
    const auto shows = [](Button* button, const char* image) {
        return button->currentImage() == Images::named(QString::fromLatin1(image));
    };
    dispatcher.startChatType(1, 0, kPeer);
    QPointer<BRAudioChatView> window(dispatcher.audioChatView());
    ASSERT_TRUE(window);
    EXPECT_TRUE(DeviceSensors::isProximityMonitoringEnabled());
    dispatcher.acquireVideoMessage(answer(QStringLiteral("43"), QStringLiteral("1")));
    // The acceptance starts the media work, which finishes some time later. The connection is
    // tested for null before its streams are asked for, and the list must hold a stream before
    // first() may be used on it.
    ASSERT_TRUE(waitUntil([&] { return helper.peerConnection() && !helper.peerConnection()->localStreams().isEmpty(); }, 10000));
    const auto sent = helper.peerConnection()->localStreams().first();
    ASSERT_EQ(sent->audioTracks().size(), 1);
    // Kept so that the unmute step can compare pointers: the very same track has to come back, not
    // a fresh one with the same label.
    const auto microphone = sent->audioTracks().first();
    // The in-call buttons do not exist while the window waits for the peer's sound; they are made
    // when the remote stream arrives, which the lines below bring about by hand.
    EXPECT_TRUE(window->muteButtons().isEmpty());

    auto voice = std::make_shared<RTCMediaStream>(QStringLiteral("ARDAMS"));
    voice->addAudioTrack(std::make_shared<RTCAudioTrack>(QStringLiteral("ARDAMSa0")));
    // Calls the delegate method that the helper would use when the peer's stream arrives, so the
    // window reacts as on a real call although no peer is there.
    window->videoChatHelperAddRemoteStreamUserId(helper, voice, kPeer);
    ASSERT_EQ(window->muteButtons().size(), 1);
    ASSERT_EQ(window->speakerButtons().size(), 1);
    Button* mute = window->muteButtons().first();
    Button* speaker = window->speakerButtons().first();
    EXPECT_TRUE(testsupport::isShown(mute));
    EXPECT_TRUE(testsupport::isShown(speaker));
    EXPECT_TRUE(shows(mute, "voice_enable"));
    EXPECT_TRUE(shows(speaker, "voice_speaker_enable"));
    ASSERT_TRUE(outputIs(AudioSession::PortOverride::Speaker));
    // The label keeps its "稍等..." until the duration timer's first tick, half a second on.
    EXPECT_EQ(window->callStatusLabel()->text(), QStringLiteral("稍等..."));
    // With the manual clock the duration timer does not tick by itself, so its first tick is
    // delivered here. It replaces the waiting text with minutes and seconds.
    window->onBRTimerFired(*window->timer());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{2}:[0-9]{2}$")).match(window->callStatusLabel()->text()).hasMatch())
        << window->callStatusLabel()->text().toStdString();
    pump(100);
    screenshot(QStringLiteral("calls_voice_on_call"));

    // Mute: the microphone's track leaves the stream the connection sends, and comes back.
    testsupport::tap(mute);
    EXPECT_TRUE(mute->isSelected());
    EXPECT_TRUE(shows(mute, "voice_disable"));
    EXPECT_TRUE(sent->audioTracks().isEmpty());
    // Muting empties the stream of sound but leaves the stream itself in the connection. Were the
    // stream removed instead, the connection's list would be empty and unmuting would have nothing
    // to put the track back into.
    EXPECT_EQ(helper.peerConnection()->localStreams(), QList<std::shared_ptr<RTCMediaStream>>{sent});
    pump(100);
    screenshot(QStringLiteral("calls_voice_muted"));
    testsupport::tap(mute);
    EXPECT_FALSE(mute->isSelected());
    EXPECT_TRUE(shows(mute, "voice_enable"));
    ASSERT_EQ(sent->audioTracks().size(), 1);
    EXPECT_EQ(sent->audioTracks().first(), microphone);

    // Loudspeaker off, then on again.
    testsupport::tap(speaker);
    EXPECT_TRUE(speaker->isSelected());
    EXPECT_TRUE(shows(speaker, "voice_speaker_disable"));
    EXPECT_FALSE(window->isSpeakerEnabled());
    EXPECT_TRUE(outputIs(AudioSession::PortOverride::None));
    testsupport::tap(speaker);
    EXPECT_FALSE(speaker->isSelected());
    EXPECT_TRUE(shows(speaker, "voice_speaker_enable"));
    EXPECT_TRUE(window->isSpeakerEnabled());
    EXPECT_TRUE(outputIs(AudioSession::PortOverride::Speaker));

    // The sensor: near gives the earpiece, away the loudspeaker, whatever the button shows.
    struct Case {
        const char* what;
        // True means the button is selected, which is its "loudspeaker off" look, so the value can
        // be compared directly with isSelected().
        bool buttonOff;
    };
    for (const Case& c : {Case{"loudspeaker button on", false}, Case{"loudspeaker button off", true}}) {
        SCOPED_TRACE(c.what);
        // Taps only when the button is not yet in the wanted state. The steps above leave the
        // loudspeaker on, so the first case needs no tap and the second needs one; an
        // unconditional tap would turn both cases round.
        if (speaker->isSelected() != c.buttonOff)
            testsupport::tap(speaker);
        DeviceSensors::setProximityState(true);
        EXPECT_TRUE(outputIs(AudioSession::PortOverride::None));
        EXPECT_FALSE(window->isSpeakerEnabled());
        DeviceSensors::setProximityState(false);
        EXPECT_TRUE(outputIs(AudioSession::PortOverride::Speaker));
        EXPECT_TRUE(window->isSpeakerEnabled());
        // The sensor changes the output and the window's speaker flag but must leave the button
        // alone. In the second case the sound therefore ends on the loudspeaker while the button
        // still shows it as off.
        EXPECT_EQ(speaker->isSelected(), c.buttonOff);
        EXPECT_TRUE(shows(speaker, c.buttonOff ? "voice_speaker_disable" : "voice_speaker_enable"));
    }

    // Gone: the sensor is off and moves nothing any more.
    window->onDisConnect();
    ASSERT_TRUE(!window || window->isDismissed());
    EXPECT_FALSE(DeviceSensors::isProximityMonitoringEnabled());
    // Sets up a state that a surviving handler would disturb: the sound on the loudspeaker,
    // monitoring switched on again by hand, and the sensor set to near. If the closed window still
    // listened, the output would drop to the earpiece.
    AudioSession::sharedInstance().overrideOutputAudioPort(AudioSession::PortOverride::Speaker);
    DeviceSensors::setProximityMonitoringEnabled(true);
    DeviceSensors::setProximityState(true);
    // Nothing is expected to happen, so there is no event to wait for; the pause gives a wrong
    // reaction time to show itself.
    pump(50);
    EXPECT_EQ(output(), AudioSession::PortOverride::Speaker);
    // The sensor state is shared by the whole process, so it goes back to "away" first and
    // monitoring is then switched off for the tests that follow.
    DeviceSensors::setProximityState(false);
    DeviceSensors::setProximityMonitoringEnabled(false);
}

// Leaving the room tells the delegate on the main queue, with or without a connection.
TEST_F(CallWindows, LeavingTheRoomTellsTheDelegateAlsoWithoutAConnection)
{
    auto& helper = BRVideoChatHelper::sharedInstance();
    struct Closed : BRVideoChatHelperDelegate {
        int closes = 0;
        void videoChatHelperCloseWithUserId(BRVideoChatHelper&, const QString&) override { ++closes; }
    };
    QObject owner;
    Closed closed;
    // Leaves whatever room an earlier test had open and runs the queue before the delegate is set.
    // A notice still pending from that would otherwise be counted as the one under test.
    helper.exitRoom();
    pump(20);
    helper.setDelegate(&closed, &owner);
    ASSERT_FALSE(helper.peerConnection());
    helper.exitRoom();
    // The count is read before the event loop gets a turn. A helper that called its delegate from
    // within exitRoom would already show 1 here.
    EXPECT_EQ(closed.closes, 0) << "not before the main queue runs";
    EXPECT_TRUE(waitUntil([&] { return closed.closes == 1; }, 2000));
    // The delegate lives on this test's stack, so the helper must let go of it before the function
    // returns.
    helper.setDelegate(nullptr, nullptr);
}

// The connection's own stream: muting takes its first track out and keeps it, unmuting puts
// the same track back (and the loudspeaker, if it was chosen), a camera swap replaces the
// picture and shows it; none of it makes a new offer. Before a connection, and after it, they
// do nothing.
TEST_F(CallWindows, HelperMutesAndSwapsTheCamerasOfTheStreamItSends)
{
    auto& helper = BRVideoChatHelper::sharedInstance();
    // Records each report of a local stream with the user id it was made for. The list tells
    // actions that show a new picture, such as a camera swap, from those that must stay quiet,
    // such as muting.
    struct Shown : BRVideoChatHelperDelegate {
        QList<std::pair<std::shared_ptr<RTCMediaStream>, QString>> local;
        void videoChatHelperSetLocalStreamUserId(BRVideoChatHelper&, const std::shared_ptr<RTCMediaStream>& stream,
                                                 const QString& userId) override
        {
            local.append({stream, userId});
        }
    };
    QObject owner;
    Shown shown;
    helper.exitRoom();
    helper.setDelegate(&shown, &owner);
    // Runs all six mute, unmute and swap calls. It is used once before a connection exists and
    // once after it has gone, and must then neither crash, nor report a stream, nor create a
    // connection.
    const auto idle = [&] {
        helper.muteAudioIn();
        helper.unmuteAudioIn();
        helper.muteVideoIn();
        helper.unmuteVideoIn();
        helper.swapCameraToBack();
        helper.swapCameraToFront();
    };
    idle();
    EXPECT_TRUE(shown.local.isEmpty());
    EXPECT_FALSE(helper.peerConnection());

    // Starts the media side directly with no call window, so the test's own delegate receives the
    // reports.
    helper.startVideo(kPeer);
    ASSERT_TRUE(helper.peerConnection());
    ASSERT_EQ(helper.peerConnection()->localStreams().size(), 1);
    const auto sent = helper.peerConnection()->localStreams().first();
    ASSERT_EQ(sent->audioTracks().size(), 1);
    ASSERT_EQ(sent->videoTracks().size(), 1);
    // Both original tracks are kept for comparison by pointer: muting has to return these same
    // objects, while a camera swap has to end with a different one.
    const auto microphone = sent->audioTracks().first();
    const auto front = sent->videoTracks().first();
    // Gives an empty string unless exactly one picture track is present. A swap that drops the
    // track or adds a second one then fails the pattern check, with no call to first() on an empty
    // list.
    const auto camera = [&] { return sent->videoTracks().size() == 1 ? sent->videoTracks().first()->source()->sourceDescription() : QString(); };
    EXPECT_TRUE(camera().contains(QStringLiteral("pattern=smpte"))) << camera().toStdString();
    // The first offer has to be counted before the tracks are touched; otherwise the check further
    // down, that the count is still 1, could not tell it from an offer caused by muting or
    // swapping.
    ASSERT_TRUE(waitUntil([&] { return helper.peerConnection()->trace().offersCreated == 1; }, 10000));
    // Drops what starting the call has reported, so the list holds just what the steps below
    // cause.
    shown.local.clear();

    helper.muteAudioIn();
    EXPECT_TRUE(sent->audioTracks().isEmpty());
    EXPECT_EQ(sent->videoTracks().size(), 1);
    EXPECT_EQ(helper.peerConnection()->localStreams(), QList<std::shared_ptr<RTCMediaStream>>{sent});
    // Chosen earlier: the loudspeaker comes back with the microphone.
    helper.enableSpeaker();
    pump(20);
    // The output is set to the earpiece without going through the helper, whose own choice remains
    // the loudspeaker. The loudspeaker can then come back only because unmuting applies that
    // choice again.
    AudioSession::sharedInstance().overrideOutputAudioPort(AudioSession::PortOverride::None);
    helper.unmuteAudioIn();
    ASSERT_EQ(sent->audioTracks().size(), 1);
    EXPECT_EQ(sent->audioTracks().first(), microphone);
    EXPECT_TRUE(waitUntil([] { return AudioSession::sharedInstance().outputOverride() == AudioSession::PortOverride::Speaker; }, 1000));
    // The earpiece chosen: it stays.
    helper.disableSpeaker();
    helper.muteAudioIn();
    helper.unmuteAudioIn();
    pump(50);
    EXPECT_EQ(AudioSession::sharedInstance().outputOverride(), AudioSession::PortOverride::None);
    EXPECT_EQ(sent->audioTracks().first(), microphone);

    helper.muteVideoIn();
    EXPECT_TRUE(sent->videoTracks().isEmpty());
    EXPECT_EQ(sent->audioTracks().size(), 1);
    helper.unmuteVideoIn();
    ASSERT_EQ(sent->videoTracks().size(), 1);
    EXPECT_EQ(sent->videoTracks().first(), front);
    // Taking the picture out and putting it back has not been reported to the delegate; the swaps
    // below are each reported once.
    EXPECT_TRUE(shown.local.isEmpty());

    struct Swap {
        // A pointer to a member function lets one loop run both swaps, with the camera pattern
        // expected afterwards beside it. The order matters: the call begins on the front camera,
        // so the back one comes first.
        void (BRVideoChatHelper::*swap)();
        const char* pattern;
    };
    int n = 0;
    for (const Swap& s : {Swap{&BRVideoChatHelper::swapCameraToBack, "pattern=ball"}, Swap{&BRVideoChatHelper::swapCameraToFront, "pattern=smpte"}}) {
        SCOPED_TRACE(s.pattern);
        (helper.*s.swap)();
        EXPECT_TRUE(camera().contains(QString::fromLatin1(s.pattern))) << camera().toStdString();
        EXPECT_EQ(sent->audioTracks().size(), 1);
        // The expected count rises with each pass, to 1 after the first swap and 2 after the
        // second, so a missing report and a doubled one both fail. The assertion also protects the
        // calls to last() below.
        ASSERT_EQ(shown.local.size(), ++n);
        EXPECT_EQ(shown.local.last().first, sent);
        EXPECT_EQ(shown.local.last().second, kPeer);
        EXPECT_EQ(helper.peerConnection()->localStreams(), QList<std::shared_ptr<RTCMediaStream>>{sent});
    }
    // Although the pattern is that of the front camera again, the track is a new one: a swap
    // builds a new track and does not bring back the earlier one.
    EXPECT_NE(sent->videoTracks().first(), front);
    // Time for an unwanted offer to be made before the count is read, since its absence cannot be
    // waited for.
    pump(200);
    EXPECT_EQ(helper.peerConnection()->trace().offersCreated, 1);

    helper.exitRoom();
    pump(20);
    shown.local.clear();
    idle();
    EXPECT_TRUE(shown.local.isEmpty());
    EXPECT_FALSE(helper.peerConnection());
    helper.setDelegate(nullptr, nullptr);
}

// A window can be told to close twice, by the delayed dismissal after a time-out and by a hang-up
// before that is due. The second dismissal must do nothing: the busy mark and the dispatcher's
// window may by then belong to another call, and clearing them would end that call.
TEST_F(CallWindows, LateSecondDismissalLeavesANewerCallAlone)
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    dispatcher.startChatType(1, 1, kPeer);
    BRAudioChatView* first = dispatcher.audioChatView();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->connectBtn()->isHidden());
    // The two buttons stand 63.75 to either side of the 127.5 that a lone hang-up button gets:
    // 127.5 + 63.75 = 191.25 to answer and 127.5 - 63.75 = 63.75 to refuse.
    EXPECT_NEAR(first->connectBtn()->geometry().x(), 191.25, 0.5);
    EXPECT_NEAR(first->disConnectBtn()->geometry().x(), 63.75, 0.5);
    screenshot(QStringLiteral("calls_voice_ringing_in"));
    // The green button shows the lifted handset, the red one the handset laid down.
    const auto glyph = [](const QWidget* button) {
        // The 12-point inset keeps the search within the coloured disc, so white around the round
        // button is not taken for part of the handset.
        const QRectF disc = testsupport::screenArea(button).adjusted(12, 12, -12, -12);
        return testsupport::pixelsNear(disc, Qt::white, 30).bounds;
    };
    const QRectF answerGlyph = glyph(first->connectBtn());
    const QRectF hangUpGlyph = glyph(first->disConnectBtn());
    ASSERT_FALSE(answerGlyph.isEmpty());
    ASSERT_FALSE(hangUpGlyph.isEmpty());
    // The shape alone tells the two handsets apart. A glyph as wide as it is tall gives 1.0 and
    // one twice as wide gives 2.0; the gap between 1.3 and 1.7 means that exchanged icons fail
    // both checks.
    EXPECT_LT(answerGlyph.width() / answerGlyph.height(), 1.3);
    EXPECT_GT(hangUpGlyph.width() / hangUpGlyph.height(), 1.7);
    EXPECT_GT(testsupport::pixelsNear(first->connectBtn(), QColor(46, 184, 90), 30).pixels, 2000);
    EXPECT_GT(testsupport::pixelsNear(first->disConnectBtn(), QColor(236, 67, 58), 30).pixels, 2000);
    ManualClock clock;
    first->onBRTimerFired(*first->calleeResponseTimer());  // time-out: dismissal due in 2 s
    first->onDisConnect();                                 // hang-up at once
    // The hang-up has to free the line at once and not after the pending two seconds, since the
    // next call is refused while a call is still up.
    EXPECT_TRUE(busy().isEmpty());
    dispatcher.startChatType(1, 1, QStringLiteral("10003"));  // a new call in between
    BRAudioChatView* second = dispatcher.audioChatView();
    ASSERT_TRUE(second);
    // The first window may already be deleted at this point. Its pointer is just compared here and
    // must not be followed any more.
    EXPECT_NE(second, first);
    clock.advance(2000);  // the first window's delayed dismissal is due now
    pump(0);
    // The mark, the dispatcher's window and the window's own state are checked separately, because
    // a stray dismissal could damage one of them and leave the others intact.
    EXPECT_EQ(busy(), QStringLiteral("10003"));
    EXPECT_EQ(dispatcher.audioChatView(), second);
    EXPECT_FALSE(second->isDismissed());
}

// An accepted call keeps the waiting text until the duration timer's first tick, 0.5 s later.
TEST_F(CallWindows, AcceptedCallShowsItsTimeFromTheFirstTick)
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    struct Case {
        const char* what;
        // Handed on as the first argument of startChatType, so 1 opens the voice window and 0 the
        // video window; the same value then picks the matching getter.
        int voice;
    };
    for (const Case& c : {Case{"voice", 1}, Case{"video", 0}}) {
        SCOPED_TRACE(c.what);
        dispatcher.startChatType(c.voice, 0, kPeer);
        BRAudioChatView* audio = dispatcher.audioChatView();
        BRVideoChatView* video = dispatcher.videoChatView();
        // The two window types share the base BRCallWindow, and casting one branch gives the
        // conditional expression a common type. The getter of the other kind is null in each pass,
        // so the choice must follow c.voice.
        BRCallWindow* window = c.voice ? static_cast<BRCallWindow*>(audio) : video;
        ASSERT_TRUE(window);
        Label* status = c.voice ? audio->callStatusLabel() : video->callStatusLabel();
        {
            // The inner block ends the manual clock before the window is hung up, so the closing
            // and the next pass run on the normal clock again. It has to exist before
            // startCallConfig, which starts the timer being measured.
            ManualClock clock;
            window->startCallConfig();
            pump(0);
            EXPECT_EQ(status->text(), QStringLiteral("稍等..."));
            if (c.voice) {
                EXPECT_EQ(audio->smallTimeLabel()->text(), QStringLiteral("等待接听"));
            }
            // 499 ms must change nothing and one more must bring the first tick, which pins the
            // delay to exactly 500 ms.
            clock.advance(499);
            pump(0);
            EXPECT_EQ(status->text(), QStringLiteral("稍等..."));
            clock.advance(1);
            pump(0);
            // The first tick shows zero seconds, not one: the count starts with the tick that
            // replaces the waiting text.
            EXPECT_EQ(status->text(), QStringLiteral("00:00"));
            if (c.voice) {
                EXPECT_EQ(audio->smallTimeLabel()->text(), QStringLiteral("00:00"));
            }
        }
        window->onDisConnect();
        pump(20);
        EXPECT_TRUE(busy().isEmpty());
    }
}

// A refused microphone or camera raises the alert with its texts as they stand, in any UI
// language; a desktop has no settings page, so "确定" opens nothing and only closes the alert.
TEST_F(CallWindows, PermissionAlertStandsAsWrittenAndItsConfirmOpensNothing)
{
    // With English chosen, a text that was looked up in a translation would come out differently.
    // Finding the Chinese words below therefore shows that the alert uses them as written.
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    const struct {
        const char* setting;
        const char* message;
        // The check to call for this row, so that the microphone and the camera go through the
        // same steps with their own setting and message.
        void (BRChatManager::*check)();
    } cases[] = {
        {"microphone/authorization", "请打开麦克风权限", &BRChatManager::checkAudioStatus},
        {"camera/authorization", "请打开摄像头权限", &BRChatManager::checkVideoStatus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        Config::setOverride(QString::fromLatin1(c.setting), QStringLiteral("denied"));
        (BRChatManager::sharedInstance().*c.check)();
        pump(20);
        const QString message = QString::fromUtf8(c.message);
        for (const QString& text : {QStringLiteral("提示"), message, QStringLiteral("取消"), QStringLiteral("确定")})
            EXPECT_TRUE(testsupport::findByText(text)) << text.toStdString();
        // The counter runs for the whole process, so the value just before the tap is kept and
        // compared instead of expecting zero.
        const int opened = CaptureDevice::settingsOpened();
        testsupport::tap(testsupport::findByText(QStringLiteral("确定")));
        pump(20);
        EXPECT_EQ(CaptureDevice::settingsOpened(), opened);
        EXPECT_FALSE(testsupport::findByText(message));
        // Gives the permission back, because later tests open the camera and the microphone. The
        // language is restored after the loop for the same reason.
        Config::setOverride(QString::fromLatin1(c.setting), QStringLiteral("authorized"));
    }
    UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage"));
}

// The media session's toasts are looked up in the UI language: a camera it may not use.
TEST_F(CallWindows, MediaSessionToastsFollowTheUiLanguage)
{
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    Config::setOverride(QStringLiteral("camera/authorization"), QStringLiteral("restricted"));
    BRVideoChatHelper::sharedInstance().showLocalVideo();
    // The toast comes some time after showLocalVideo returns, so the text is polled for. Here it
    // is the English wording that must appear, unlike the permission alert, which ignores the
    // language.
    EXPECT_TRUE(waitUntil([] { return testsupport::findByText(QStringLiteral("Camera access is restricted")) != nullptr; }, 2000));
    Config::setOverride(QStringLiteral("camera/authorization"), QStringLiteral("authorized"));
    UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage"));
}

// Feeds one message into a ringing video call per row and looks at what becomes of the window.
// Replies that end the call close it with a toast; the unknown code "7" must leave it ringing.
TEST_F(CallWindows, DispatcherTurnsAnswersIntoStatuses)
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    struct Case {
        const char* type;
        const char* content;
        // Null where no toast is expected; such a row is judged by its window alone.
        const char* toast;
        bool closesVideo;
    };
    const Case cases[] = {
        {"45", "3", "对方正忙", true},
        {"45", "0", "对方拒绝了您的请求", true},
        {"45", "2", "对方挂断", true},
        {"44", "0", "对方挂断", true},  // a withdrawn invitation ends the ringing
        {"45", "7", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.content);
        dispatcher.startChatType(0, 1, kPeer);
        QPointer<BRVideoChatView> window = dispatcher.videoChatView();
        ASSERT_TRUE(window);
        dispatcher.acquireVideoMessage(answer(QString::fromLatin1(c.type), QString::fromLatin1(c.content)));
        // A window that has been deleted and one that is merely dismissed are equal here, so the
        // test does not depend on when the object is freed.
        EXPECT_EQ(!window || window->isDismissed(), c.closesVideo);
        if (c.toast) {
            EXPECT_TRUE(testsupport::findByText(QString::fromUtf8(c.toast)));
        }
        // The row that keeps its window open has to be hung up by hand. Otherwise the busy check
        // below fails, and a further row could not start its call.
        if (window && !window->isDismissed())
            window->onDisConnect();
        pump(20);
        EXPECT_TRUE(busy().isEmpty());
    }
    // After the window went, a late acceptance only shows its toast.
    dispatcher.acquireVideoMessage(answer(QStringLiteral("45"), QStringLiteral("1")));
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("对方同意了您的请求")));
    EXPECT_FALSE(dispatcher.videoChatView());
}

TEST_F(CallWindows, VideoWindowShowsPreviewThenPeerWithPictureInPicture)
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    dispatcher.startChatType(0, 0, kPeer);
    BRVideoChatView* window = dispatcher.videoChatView();
    ASSERT_TRUE(window);
    // The view is created only once the camera is up, so it is tested for null first. Waiting for
    // more than two frames makes sure that a picture is really being drawn before the screenshot.
    ASSERT_TRUE(waitUntil([&] { return window->localRtcView() && window->localRtcView()->framesRendered() > 2; }, 8000));
    EXPECT_TRUE(window->localRtcView()->isMirrored());
    // While no peer picture exists, the camera preview sits in the large area meant for the peer.
    // It moves to the small frame when the remote stream arrives, as checked further down.
    EXPECT_EQ(window->localRtcView()->parentWidget(), window->remoteVideoView());
    screenshot(QStringLiteral("calls_video_calling_out_preview"));

    // The peer accepts: the card reads the call's time from the first tick on.
    window->startCallConfig();

    // The peer's stream (a test pattern standing in for it) arrives.
    auto source = std::make_shared<RTCVideoSource>(QStringLiteral("videotestsrc is-live=true pattern=ball"));
    auto remoteTrack = std::make_shared<RTCVideoTrack>(QStringLiteral("ARDAMSv0"), source);
    auto remote = std::make_shared<RTCMediaStream>(QStringLiteral("ARDAMS"));
    remote->addVideoTrack(remoteTrack);
    // Hands the stream to the window through the same delegate method the helper uses, which lets
    // the connected layout be tested without a second device.
    window->videoChatHelperAddRemoteStreamUserId(BRVideoChatHelper::sharedInstance(), remote, kPeer);
    ASSERT_TRUE(waitUntil([&] { return window->remoteRtcView() && window->remoteRtcView()->framesRendered() > 2; }, 8000));
    EXPECT_EQ(window->remoteRtcView()->parentWidget(), window->remoteVideoView());
    EXPECT_EQ(window->localRtcView()->parentWidget(), window->localVideoView());
    // The small frame is placed from the bottom: 667 - 119 - 140 = 408, so it ends at 548 and
    // leaves 119 below it for the controls.
    EXPECT_EQ(window->localVideoView()->geometry(), QRect(10, 667 - 119 - 140, 105, 140));
    EXPECT_EQ(window->muteButtons().size(), 1);
    EXPECT_EQ(window->cameraButtons().size(), 1);
    pump(300);
    // The clock runs in real time here, so the seconds reached depend on how fast the pictures
    // came. The text is therefore checked for its shape, two digits, a colon and two digits, and
    // not for a value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(window->callStatusLabel()->text()).hasMatch())
        << window->callStatusLabel()->text().toStdString();
    screenshot(QStringLiteral("calls_video_connected"));

    window->switchRemoteLocalVideoView();
    EXPECT_EQ(window->localRtcView()->parentWidget(), window->remoteVideoView());
    // True stands for the exchanged state, with this side's own camera in the large area and the
    // peer's picture in the small one.
    EXPECT_TRUE(window->switchState());
    pump(200);
    screenshot(QStringLiteral("calls_video_swapped"));
    // The mute and camera buttons lie whole on the screen and read on the picture beneath them.
    for (Button* button : {window->muteButtons().first(), window->cameraButtons().first()}) {
        EXPECT_TRUE(QRectF(0, 0, 375, 667).contains(testsupport::screenArea(button))) << button->objectName().toStdString();
        EXPECT_TRUE(testsupport::standsOut(button)) << button->objectName().toStdString();
    }
    // The camera button ends 28 points before the right edge, at 347. The check for lying on the
    // screen would also pass for a button in the wrong place, so the position is fixed separately.
    EXPECT_NEAR(testsupport::screenArea(window->cameraButtons().first()).right(), 375 - 28, 0.5);
    window->switchRemoteLocalVideoView();
    EXPECT_FALSE(window->switchState());

    window->onShrinkClick();
    // 375 - 122 = 253, and 253 + 105 = 358: the video thumbnail is wider than the voice one but
    // ends at the same distance from the right edge. Its size equals that of the small picture
    // frame.
    EXPECT_EQ(window->geometry(), QRect(375 - 122, 37, 105, 140));
    pump(200);
    screenshot(QStringLiteral("calls_video_thumbnail"));
    window->onDisConnect();
    EXPECT_TRUE(busy().isEmpty());
}

TEST_F(CallWindows, RingingVideoCardKeepsItsPreviewInsideItsCornersAndUnderItsButtons)
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    dispatcher.startChatType(0, 1, kPeer);
    BRVideoChatView* window = dispatcher.videoChatView();
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitUntil([&] { return window->localRtcView() && window->localRtcView()->framesRendered() > 2; }, 8000));
    pump(200);
    screenshot(QStringLiteral("calls_video_ringing_in"));
    // Both round buttons are whole above the camera's picture.
    EXPECT_GT(testsupport::pixelsNear(window->connectBtn(), QColor(46, 184, 90), 30).pixels, 9000);
    // Counts the pixels that have the button's own colour. A preview lying over part of a button
    // replaces them with camera colours, and the count falls below the limit.
    EXPECT_GT(testsupport::pixelsNear(window->disConnectBtn(), QColor(236, 67, 58), 30).pixels, 9000);
    // The card's rounded corner cuts the picture: its very corner is not the picture's colour.
    auto* card = window->findChild<QWidget*>(QStringLiteral("bigBgView"));
    ASSERT_TRUE(card);
    EXPECT_DOUBLE_EQ(Geometry::cornerRadius(card), 20);
    const QRectF area = testsupport::screenArea(card);
    // The first probe is well inside the picture: at 60 points down it is past the 20-point curve,
    // so only the straight edge is near. The second lies outside the curve: from the curve's
    // centre at (20, 20) the point (1.5, 1.5) is about 26 away, more than the radius.
    const QColor inside = testsupport::colourAt(area.topLeft() + QPointF(12, 60));
    const QColor corner = testsupport::colourAt(area.topLeft() + QPointF(1.5, 1.5));
    // Takes the largest difference among red, green and blue, so two colours of equal lightness
    // but different hue still count as different.
    const int apart = std::max({std::abs(corner.red() - inside.red()), std::abs(corner.green() - inside.green()),
                                std::abs(corner.blue() - inside.blue())});
    EXPECT_GT(apart, 48) << corner.name().toStdString() << " " << inside.name().toStdString();
    window->onDisConnect();
    EXPECT_TRUE(busy().isEmpty());
}

// The video card's white glyphs lie on whatever the camera shows: each stays readable on a white
// picture (a dark rim) and on a black one (the white glyph).
TEST(CallWindowIcons, VideoGlyphsReadOnLightAndDarkPictures)
{
    for (const char* name : {"Change_Camera", "video_shrink", "video_voice_enable", "video_voice_disable"}) {
        const QImage glyph = Images::named(QString::fromLatin1(name));
        ASSERT_FALSE(glyph.isNull()) << name;
        for (const QColor& picture : {QColor(Qt::white), QColor(Qt::black)}) {
            // A format without transparency, filled with the picture's colour first, so the
            // see-through parts of the glyph let that colour show as they would over a camera
            // picture.
            QImage seen(glyph.size(), QImage::Format_RGB32);
            seen.fill(picture);
            // The painter is a temporary and is destroyed at the end of this statement. That
            // finishes the drawing before the loop below reads the pixels.
            QPainter(&seen).drawImage(0, 0, glyph);
            int standing = 0;
            // Adds one for each pixel whose lightness is more than 100 steps from the
            // background's. On white the white strokes differ by nothing and so do not count,
            // which leaves the dark rim to pass the test; on black the strokes themselves do.
            for (int y = 0; y < seen.height(); ++y)
                for (int x = 0; x < seen.width(); ++x)
                    standing += std::abs(QColor(seen.pixel(x, y)).lightness() - picture.lightness()) > 100;
            EXPECT_GT(standing, 40) << name << " on " << picture.name().toStdString();
        }
    }
}

// The picture is scaled to the container's height, and the margin is half of the width left over.
// 480 by 640 in 325 by 600 becomes 450 wide, so (325 - 450) / 2 = -62.5: a negative margin lets
// the picture run over both sides. In 105 by 140 it fits exactly and gives 0. A size of zero,
// before any frame is known, must also give 0 and not a division by zero.
TEST(CallWindowGeometry, PictureMarginsKeepTheAspectRatio)
{
    struct Case {
        QSizeF video;
        QSizeF container;
        double margin;
    };
    const Case cases[] = {
        {{640, 480}, {325, 600}, (325 - 640.0 / 480 * 600) / 2},
        {{480, 640}, {325, 600}, -62.5},
        {{480, 640}, {105, 140}, 0},
        {{0, 0}, {105, 140}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BRVideoChatView::marginFor(c.video, c.container), c.margin, 1e-9);
}

// createLocalMediaStream has to build a stream to match the current mode, with a picture for a
// video call and sound alone for a voice call, and must not replace the stream the helper already
// holds. The constraints for an answer follow the same mode.
TEST_F(CallWindows, HelperBuildsASpareStreamAndItsConstraints)
{
    auto& helper = BRVideoChatHelper::sharedInstance();
    struct Case {
        bool video;
        qsizetype videoTracks;
        const char* receiveVideo;
    };
    const Case cases[] = {{true, 1, "true"}, {false, 0, ""}};
    for (const Case& c : cases) {
        // Leaves the room at the start of a pass, so the mode set by the pass before, or by an
        // earlier test, does not carry over into this one.
        helper.exitRoom();
        if (c.video)
            helper.showLocalVideo();
        else
            helper.receiveAudio(kPeer);
        // Taken before the spare is built. Comparing the two shared pointers afterwards tests
        // identity, so replacing the stream with an equal copy would fail as well.
        const auto kept = helper.localStream();
        const auto stream = helper.createLocalMediaStream();
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->label(), QStringLiteral("ARDAMS"));
        ASSERT_EQ(stream->audioTracks().size(), 1);
        EXPECT_EQ(stream->audioTracks().first()->label(), QStringLiteral("ARDAMSa0"));
        ASSERT_EQ(stream->videoTracks().size(), c.videoTracks);
        if (c.videoTracks) {
            EXPECT_EQ(stream->videoTracks().first()->label(), QStringLiteral("ARDAMSv0"));
        }
        // A spare: the call's own stream stays as it was.
        EXPECT_EQ(helper.localStream(), kept);
        const RTCMediaConstraints answer = helper.defaultAnswerConstraints();
        EXPECT_EQ(answer.value(QStringLiteral("OfferToReceiveAudio")), QStringLiteral("true"));
        EXPECT_EQ(answer.value(QStringLiteral("OfferToReceiveVideo")), QString::fromLatin1(c.receiveVideo));
        EXPECT_TRUE(answer.optional.isEmpty());
    }
    const RTCMediaConstraints camera = BRVideoChatHelper::defaultMediaStreamConstraints();
    EXPECT_TRUE(camera.mandatory.isEmpty() && camera.optional.isEmpty());
}

// The STUN and TURN servers are read from the settings once; a later change of the settings
// leaves the list, and the connections built with it, as they were.
TEST_F(CallWindows, IceServersAreBuiltOnceAndKept)
{
    auto& helper = BRVideoChatHelper::sharedInstance();
    const QList<RTCICEServer> first = helper.ICEServers();
    // The order is part of what is tested: STUN first, without a login, then TURN with one. The
    // size is asserted before the entries are read by index.
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].uri, QStringLiteral("stun:127.0.0.1:9"));
    EXPECT_TRUE(first[0].username.isEmpty() && first[0].password.isEmpty());
    EXPECT_EQ(first[1].uri, QStringLiteral("turn:127.0.0.1:9"));
    EXPECT_EQ(first[1].username, QStringLiteral("rotm4816"));
    // If the list were read from the settings again, the addresses below would end in 3479 and no
    // longer in 9. Starting a call in between gives the helper an occasion to do so.
    Config::setOverride(QStringLiteral("webrtc/relayPort"), 3479);
    helper.startAudio(kPeer);
    ASSERT_TRUE(waitUntil([&] { return helper.peerConnection() != nullptr; }, 5000));
    const QList<RTCICEServer> later = helper.ICEServers();
    ASSERT_EQ(later.size(), 2);
    EXPECT_EQ(later[0].uri, QStringLiteral("stun:127.0.0.1:9"));
    EXPECT_EQ(later[1].uri, QStringLiteral("turn:127.0.0.1:9"));
    helper.exitRoom();
    callharness::configureMedia(440, QStringLiteral("smpte"), 9);
}

// A description the connection cannot take leaves the call unable to carry anything: the
// window says the connection failed instead of waiting on in silence. Answering, the peer's
// offer is refused; calling, after our offer went out, the peer's answer is.
TEST_F(CallWindows, RefusedOfferOrAnswerShowsTheConnectionFailed)
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    auto& helper = BRVideoChatHelper::sharedInstance();
    // Builds the body-carrying messages for the helper: type 47 brings the peer's offer and 48 its
    // answer, with the description as JSON text in the content.
    const auto signal = [](int type, const char* body) {
        return QVariantMap{{QStringLiteral("fromId"), kPeer}, {QStringLiteral("messageType"), QString::number(type)},
                           {QStringLiteral("content"), QString::fromUtf8(body)}};
    };
    for (const bool calling : {false, true}) {
        SCOPED_TRACE(calling ? "calling" : "answering");
        dispatcher.startChatType(1, calling ? 0 : 1, kPeer);
        QPointer<BRAudioChatView> window(dispatcher.audioChatView());
        ASSERT_TRUE(window);
        if (calling) {
            // The caller sends its offer only after the peer has accepted, and an answer has a
            // meaning only once that offer is out. The test therefore waits for the sent count
            // before it injects the bad answer.
            dispatcher.acquireVideoMessage(answer(QStringLiteral("43"), QStringLiteral("1")));
            ASSERT_TRUE(waitUntil([&] { return helper.signalCounts().sent[0] == 1; }, 15000)) << "our offer was not sent";
        } else {
            ASSERT_TRUE(callharness::tapConnect());
        }
        const auto toast = [] {
            QWidget* shown = testsupport::findByText(QStringLiteral("连接失败..."));
            return shown && shown->isVisible();
        };
        // Both passes end in the same text, so a toast still showing from the first would satisfy
        // the second at once. It has to disappear before the next failure is provoked.
        ASSERT_TRUE(waitUntil([&] { return !toast(); }, 10000)) << "the last failure is still shown";
        // Motion on: the toast stays up for its time, as a person sees it.
        Animation::setEnabled(true);
        // The body is valid JSON with the right type, so it gets through the signalling reader.
        // The description inside has no origin, session name or timing line, which SDP requires,
        // so the connection is what rejects it.
        helper.receiveMessage(calling ? signal(48, R"({"type":"answer","sdp":"v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\n"})")
                                      : signal(47, R"({"type":"offer","sdp":"v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\n"})"));
        // The results are collected in variables and asserted further down. A failed ASSERT leaves
        // the function immediately, and doing so here would leave motion switched on for the tests
        // after it.
        const bool refused = waitUntil([&] { return helper.peerConnection() && helper.peerConnection()->trace().failed == 1; }, 15000);
        const bool shown = toast();
        // Over the call window, not hidden under it.
        QWidget* shownToast = testsupport::findByText(QStringLiteral("连接失败..."));
        const bool overCall = shownToast && Window::of(shownToast) == window.data();
        pump(400);  // faded in, for the picture
        Screen::main().saveScreenshot(QDir(testsupport::screensDir()).filePath(calling ? QStringLiteral("calls_voice_answer_refused.png") : QStringLiteral("calls_voice_offer_refused.png")));
        Animation::finishAll();
        Animation::setEnabled(false);
        ASSERT_TRUE(refused) << "the description was not refused";
        EXPECT_TRUE(shown) << "no failure shown";
        EXPECT_TRUE(overCall) << "the failure is shown under the call window";
        ASSERT_TRUE(window);
        // Hangs up through the button's touch event and not by calling the handler, which also
        // shows that the button still works after the connection has failed.
        window->disConnectBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
        ASSERT_TRUE(waitUntil([&] { return !window || window->isDismissed(); }, 5000));
        // The next pass calls in the other direction and needs a connection of its own, whose
        // failure count is then expected to be exactly 1.
        helper.exitRoom();
        pump(50);
    }
}

// The message type limits what a body may be: 47 is read as an offer or an answer, depending on
// the type named in the JSON, while 48 is accepted only as an answer. A description without its
// sdp, or a body that is not JSON, gives None. A candidate is accepted even from an empty body and
// then has index 0.
TEST(CallSignalling, BodiesOfOfferAnswerAndCandidate)
{
    using Kind = CallSignalling::Signal::Kind;
    struct Case {
        qint64 type;
        const char* body;
        Kind kind;
        const char* descriptionType;
        // The index may come as text or as a number. 4294967296 is 2 to the power 32 and would
        // become 0 if cut to 32 bits, a plausible media line; held to the range it becomes
        // 2147483647. Rows that carry no candidate expect the default 0.
        int mLineIndex;
    };
    const Case cases[] = {
        {47, R"({"type":"offer","sdp":"v=0"})", Kind::Offer, "offer", 0},
        {47, R"({"type":"answer","sdp":"v=0"})", Kind::Answer, "answer", 0},
        {47, R"({"type":"offer"})", Kind::None, "", 0},
        {47, "not json", Kind::None, "", 0},
        {48, R"({"type":"answer","sdp":"v=0"})", Kind::Answer, "answer", 0},
        {48, R"({"type":"offer","sdp":"v=0"})", Kind::None, "", 0},
        {49, R"({"sdpMLineIndex":"1","sdpMid":"video","candidate":"candidate:1 1 UDP 1 127.0.0.1 9 typ host"})", Kind::Candidate, "", 1},
        // An index beyond an int is held to its end, never wrapped onto a real m-line.
        {49, R"({"sdpMLineIndex":"4294967296"})", Kind::Candidate, "", std::numeric_limits<int>::max()},
        {49, R"({"sdpMLineIndex":-4294967296})", Kind::Candidate, "", std::numeric_limits<int>::min()},
        {49, "[]", Kind::Candidate, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Goes through the same JSON helper as real messages, so the row with unreadable text
        // tests both steps: what the helper makes of it and what the reader does with that.
        const CallSignalling::Signal signal = CallSignalling::read(c.type, BRVideoChatHelper::dictionaryWithJsonString(QString::fromUtf8(c.body)));
        EXPECT_EQ(signal.kind, c.kind);
        EXPECT_EQ(signal.description.type, QString::fromUtf8(c.descriptionType));
        EXPECT_EQ(signal.candidate.sdpMLineIndex, c.mLineIndex);
    }
}

TEST(CallSignalling, InvitationAgeIsReceiveLessSendTime)
{
    struct Case {
        QVariant send;
        QVariant receive;
        // Empty when no age can be worked out, because a time is missing or is not a number. That
        // is different from an age of 0, which would belong to a fresh invitation.
        std::optional<qint64> age;
    };
    // Text and numbers may be mixed: 1700000045001 - 1700000000000 = 45001. A message sent "after"
    // it was received, by clocks that differ, keeps its negative age of -100 and is not rounded up
    // to 0.
    const Case cases[] = {
        {QStringLiteral("1700000000000"), QStringLiteral("1700000003000"), 3000},
        {QStringLiteral("1700000000000"), 1700000045001LL, 45001},
        {QStringLiteral("1700000000100"), QStringLiteral("1700000000000"), -100},
        {QStringLiteral("1700000000000"), QVariant(), std::nullopt},
        {QString(), QStringLiteral("1700000000000"), std::nullopt},
        {QStringLiteral("abc"), QStringLiteral("1700000000000"), std::nullopt},
    };
    for (const Case& c : cases) {
        QVariantMap message{{QStringLiteral("sendTime"), c.send}};
        // An invalid value stands for a message with no receiveTime at all, so the key is left out
        // and not inserted with an empty value.
        if (c.receive.isValid())
            message.insert(QStringLiteral("receiveTime"), c.receive);
        EXPECT_EQ(BRNetCellMessageManager::ageOf(message), c.age) << Values::string(c.send).toStdString();
    }
}

TEST_F(CallWindows, HandlerRingsFreshInvitationsOnlyAndAnswersBusy)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Receive time is fixed at now and the send time is moved back by the wanted age. The age also
    // goes into the msgId, as in M3000 or M-20, which gives each invitation its own id.
    auto invitation = [&](qint64 age, const QString& type, const QString& from) {
        return QVariantMap{{QStringLiteral("messageType"), type}, {QStringLiteral("content"), QStringLiteral("1")},
                           {QStringLiteral("fromId"), from.toLongLong()}, {QStringLiteral("fromType"), QStringLiteral("1")},
                           {QStringLiteral("sendTime"), QString::number(now - age)}, {QStringLiteral("receiveTime"), QString::number(now)},
                           {QStringLiteral("msgId"), QStringLiteral("M%1").arg(age)}};
    };
    auto& dispatcher = BRMediaNotification::sharedInstance();
    struct Case {
        qint64 age;
        bool rings;
    };
    // The limit lies between 3000 and 3001 ms, with 3000 still ringing. An age of -20 means the
    // sender's clock is slightly ahead, and that must ring too.
    for (const Case c : {Case{3000, true}, Case{-20, true}, Case{3001, false}, Case{45000, false}, Case{45001, false}}) {
        SCOPED_TRACE(c.age);
        BRNetCellMessageManager::receiveNetCallMessage(invitation(c.age, QStringLiteral("42"), kPeer));
        EXPECT_EQ(dispatcher.audioChatView() != nullptr, c.rings);
        // A window that opened is hung up before the next age is tried; with the line still busy
        // the next invitation would not ring, whatever its age.
        if (auto* window = dispatcher.audioChatView())
            window->onDisConnect();
        pump(20);
    }
    // A friend's invitation becomes a record, whatever its age.
    EXPECT_EQ(callharness::records(kPeer).count(QStringLiteral("42 1 peer")), 5);

    // Busy with 10003: an invitation from the friend rings nothing.
    UserDefaults::standard().setObject(QStringLiteral("10003"), QStringLiteral("NSUSERDEFILE_ISBUSY"));
    // A video invitation of age 0, which would ring on a free line, so the silence can come only
    // from the busy mark. The mark must still name 10003 afterwards.
    BRNetCellMessageManager::receiveNetCallMessage(invitation(0, QStringLiteral("44"), kPeer));
    EXPECT_FALSE(dispatcher.videoChatView());
    EXPECT_EQ(busy(), QStringLiteral("10003"));
}

TEST_F(CallWindows, OnlyMessagesOfACallThisSideKnowsAreRecordedOrAnswered)
{
    auto& dispatcher = BRMediaNotification::sharedInstance();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Numbers the messages so that each gets its own msgId; a stray is then dropped for what it is
    // and not as a repeat of an earlier message.
    int serial = 0;
    // sentAgo is in milliseconds before now, and the time between two messages is the difference
    // of their values: 1000 followed by 700 means sent 300 ms apart.
    auto signal = [&](const char* type, const char* content, qint64 sentAgo) {
        return QVariantMap{{QStringLiteral("messageType"), QString::fromLatin1(type)}, {QStringLiteral("content"), QString::fromLatin1(content)},
                           {QStringLiteral("fromId"), kPeer.toLongLong()}, {QStringLiteral("fromType"), QStringLiteral("1")},
                           {QStringLiteral("sendTime"), QString::number(now - sentAgo)}, {QStringLiteral("receiveTime"), QString::number(now)},
                           {QStringLiteral("msgId"), QStringLiteral("S-%1").arg(++serial)}};
    };
    auto conversation = [] {
        return TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("100000") + kPeer);
    };

    // No call with the friend, idle and busy with someone else: a hang-up, withdrawal, query answer,
    // reply or code no request has is neither recorded nor answered, rings nothing and makes no row.
    const QPair<const char*, const char*> strays[] = {
        {"42", "0"}, {"44", "0"}, {"42", "10"}, {"44", "11"}, {"42", "2"}, {"42", "3"}, {"44", "7"},
        {"43", "1"}, {"43", "0"}, {"43", "3"}, {"45", "1"}, {"45", "2"},
    };
    // Runs the twelve strays twice, first on a free line and then with the busy mark set, 24
    // messages in all. The mark set in the second pass is left standing on purpose, since the next
    // steps need this side to be busy with 10003.
    for (const bool busyElsewhere : {false, true}) {
        if (busyElsewhere)
            UserDefaults::standard().setObject(QStringLiteral("10003"), QStringLiteral("NSUSERDEFILE_ISBUSY"));
        for (const auto& [type, content] : strays) {
            SCOPED_TRACE(std::string(type) + " " + content + (busyElsewhere ? " while busy" : ""));
            BRNetCellMessageManager::receiveNetCallMessage(signal(type, content, 1000));
            pump(20);
            // Neither the friend's message nor a reply from this side may be stored, so the whole
            // list must be empty, not just free of the one type.
            EXPECT_TRUE(callharness::records(kPeer).isEmpty()) << callharness::records(kPeer).join(',').toStdString();
            EXPECT_TRUE(conversation().isEmpty());
            EXPECT_FALSE(dispatcher.audioChatView());
            EXPECT_FALSE(dispatcher.videoChatView());
        }
    }

    // Busy with 10003, a live invitation is answered busy once; a "3" of its kind and its
    // withdrawal are recorded, not answered.
    BRNetCellMessageManager::receiveNetCallMessage(signal("42", "1", 1000));
    BRNetCellMessageManager::receiveNetCallMessage(signal("42", "3", 700));
    // An entry reads type, content and sender. "43 3 own" is the single busy reply that this side
    // sent to the invitation; the following "42 3" adds its own entry but no second reply.
    EXPECT_EQ(callharness::records(kPeer), (QStringList{"42 1 peer", "42 3 peer", "43 3 own"}));
    BRNetCellMessageManager::receiveNetCallMessage(signal("42", "0", 500));
    // The withdrawal arrived last and yet stands first, so the list is in order of its text and
    // not of arrival. New expectations have to be written sorted.
    EXPECT_EQ(callharness::records(kPeer), (QStringList{"42 0 peer", "42 1 peer", "42 3 peer", "43 3 own"}));
    ASSERT_FALSE(conversation().isEmpty());
    // Withdrawn, the invitation is over: another withdrawal is stray again.
    BRNetCellMessageManager::receiveNetCallMessage(signal("42", "0", 400));
    EXPECT_EQ(callharness::records(kPeer).size(), 4);
    // An invitation long over is recorded but answered by nobody.
    BRNetCellMessageManager::receiveNetCallMessage(signal("44", "1", 600000));
    // Sent 600000 ms, ten minutes, ago: a busy reply would reach a caller who has long given up.
    // Type 45 is looked for because the invitation was a video one.
    EXPECT_EQ(callharness::records(kPeer).count(QStringLiteral("45 3 own")), 0);
    // A withdrawal sent more than two minutes after its invitation belongs to none.
    BRNetCellMessageManager::receiveNetCallMessage(signal("44", "0", 600000 - 121000));
    // The withdrawal was sent 479000 ms ago, 121 seconds after the invitation from 600000 ms ago,
    // and so just past the two-minute limit.
    EXPECT_EQ(callharness::records(kPeer).count(QStringLiteral("44 0 peer")), 0);
    UserDefaults::standard().removeObjectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"));

    // This side's own call: the friend's refusal of it is a record.
    dispatcher.startChatType(1, 0, kPeer);
    ASSERT_TRUE(dispatcher.audioChatView());
    BRNetCellMessageManager::receiveNetCallMessage(signal("43", "0", 100));
    EXPECT_EQ(callharness::records(kPeer).count(QStringLiteral("43 0 peer")), 1);
    // The window is asked for again and not kept from before, since handling a refusal could have
    // closed it and the getter would then be null.
    if (auto* window = dispatcher.audioChatView())
        window->onDisConnect();
    pump(20);

    // The call just closed: the friend's late acceptance of it is still a record and a toast and
    // changes no window; the same answer from a third party is still dropped.
    QVariantMap stranger = signal("43", "1", 50);
    stranger.insert(QStringLiteral("fromId"), qint64(10003));
    // The stranger's answer has to come before the friend's. Both would raise the same text, so
    // the check that no toast appeared means something only while the friend's has not been shown.
    BRNetCellMessageManager::receiveNetCallMessage(stranger);
    pump(20);
    EXPECT_TRUE(callharness::records(QStringLiteral("10003")).isEmpty());
    EXPECT_FALSE(testsupport::findByText(QStringLiteral("对方同意了您的请求")));
    BRNetCellMessageManager::receiveNetCallMessage(signal("43", "1", 50));
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("对方同意了您的请求")));
    pump(20);
    // The late acceptance is stored, but it must not open a window or set the busy mark again, as
    // the next two checks confirm.
    EXPECT_EQ(callharness::records(kPeer).count(QStringLiteral("43 1 peer")), 1);
    EXPECT_FALSE(dispatcher.audioChatView());
    EXPECT_TRUE(busy().isEmpty());
}

// Being unknown and being blocked are different things: a caller with no contact entry still
// rings, while one stored with isBlack "1" does not, whatever the kind of call.
TEST_F(CallWindows, BlacklistedFriendNeverRingsWhileStrangersDo)
{
    TOContactsModel blocked;
    blocked.contactId = QStringLiteral("10004");
    blocked.nickName = QStringLiteral("张大伟");
    blocked.isBlack = QStringLiteral("1");
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(blocked);
    const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
    auto invitation = [&](const QString& type, const QString& content, qint64 from) {
        return QVariantMap{{QStringLiteral("messageType"), type}, {QStringLiteral("content"), content},
                           {QStringLiteral("fromId"), from}, {QStringLiteral("fromType"), QStringLiteral("1")},
                           {QStringLiteral("sendTime"), now}, {QStringLiteral("receiveTime"), now},
                           {QStringLiteral("msgId"), QStringLiteral("B-%1-%2").arg(type, content)}};
    };
    auto& dispatcher = BRMediaNotification::sharedInstance();
    for (const char* type : {"42", "44"}) {
        for (const char* content : {"1", "11"}) {
            SCOPED_TRACE(std::string(type) + " " + content);
            BRNetCellMessageManager::receiveNetCallMessage(invitation(QString::fromLatin1(type), QString::fromLatin1(content), 10004));
            pump(20);
            EXPECT_FALSE(dispatcher.audioChatView());
            EXPECT_FALSE(dispatcher.videoChatView());
            // A blocked caller must not occupy the line either. A mark set without a window would
            // keep later invitations from ringing, with nothing on the screen to end it.
            EXPECT_TRUE(busy().isEmpty());
        }
    }
    // Someone who is no friend at all may call: the window shows no name.
    BRNetCellMessageManager::receiveNetCallMessage(invitation(QStringLiteral("42"), QStringLiteral("1"), 10005));
    // No contact is stored for 10005, so this is the case of a complete stranger. The assertion
    // also protects the next line, which uses the window.
    ASSERT_TRUE(dispatcher.audioChatView());
    dispatcher.audioChatView()->onDisConnect();
    pump(20);
}

TEST_F(CallWindows, VoipPushRingsInTheBackgroundOnly)
{
    auto& client = BRVideoTalkManager::sharedClinet();
    client.initWithSever();
    auto& ring = BRRingCallManager::sharedMCCall();
    int vibrations = 0;
    // Counts vibrations only and ignores other system sounds. The handler refers to a local
    // variable, so it is taken off again at the end of the test.
    SystemSound::setObserver([&](unsigned id) { vibrations += id == SystemSound::kVibrate; });
    const QVariantMap call{{QStringLiteral("cmd"), QStringLiteral("call")}, {QStringLiteral("fromName"), QStringLiteral("陈安娜")},
                           {QStringLiteral("messageType"), QStringLiteral("44")}};
    // The argument says whether the app is in the background: false here means it is in front,
    // where the signalling message itself opens the call window and a push has nothing to add.
    client.applicationStateChanged(false);
    client.registry()->deliverIncomingPush(call);
    EXPECT_FALSE(ring.shockTimer()->isRunning()) << "an active app is not rung by pushes";
    client.applicationStateChanged(true);
    client.registry()->deliverIncomingPush(call);
    EXPECT_TRUE(ring.shockTimer()->isRunning());
    // The wording follows the messageType in the push: 44 announces a video call, while 42, used
    // in the next test, announces a voice call.
    EXPECT_EQ(ring.request().value(QStringLiteral("body")).toString(), QStringLiteral("陈安娜邀请你进行视频通话"));
    EXPECT_EQ(ring.request().value(QStringLiteral("sound")).toString(), QStringLiteral("video_chat_push.mp3"));
    // Delivers one tick of the repeating timer by hand; one tick has to give exactly one
    // vibration.
    ring.onBRTimerFired(*ring.shockTimer());
    EXPECT_EQ(vibrations, 1);
    // The caller gave up: the vibration stops and the announcement's text becomes that of a missed
    // call.
    client.registry()->deliverIncomingPush({{QStringLiteral("cmd"), QStringLiteral("cancel")}});
    EXPECT_FALSE(ring.shockTimer()->isRunning());
    EXPECT_EQ(ring.request().value(QStringLiteral("body")).toString(), QStringLiteral("您有未接来电"));
    const QVariantList pending = UserNotificationCenter::current().pendingNotificationRequests();
    // The call and the missed call use the same identifier, so the second request takes the place
    // of the first. Two entries here would leave a call announced that no longer exists.
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().toMap().value(QStringLiteral("identifier")).toString(), QStringLiteral("Voip_Push"));
    SystemSound::setObserver({});
    // Back to the foreground, because the shared client keeps this state and the tests after this
    // one expect an active app.
    client.applicationStateChanged(false);
}

TEST_F(CallWindows, DueVoipAnnouncementsReachTheDesktopWithTheirSound)
{
    // Requests and delivered notices of earlier tests are dropped, so the counts below concern
    // this call alone.
    UserNotificationCenter::current().reset();
    auto& client = BRVideoTalkManager::sharedClinet();
    client.initWithSever();
    QList<QVariantMap> shown;
    // Keeps a copy of each notice that is really shown, in order, which allows the call and the
    // missed call to be compared. It writes to a local list and is removed before the test ends.
    DesktopNotifier::shared().setObserver([&](const QVariantMap& n) { shown << n; });
    client.applicationStateChanged(true);
    client.registry()->deliverIncomingPush({{QStringLiteral("cmd"), QStringLiteral("call")},
                                            {QStringLiteral("fromName"), QStringLiteral("陈安娜")},
                                            {QStringLiteral("messageType"), QStringLiteral("42")}});
    // Not before the request is due (one second).
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shown.isEmpty(); }, 5000));
    EXPECT_EQ(shown.first().value(QStringLiteral("identifier")).toString(), QStringLiteral("Voip_Push"));
    EXPECT_EQ(shown.first().value(QStringLiteral("body")).toString(), QStringLiteral("陈安娜邀请你进行语音通话"));
    // Only the end of the path is compared, since the folder in front of it depends on where the
    // program is installed.
    EXPECT_TRUE(shown.first().value(QStringLiteral("soundPath")).toString().endsWith(QStringLiteral("sounds/video_chat_push.mp3")));
    // A desktop with a notification service shows the notice through D-Bus, and one without, such
    // as a build machine, just logs it. Either way is accepted, so the test runs on both.
    const QString route = shown.first().value(QStringLiteral("route")).toString();
    EXPECT_TRUE(route == QLatin1String("dbus") || route == QLatin1String("log")) << route.toStdString();

    // The missed-call notice replaces it, silently.
    client.registry()->deliverIncomingPush({{QStringLiteral("cmd"), QStringLiteral("cancel")}});
    // The ringing sound has to stop as soon as the cancel arrives, and not when the missed-call
    // notice is shown a second later, so this is checked before the wait.
    EXPECT_TRUE(DesktopNotifier::shared().playingSound().isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.size() == 2; }, 5000));
    EXPECT_EQ(shown.last().value(QStringLiteral("body")).toString(), QStringLiteral("您有未接来电"));
    EXPECT_FALSE(shown.last().contains(QStringLiteral("soundPath")));
    // Two notices were shown but one remains, because the later one carries the same identifier
    // and replaces the earlier.
    EXPECT_EQ(UserNotificationCenter::current().deliveredNotifications().size(), 1);
    DesktopNotifier::shared().setObserver({});
    UserNotificationCenter::current().reset();
    client.applicationStateChanged(false);
}
