// The call screen presented on its own: this process signs in as demo user 10001 on the local
// server, which records every call message the screen sends. Streams stand in for the peer's
// with test sources. Screenshots go to build/screens/calls_screen_*.png.
#include "CallHarness.h"
#include "DevServer.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppLocalizedString.h"
#include "calls/BRNetCellMessageManager.h"
#include "calls/BRVideoChatHelper.h"
#include "calls/BRVideoChatViewController.h"
#include "contacts/TOContactsModel.h"
#include "messaging/BRChatStatusModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/foundation/DeviceSensors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/webrtc/RTCAudioTrack.h"
#include "platform/webrtc/RTCMediaStream.h"
#include "platform/webrtc/RTCVideoSource.h"
#include "platform/webrtc/RTCVideoTrack.h"
#include "storage/BRDBManager.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QDateTime>
#include <QDir>

#include <optional>

#include <gtest/gtest.h>

using testsupport::DevServer;
using testsupport::pump;
using testsupport::screenshot;
using testsupport::waitUntil;

namespace {

// Must agree with the numeric sender id that message() puts into the peer's messages.
const QString kScreenPeer = QStringLiteral("10002");

// The centre in the parent's coordinates, kept as a double: a view 375 wide at x 0 has its centre
// at 187.5.
double centreX(const QWidget* view)
{
    return view->x() + view->width() / 2.0;
}

// Makes a stream with one video track and no audio. The pattern name is appended to a GStreamer
// source description, and is-live makes the source deliver frames at the pace of a camera.
std::shared_ptr<RTCMediaStream> patternStream(const QString& pattern)
{
    auto stream = std::make_shared<RTCMediaStream>(QStringLiteral("ARDAMS"));
    stream->addVideoTrack(std::make_shared<RTCVideoTrack>(
        QStringLiteral("ARDAMSv0"), std::make_shared<RTCVideoSource>(QStringLiteral("videotestsrc is-live=true pattern=") + pattern)));
    return stream;
}

// Each test gets a server of its own, whose record of received events is the evidence for what the
// screen sent. The application's shared instances survive from test to test, so SetUp clears the
// busy mark and TearDown closes whatever a test left open.
class CallScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        // The server has to run before its address can be put into the settings, and the sign-in
        // and the socket depend on those settings.
        server.applyToConfig();
        // This fixture starts no coturn; the tests hand the screen its streams themselves.
        callharness::configureMedia(440, QStringLiteral("smpte"), 9);
        ASSERT_TRUE(callharness::signIn(QStringLiteral("13800000001")));
        ASSERT_TRUE(callharness::connectSocket());
        // The contact is stored before any screen opens, because the screen's title is expected to
        // show this nickname instead of the id.
        TOContactsModel li;
        li.contactId = kScreenPeer;
        li.nickName = QStringLiteral("李博文");
        li.isBlack = QStringLiteral("0");
        TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(li);
        UserDefaults::standard().removeObjectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"));
        root = new ViewController;
        testsupport::showInWindow(root);
        // The callback captures the fixture, so TearDown has to remove the observer before the
        // fixture goes away.
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("NOTIFICATION_VIDEOORVOICE_MESSAGE"),
                                                        [this](const Notification&) { ++reloads; });
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(&observer);
        // A test that failed halfway may leave its call open. Hanging up here keeps the call's
        // state from reaching the next test.
        if (screen && !screen->isClosed())
            screen->disconnectClick();
        BRVideoChatHelper::sharedInstance().exitRoom();
        // Lets pending events of the closed screen run while the socket is still connected.
        pump(50);
        TOSocketManager::sharedInstance().disconnect();
    }

    // Type 0 is the calling side and 1 the called side; initType 1 is a voice call and 0 a video
    // call. The wait is not asserted here, so a test that depends on the view has to check it.
    BRVideoChatViewController* present(int type, int initType)
    {
        screen = BRVideoChatViewController::initWithToUser(kScreenPeer, type, initType);
        root->presentViewController(screen, false);
        waitUntil([&] { return screen && screen->viewIfLoaded() && screen->viewIfLoaded()->isVisible(); }, 3000);
        return screen;
    }
    // The call messages this side sent to the peer, "type content" each, in order.
    QStringList sent()
    {
        QStringList out;
        for (const QJsonValue& e : server.receivedEvents(10001)) {
            const QJsonObject data = e.toObject().value(QStringLiteral("data")).toObject();
            // Going through QVariant accepts the type as a JSON number or as a string.
            const QString type = data.value(QStringLiteral("messageType")).toVariant().toString();
            // Leaves out the media signalling, types 47 to 49, whose number and timing vary with
            // the connection.
            if (type.toInt() >= 42 && type.toInt() <= 45)
                out << type + QLatin1Char(' ') + data.value(QStringLiteral("content")).toString();
        }
        return out;
    }
    // Compares the whole record since the server started, so a test with several calls has to keep
    // extending one expected list. It returns at the first match, and a surplus message that
    // arrives later goes unnoticed.
    bool sentUntil(const QStringList& expected, int timeoutMs = 5000)
    {
        return waitUntil([&] { return sent() == expected; }, timeoutMs);
    }
    static QString busy() { return Values::string(UserDefaults::standard().objectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"))); }
    static QVariantMap message(const QString& type, const QString& content)
    {
        return {{QStringLiteral("messageType"), type}, {QStringLiteral("content"), content}, {QStringLiteral("fromId"), 10002},
                {QStringLiteral("fromType"), QStringLiteral("1")}};
    }
    // The screen may be deleted as soon as it closes, so a cleared pointer counts as closed.
    bool closed() { return waitUntil([&] { return !screen || screen->isClosed(); }, 3000); }

    DevServer server;
    ViewController* root = nullptr;
    // A QPointer, because the screen can be destroyed while a test still refers to it.
    QPointer<BRVideoChatViewController> screen;
    QObject observer;
    int reloads = 0;
};

}  // namespace

// A callee whose invitation came late asks whether it still rings: one answer per invitation
// this side holds for that callee, "11" for the one asked about, "10" for the others.
TEST_F(CallScreen, LateInvitationQueryIsAnsweredOncePerPendingInvitation)
{
    // The pending ids are stored in the given order and the answers are expected in that same
    // order. With A, B and C pending and B asked about, they are 10, 11, 10.
    struct Case {
        const char* type;
        QStringList pending;
        const char* requestId;
        QStringList answers;
    };
    // An unknown id gets a "10" for each pending invitation. With nothing pending there is still
    // one "10", so the asking side is never left without an answer.
    const Case cases[] = {
        {"42", {"A", "B", "C"}, "B", {"42 10", "42 11", "42 10"}},
        {"44", {"A", "B"}, "A", {"44 11", "44 10"}},
        {"42", {"A", "B"}, "Z", {"42 10", "42 10"}},
        {"44", {}, "A", {"44 10"}},
        // A query that names no invitation matches none.
        {"42", {"A"}, "", {"42 10"}},
        {"44", {}, "", {"44 10"}},
    };
    const QString table = QStringLiteral("br_") + kScreenPeer;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.requestId + " of " + c.pending.join(QLatin1Char(',')).toStdString());
        // Rows of the previous case would each add an answer.
        BRDBManager::shareIntance().deleteFromDB(table);
        for (const QString& id : c.pending) {
            BRChatStatusModel row;
            row.msgId = id;
            BRDBManager::shareIntance().insertDBWithModelTablename(row, table);
        }
        // The server's record keeps growing over the cases. The count is taken before the query is
        // delivered, so that everything from this index on belongs to this case.
        const int before = int(server.receivedEvents(10001).size());
        const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
        QVariantMap query = message(QString::fromLatin1(c.type), QStringLiteral("12"));
        // For an empty id the key is left out altogether, not inserted with an empty value.
        if (*c.requestId)
            query.insert(QStringLiteral("requestId"), QString::fromLatin1(c.requestId));
        query.insert(QStringLiteral("msgId"), QStringLiteral("Q-%1").arg(c.requestId));
        query.insert(QStringLiteral("sendTime"), now);
        query.insert(QStringLiteral("receiveTime"), now);
        // Hands the message straight to the receiving code, as if it had come in over the socket.
        BRNetCellMessageManager::receiveNetCallMessage(query);
        QStringList answers;
        bool withRequestId = false;
        ASSERT_TRUE(waitUntil([&] {
            // The list is rebuilt from the record at each poll; otherwise every answer would be
            // counted again.
            answers.clear();
            const QJsonArray events = server.receivedEvents(10001);
            for (qsizetype i = before; i < events.size(); ++i) {
                const QJsonObject data = events.at(i).toObject().value(QStringLiteral("data")).toObject();
                // Stays true once one answer has carried the key, whichever poll saw it.
                withRequestId = withRequestId || data.contains(QStringLiteral("requestId"));
                answers << data.value(QStringLiteral("messageType")).toVariant().toString() + QLatin1Char(' ')
                               + data.value(QStringLiteral("content")).toString();
            }
            // Waits for at least the expected number, so that surplus answers already recorded
            // make the comparison below fail.
            return answers.size() >= c.answers.size();
        }, 5000)) << answers.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(answers, c.answers);
        EXPECT_FALSE(withRequestId);
    }
    // The table outlives this test, so the last case's rows are removed as well.
    BRDBManager::shareIntance().deleteFromDB(table);
}

// Either side, either kind: how the screen rings, and what hanging up before an answer sends.
TEST_F(CallScreen, RingsAndHangsUpBeforeAnAnswer)
{
    // The hang-up code depends on the side: the caller withdraws with the invitation's own type,
    // 42 or 44, and the called side refuses with the answer's type, 43 or 45.
    struct Case {
        int type;
        int initType;
        const char* invitation;  // sent on loading, or none
        const char* name;
        const char* hangUp;
        const char* shot;
    };
    const Case cases[] = {
        {0, 1, "42 1", "正在呼叫 李博文", "42 0", "calls_screen_voice_calling"},
        {0, 0, "44 1", "正在呼叫 李博文", "44 0", "calls_screen_video_calling"},
        {1, 1, nullptr, "李博文 向您发起了语音邀请", "43 0", "calls_screen_voice_ringing"},
        {1, 0, nullptr, "李博文 向您发起了视频邀请", "45 0", "calls_screen_video_ringing"},
    };
    // Grows over all four cases, because the server's record does. The two calling cases add two
    // messages each and the two ringing cases one each, six in the end.
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        present(c.type, c.initType);
        ASSERT_TRUE(screen);
        EXPECT_EQ(busy(), kScreenPeer);
        EXPECT_TRUE(DeviceSensors::isIdleTimerDisabled());
        // The proximity sensor is for a phone held to the ear, so it is expected for voice and not
        // for video.
        EXPECT_EQ(DeviceSensors::isProximityMonitoringEnabled(), c.initType != 0);
        EXPECT_EQ(screen->nickNameLabel->text(), QString::fromUtf8(c.name));
        ASSERT_TRUE(screen->player());
        EXPECT_EQ(screen->player()->numberOfLoops(), 20);
        EXPECT_TRUE(screen->calleeResponseTimer()->isRunning());
        EXPECT_TRUE(screen->bgView->isVisible());
        EXPECT_TRUE(screen->Disconnect->isVisible());
        EXPECT_EQ(screen->Connect->isVisible(), c.type == 1);
        // On a width of 375 the centres are 281.25 for answering and 93.75 for refusing; the
        // tolerance of 1 absorbs whole-pixel placement.
        if (c.type == 1) {
            // The two buttons slid apart by a quarter of the width each.
            EXPECT_NEAR(centreX(screen->Connect), 375 * 0.75, 1);
            EXPECT_NEAR(centreX(screen->Disconnect), 375 * 0.25, 1);
        } else {
            EXPECT_NEAR(centreX(screen->Disconnect), 187.5, 1);
        }
        // The called side sends nothing while it rings, so the expected list stays as it was.
        if (c.invitation)
            expected << QString::fromLatin1(c.invitation);
        EXPECT_TRUE(sentUntil(expected)) << sent().join(QLatin1Char(',')).toStdString();
        screenshot(QString::fromLatin1(c.shot));

        // Taken just before the tap, so that exactly one reload notification is tied to this
        // hang-up.
        const int before = reloads;
        testsupport::tap(screen->Disconnect);
        ASSERT_TRUE(closed());
        expected << QString::fromLatin1(c.hangUp);
        EXPECT_TRUE(sentUntil(expected)) << sent().join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(busy().isEmpty());
        EXPECT_EQ(reloads, before + 1);
        EXPECT_FALSE(DeviceSensors::isIdleTimerDisabled());
        // Gives the closed screen's remaining events a chance to run before the next case presents
        // a new one.
        pump(20);
    }
}

// The peer's answers to a call this side made.
TEST_F(CallScreen, AnswersOfThePeer)
{
    // A null toast means that no text is looked for, and closes tells whether the screen is gone
    // once the message has been handled.
    struct Case {
        const char* type;
        const char* content;
        const char* toast;
        bool closes;
        const char* sends;  // besides the invitation
    };
    const Case cases[] = {
        {"43", "3", "对方正忙", true, nullptr},
        {"43", "0", "对方拒绝了您的请求", true, nullptr},
        {"42", "0", "对方挂断", true, nullptr},
        {"43", "2", "对方挂断", true, "43 0"},  // hung up before an answer here: a withdrawal
        {"43", "9", nullptr, false, nullptr},
    };
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.content);
        present(0, 1);
        expected << QStringLiteral("42 1");
        // The invitation has to be on record before the answer is posted, so that the order of the
        // messages is fixed.
        ASSERT_TRUE(sentUntil(expected)) << sent().join(QLatin1Char(',')).toStdString();
        // The media connection is listening for the peer: closing must leave it so.
        BRVideoChatHelper::sharedInstance().receiveAudio(kScreenPeer);
        // Posts the notification the screen listens to, which stands in for a message from the
        // peer.
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"),
                                                 message(QString::fromLatin1(c.type), QString::fromLatin1(c.content)));
        // Checked without running events: the screen closes while the notification is being
        // delivered. A screen already deleted would read as not closed here.
        EXPECT_EQ(screen && screen->isClosed(), c.closes);
        if (c.toast) {
            EXPECT_TRUE(waitUntil([&] { return testsupport::findByText(QString::fromUtf8(c.toast)) != nullptr; }, 2000));
        }
        // This is the case of content "9", which neither accepts nor ends the call: the screen
        // stays open but stops ringing. Being a voice call, it shows the loudspeaker button and no
        // camera button.
        if (c.type == QLatin1String("43") && screen && !screen->isClosed()) {
            EXPECT_FALSE(screen->player());  // the tone stops whatever the content
            EXPECT_TRUE(screen->voice_switch->isVisible());
            EXPECT_FALSE(screen->switch_Camera->isVisible());
        }
        if (c.sends) {
            // Hang-up ends the media connection; the plain closes leave it.
            expected << QStringLiteral("42 0");
            EXPECT_FALSE(BRVideoChatHelper::sharedInstance().isObserving());
        } else {
            EXPECT_TRUE(BRVideoChatHelper::sharedInstance().isObserving());
        }
        // A fixed wait followed by an exact comparison gives an unwanted message time to arrive;
        // sentUntil would stop at the first match.
        pump(300);
        EXPECT_EQ(sent(), expected);
        // The case that stays open is hung up by hand, which adds the caller's withdrawal to the
        // record.
        if (screen && !screen->isClosed()) {
            screen->disconnectClick();
            expected << QStringLiteral("42 0");
            EXPECT_TRUE(sentUntil(expected));
        }
        ASSERT_TRUE(closed());
        EXPECT_TRUE(busy().isEmpty());
        // Ends the listening that the plain closes leave on, so that each case starts from the
        // same state.
        BRVideoChatHelper::sharedInstance().exitRoom();
    }
}

// Calls the timer's handler directly instead of waiting for the answer period to pass, then steps
// a manual clock through the delay before the screen closes.
TEST_F(CallScreen, AnswerTimerEndsAnUnansweredCall)
{
    struct Case {
        int type;
        bool timeoutTone;
        const char* sends;
    };
    // Both are video calls. The called side refuses with 45 and keeps its ringing tone; the caller
    // withdraws with 44 and changes to a time-out tone.
    const Case cases[] = {{1, false, "45 0"}, {0, true, "44 0"}};
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        present(c.type, 0);
        if (c.type == 0)
            expected << QStringLiteral("44 1");
        // With motion on, the toast stays up for its three seconds, as a person sees it.
        Animation::setEnabled(true);
        // Created before the handler runs, so that the closing delay is measured on it. The
        // optional lets it be destroyed by hand further down.
        std::optional<ManualClock> clock(std::in_place);
        screen->onBRTimerFired(*screen->calleeResponseTimer());
        QWidget* toast = testsupport::findByText(QStringLiteral("接听超时"));
        ASSERT_TRUE(toast);
        // The toast lies clear of the buttons a person may still tap.
        for (const Button* button : {screen->Connect, screen->Disconnect}) {
            // The calling side has no visible answer button, so that one is skipped.
            if (!button || !button->isVisible())
                continue;
            // Both areas are mapped to window coordinates, since the button and the toast have
            // different parents. The text found is a child of the toast, so its parent gives the
            // full area.
            const QRect buttonArea(button->mapTo(button->window(), QPoint(0, 0)), button->size());
            const QRect toastArea(toast->parentWidget()->mapTo(toast->window(), QPoint(0, 0)), toast->parentWidget()->size());
            EXPECT_FALSE(buttonArea.intersects(toastArea)) << button->objectName().toStdString();
        }
        ASSERT_TRUE(screen->player());
        // 0 loops means that the time-out tone plays once, and 20 that the ringing player was left
        // alone.
        EXPECT_EQ(screen->player()->numberOfLoops(), c.timeoutTone ? 0 : 20);
        EXPECT_EQ(screen->timeLabel->text(), QString());
        // Saved at once, while the time-out toast is still up.
        Screen::main().saveScreenshot(QDir(testsupport::screensDir()).filePath(QStringLiteral("calls_screen_timed_out_%1").arg(c.type) + QStringLiteral(".png")));
        // Running animations are brought to their end before motion is switched off again.
        Animation::finishAll();
        Animation::setEnabled(false);
        EXPECT_FALSE(screen->isClosed());
        // Closed 2 s after the time-out, not before.
        clock->advance(1999);
        // The manual clock only makes the timer due; running the events lets it act.
        pump(0);
        ASSERT_TRUE(screen);
        EXPECT_FALSE(screen->isClosed());
        // 1999 + 1 reaches the 2000 ms at which the screen has to close.
        clock->advance(1);
        pump(0);
        ASSERT_TRUE(!screen || screen->isClosed());
        // Real time has to be back before the wait for the server's record.
        clock.reset();
        expected << QString::fromLatin1(c.sends);
        EXPECT_TRUE(sentUntil(expected)) << sent().join(QLatin1Char(',')).toStdString();
    }
}

// Answering a video call, then the streams, the swap, the drag, the two buttons and hang-up.
TEST_F(CallScreen, AnsweredVideoCallShowsBothStreams)
{
    present(1, 0);
    // A tap on the button itself, so its wiring is tested along with the answer.
    testsupport::tap(screen->Connect);
    EXPECT_TRUE(screen->isAnswer());
    EXPECT_FALSE(screen->Connect->isVisible());
    // No player is left once the call is answered, so the ringing cannot run on into the
    // conversation.
    EXPECT_FALSE(screen->player());
    EXPECT_TRUE(screen->timer()->isRunning());
    EXPECT_TRUE(screen->switch_Camera->isVisible());
    EXPECT_TRUE(screen->voice_switch->isVisible());
    // Three buttons now share the row at a quarter, a half and three quarters of 375: 93.75, 187.5
    // and 281.25.
    EXPECT_NEAR(centreX(screen->switch_Camera), 375 * 0.25, 1);
    EXPECT_NEAR(centreX(screen->Disconnect), 187.5, 1);
    EXPECT_NEAR(centreX(screen->voice_switch), 375 * 0.75, 1);
    auto& helper = BRVideoChatHelper::sharedInstance();
    // Answering hands the peer and the kind of call to the helper before any stream exists; kind 0
    // is video, as in present().
    EXPECT_EQ(helper.connectionId(), kScreenPeer);
    EXPECT_EQ(helper.cellType(), 0);
    EXPECT_TRUE(helper.isObserving());
    EXPECT_TRUE(sentUntil({QStringLiteral("45 1")}));
    ASSERT_TRUE(waitUntil([&] { return AudioSession::sharedInstance().outputOverride() == AudioSession::PortOverride::Speaker; }, 1000));
    // Moves the start back by 65 s instead of waiting. Firing the duration timer then has to print
    // one minute and five seconds.
    screen->setStartTime(screen->startTime() - 65);
    screen->onBRTimerFired(*screen->timer());
    EXPECT_EQ(screen->timeLabel->text(), QStringLiteral("01:05"));
    screenshot(QStringLiteral("calls_screen_video_answered"));

    // Streams: the local camera (a pattern) small and mirrored, the peer's large.
    screen->videoChatHelperSetLocalStreamUserId(helper, patternStream(QStringLiteral("smpte")), QStringLiteral("10001"));
    // The streams are handed over through the methods the helper calls on the screen, so no peer
    // connection is needed.
    screen->videoChatHelperAddRemoteStreamUserId(helper, patternStream(QStringLiteral("ball")), kScreenPeer);
    // Rendered frames prove that the pictures arrive; the size and the visibility checked below
    // depend on them.
    ASSERT_TRUE(waitUntil([&] {
        return screen->localVideoView()->framesRendered() > 2 && screen->remoteVideoView()->framesRendered() > 2;
    }, 8000));
    EXPECT_FALSE(screen->bgView->isVisible());
    EXPECT_FALSE(screen->ConnectionStateLabel->isVisible());
    EXPECT_TRUE(screen->MeVideoBackView->isVisible());
    EXPECT_TRUE(screen->localVideoView()->isMirrored());
    EXPECT_EQ(screen->localVideoView()->parentWidget(), screen->MeVideoBackView);
    EXPECT_EQ(screen->remoteVideoView()->parentWidget(), screen->UserVideoBackView);
    // 640 x 480 pictures: the ratio is 0.75, the large picture fills the width.
    EXPECT_DOUBLE_EQ(screen->remoteVideoViewRatio(), 0.75);
    // 375 x 0.75 is 281.25, which becomes 281 in whole pixels.
    EXPECT_EQ(screen->remoteVideoView()->geometry().size(), QSize(375, 281));
    pump(300);
    screenshot(QStringLiteral("calls_screen_video_connected"));

    // A tap on the small area swaps the two, a second one swaps them back.
    testsupport::tap(screen->MeVideoBackView);
    // The swap exchanges the parents of the two video views; the small and the large frame stay
    // where they are.
    EXPECT_FALSE(screen->switchState());
    EXPECT_EQ(screen->localVideoView()->parentWidget(), screen->UserVideoBackView);
    pump(300);
    screenshot(QStringLiteral("calls_screen_video_swapped"));
    // Calls the tap's handler directly for the way back.
    screen->onChangeView();
    EXPECT_EQ(screen->remoteVideoView()->parentWidget(), screen->UserVideoBackView);

    // Drags: released, the small area snaps to a side and within the top and bottom bands.
    struct Drag {
        // The point of release and the centre the small area should come to rest at.
        QPointF to;
        QPointF centre;
    };
    // The resting centres 70 and 305 lie equally far from the sides of a screen 375 wide. The
    // height is held between 100 and 577, so a release at 40 ends at 100 and one at 640 at 577.
    const Drag drags[] = {
        {{40, 300}, {70, 300}},        // left half, kept height
        {{300, 40}, {305, 100}},       // top: held at 100
        {{300, 640}, {305, 667 - 90}}, // bottom band
    };
    for (const Drag& d : drags) {
        // Each drag starts from where the previous one left the area, so the order of the cases
        // matters.
        testsupport::swipe(screen->MeVideoBackView->geometry().center(), d.to, 200, 8);
        // Leaves the snap time to finish before the position is read.
        pump(700);
        EXPECT_NEAR(centreX(screen->MeVideoBackView), d.centre.x(), 1.5);
        EXPECT_NEAR(screen->MeVideoBackView->geometry().center().y(), d.centre.y(), 1.5);
    }
    // Snapped to the bottom band, the small video lies below the button row.
    for (Button* b : {screen->voice_switch, screen->Disconnect, screen->switch_Camera})
        EXPECT_FALSE(screen->MeVideoBackView->geometry().intersects(b->geometry())) << b->objectName().toStdString();
    // Dragged over the button row, the small video leaves the buttons on top.
    const QList<QObject*> stack = screen->voice_switch->parentWidget()->children();
    // Qt keeps children in stacking order, the last on top, so a higher index means drawn above
    // and first to receive a tap.
    EXPECT_GT(stack.indexOf(screen->voice_switch), stack.indexOf(screen->MeVideoBackView));
    EXPECT_GT(stack.indexOf(screen->Disconnect), stack.indexOf(screen->MeVideoBackView));
    screenshot(QStringLiteral("calls_screen_video_dragged"));

    // Loudspeaker: handset, then loudspeaker again.
    screen->voiceSwitchClick(screen->voice_switch);
    // Selected stands for the handset, and the output override is gone with it.
    EXPECT_TRUE(screen->voice_switch->isSelected());
    ASSERT_TRUE(waitUntil([&] { return AudioSession::sharedInstance().outputOverride() == AudioSession::PortOverride::None; }, 1000));
    screen->voiceSwitchClick(screen->voice_switch);
    ASSERT_TRUE(waitUntil([&] { return AudioSession::sharedInstance().outputOverride() == AudioSession::PortOverride::Speaker; }, 1000));
    // Camera: to the back, unmirrored, the button resting for 2 s.
    {
        // Lives in a block of its own, so that the waits after it run on real time again.
        ManualClock clock;
        screen->switchCameraClick(screen->switch_Camera);
        EXPECT_TRUE(screen->isSwitchBack());
        EXPECT_FALSE(screen->switch_Camera->isEnabled());
        // Mirroring suits the front camera, where people expect to see themselves as in a mirror;
        // the back camera shows the scene as it is.
        EXPECT_FALSE(screen->localVideoView()->isMirrored());
        clock.advance(1999);
        pump(0);
        EXPECT_FALSE(screen->switch_Camera->isEnabled());
        // Completes the 2000 ms for which the button rests after a switch.
        clock.advance(1);
        pump(0);
        EXPECT_TRUE(screen->switch_Camera->isEnabled());
    }

    // The peer hangs up: the answered call ends with 45 "2".
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"), message(QStringLiteral("45"), QStringLiteral("2")));
    // The call had been answered, so closing sends content "2"; a call given up while ringing
    // sends "0".
    ASSERT_TRUE(closed());
    EXPECT_TRUE(sentUntil({QStringLiteral("45 1"), QStringLiteral("45 2")}));
    // Hanging up also ends the helper's listening for this peer.
    EXPECT_FALSE(helper.isObserving());
}

// A voice call answered by the peer keeps the avatar; a forced logout hangs up first.
TEST_F(CallScreen, AnsweredVoiceCallAndForcedLogout)
{
    present(0, 1);
    // Makes sure that the invitation has left before its acceptance is posted.
    ASSERT_TRUE(sentUntil({QStringLiteral("42 1")}));
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"), message(QStringLiteral("43"), QStringLiteral("1")));
    EXPECT_TRUE(screen->isAnswer());
    EXPECT_TRUE(screen->timer()->isRunning());
    EXPECT_EQ(BRVideoChatHelper::sharedInstance().connectionId(), kScreenPeer);
    // The voice stream: no video, the blurred avatar stays.
    auto voice = std::make_shared<RTCMediaStream>(QStringLiteral("ARDAMS"));
    // An audio track alone: the screen must tell from the missing video track that there is no
    // picture to show.
    voice->addAudioTrack(std::make_shared<RTCAudioTrack>(QStringLiteral("ARDAMSa0")));
    screen->videoChatHelperAddRemoteStreamUserId(BRVideoChatHelper::sharedInstance(), voice, kScreenPeer);
    EXPECT_TRUE(screen->bgView->isVisible());
    EXPECT_TRUE(screen->avaterImageView->isVisible());
    EXPECT_FALSE(screen->UserVideoBackView->isVisible());
    EXPECT_FALSE(screen->switch_Camera->isVisible());
    EXPECT_TRUE(screen->voice_switch->isVisible());
    // Fired right after the call was accepted, so less than a second has passed.
    screen->onBRTimerFired(*screen->timer());
    EXPECT_EQ(screen->timeLabel->text(), QStringLiteral("00:00"));
    pump(200);
    screenshot(QStringLiteral("calls_screen_voice_answered"));
    // The older platforms' blur, a dark bar over the background, which this platform does not take.
    QWidget* bar = screen->BlurWithImageViewForiOS7(screen->bgView);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->geometry(), screen->bgView->rect());
    EXPECT_DOUBLE_EQ(Geometry::alpha(bar), 0.95);
    // The bar is the test's to delete; left in place it would cover the background for the rest of
    // the test.
    delete bar;

    // The session ends at once: the hang-up is made (both timers stop) though the server may not
    // get it any more.
    // The holder goes with the window, which may be gone by the time the toast shows.
    QPointer<BRTimerHolder> durationTimer = screen->timer();
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_LOGOUT"));
    // Checked before any events run, so the hang-up has to happen within the notification itself.
    EXPECT_FALSE(BRVideoChatHelper::sharedInstance().isObserving());
    ASSERT_TRUE(waitUntil([&] { return testsupport::findByText(QStringLiteral("账户从其他地方登陆，被迫下线")) != nullptr; }, 2000));
    // A holder already destroyed counts as stopped.
    EXPECT_TRUE(!durationTimer || !durationTimer->isRunning());
    ASSERT_TRUE(closed());
    // A forced logout also removes the stored user, so the session cannot be taken up again.
    EXPECT_FALSE(UserDefaults::standard().objectForKey(QStringLiteral("userInfo")).isValid());
    EXPECT_TRUE(busy().isEmpty());
}

// The screen's alerts and toasts are looked up in the UI language.
TEST_F(CallScreen, AlertsAndToastsFollowTheUiLanguage)
{
    // Set before the screen is presented, because the permission alerts come up with it.
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    Config::setOverride(QStringLiteral("microphone/authorization"), QStringLiteral("denied"));
    Config::setOverride(QStringLiteral("camera/authorization"), QStringLiteral("denied"));
    present(0, 1);
    // Looks for the translation of the key in the current language, not for the key itself.
    const auto shown = [](const char* key) {
        return waitUntil([key] { return testsupport::findByText(AppLocalizedString(QString::fromUtf8(key))) != nullptr; }, 2000);
    };
    for (const char* key : {"提示", "请打开麦克风权限", "请打开摄像头权限", "取消", "确定"})
        EXPECT_TRUE(shown(key)) << key;
    // Pins one translation word for word. If the lookup returned its key unchanged, the checks
    // above would still pass.
    EXPECT_EQ(AppLocalizedString(QStringLiteral("请打开摄像头权限")), QStringLiteral("Please allow camera access"));
    screen->onBRTimerFired(*screen->calleeResponseTimer());
    EXPECT_TRUE(shown("接听超时"));
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_LOGOUT"));
    EXPECT_TRUE(shown("账户从其他地方登陆，被迫下线"));
    ASSERT_TRUE(closed());
    // The language is a stored default and would otherwise carry over into the tests that follow.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage"));
}

// "Denied" and "restricted" have to lead to the same alert. The call is a voice call, yet the
// camera alert is expected as well.
TEST_F(CallScreen, RefusedPermissionsShowBothAlertsAndTheCallGoesOn)
{
    Config::setOverride(QStringLiteral("microphone/authorization"), QStringLiteral("denied"));
    Config::setOverride(QStringLiteral("camera/authorization"), QStringLiteral("restricted"));
    present(0, 1);
    EXPECT_TRUE(waitUntil([&] { return testsupport::findByText(QStringLiteral("请打开麦克风权限")) != nullptr; }, 2000));
    // Looked up without a wait: once the microphone alert is found, the camera alert must be there
    // too.
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("请打开摄像头权限")));
    // The invitation goes out although neither alert has been answered.
    EXPECT_TRUE(sentUntil({QStringLiteral("42 1")}));
    pump(300);
    screenshot(QStringLiteral("calls_screen_permission_alert"));
}
