// Bubble taps and menus, the chat screens' answers, voice recording and playback and the
// red-packet and transfer bubbles, against the local server (the app is demo user 10001).
#include "../chat/ChatSupport.h"
#include "NavigationStack.h"
#include "ServerSuite.h"
#include "PixelCheck.h"
#include "ScreenMessages.h"

#include "app/AppLocalizedString.h"
#include "chat/TOInputFunctionView.h"
#include "chat/TORecordView.h"
#include "chatdisplay/RevertEmojiToFriendViewController.h"
#include "chatdisplay/TOAudioPlayer.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "messaging/VoiceAmr.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/DeviceSensors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/media/AudioSession.h"
#include "platform/sdk/StickerCenter.h"
#include "platform/sdk/StickerKeyboard.h"
#include "chat/TOTextView.h"
#include <QCoreApplication>
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/EditMenu.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/Pasteboard.h"
#include "app/JSON.h"
#include "redpackets/GetRedPacketSucVC.h"
#include "redpackets/TOShowRedPacketView.h"
#include "redpackets/TOTransferResultViewController.h"
#include "translation/ZLPhotoPickerBrowserViewController.h"
#include "media/TOShowImageControl.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/Touch.h"
#include "storage/TOSQDBStorageDataModel.h"

#include <QPushButton>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QJsonDocument>
#include <QSemaphore>
#include <QThread>
#include <QUrlQuery>
#include <QPainter>

#include <atomic>
#include <cmath>

using namespace chattest;

namespace {

// Reads the system clock directly, so a ManualClock in a test does not move it. Send times built
// from it are real times, and tests that need a message of a given age subtract milliseconds from
// it.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Stores a message of any kind in two writes: storedMessage writes it as it does for text, then
// the map is given the wanted messageType and written again under the same msgId. Tests that call
// this once per message find one row per call. The map is returned so that a caller can add
// further keys and write it a third time, as the received-voice test does with audioLocationPath.
QVariantMap storedOfType(const QString& msgId, const QString& from, const QString& to, qint64 sendTime, const QString& type,
                         const QString& content, const QString& status = QStringLiteral("1"))
{
    QVariantMap m = storedMessage(msgId, from, to, sendTime, content, false, status);
    m.insert(QStringLiteral("messageType"), type);
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(m);
    return m;
}

// A WAV file of a tone of the given length (8000 Hz mono).
QString toneFile(double seconds)
{
    QByteArray pcm;
    // The length is cut to whole samples: 3 seconds at 8000 Hz gives 24000 samples, which is 48000
    // bytes at two bytes each.
    const int n = int(seconds * AudioRecorder::kSampleRate);
    for (int i = 0; i < n; ++i) {
        // A 440 Hz sine with a peak of 12000, well inside the 32767 a signed 16-bit sample can
        // hold, so nothing clips. It is also loud enough to move the recording overlay off its
        // first level picture.
        const qint16 v = qint16(12000 * std::sin(2 * M_PI * 440 * i / AudioRecorder::kSampleRate));
        pcm.append(reinterpret_cast<const char*>(&v), 2);
    }
    // The name is fixed, so each call overwrites the tone written before. A caller that needs two
    // tones at once must read or copy the first before it asks for the second.
    const QString path = QDir(Sandbox::tmpPath()).filePath(QStringLiteral("tone.wav"));
    QDir().mkpath(Sandbox::tmpPath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(AudioRecorder::wavFileWithPcm(pcm));
    // The file object goes out of scope with this return, which flushes and closes it, so the
    // caller gets a path to a complete file.
    return path;
}

// Recordings are named by a signed 32-bit number.
const QRegularExpression kRecordingName(QStringLiteral("^-?[0-9]{1,10}\\.wav$"));

// Lists only names that are a whole number and ".wav". Other voice files in Documents, such as the
// AudioKEPT.wav one test copies there, do not match and are not counted.
QStringList recordingsInDocuments()
{
    return QDir(Sandbox::documentsPath()).entryList(QDir::Files).filter(kRecordingName);
}

// Looks at the key window at this moment only. A toast that has been replaced is better looked for
// with toastTold, which does not depend on what is still on the screen.
bool toastShows(const QString& text)
{
    return !testsupport::findAllByText(text, Window::keyWindow()).isEmpty();
}

// Whether a text toast with text was put up, whether it still shows or a later one took its place.
bool toastTold(const QString& text)
{
    // Goes through the labels of every window, not just the key one. findChildren also returns
    // hidden widgets, so a toast that a later one pushed aside is still found for as long as its
    // label exists.
    for (Window* window : Window::windows())
        for (const Label* label : window->findChildren<Label*>(QStringLiteral("hudLabel")))
            if (label->text() == text)
                return true;
    return false;
}

// A photo of size pixels, its left half in left and its right half in right, uploaded (as
// JPEG) to the local server: its address there.
QString uploadedPhoto(const QSize& size, const QColor& left, const QColor& right)
{
    QImage photo(size, QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it has ended before the image is handed to
        // the upload.
        QPainter painter(&photo);
        painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), left);
        // The right half takes what the left leaves, so an odd width is still filled to its edge:
        // 1601 pixels would give 800 on the left and 801 on the right.
        painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), right);
    }
    QString address;
    bool answered = false;
    // The answer comes through a callback, so the function waits for the flag rather than for an
    // address: a refused upload also sets it and ends the wait early. Only result 1 fills the
    // address, taken from the first entry of the list. Otherwise it stays empty, and the callers
    // assert that it is not.
    TOBusinessManager::upLoadImageWithImage(photo, [&](int result, const QVariant& info) {
        answered = true;
        if (result == 1)
            address = info.toList().value(0).toString();
    });
    waitUntil([&] { return answered; }, 30000);
    return address;
}

bool showsPicture(const ImageView* view)
{
    // A view without a picture and a view still holding the placeholder both count as showing
    // nothing. Cache keys are compared instead of pixels, since image copies that share their data
    // have the same key.
    return view && !view->image().isNull()
        && view->image().cacheKey() != Images::named(QStringLiteral("my_placeholder_image")).cacheKey();
}

class BubbleActions : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        // A fatal failure inside resetServer would only return from that function. The wrapper
        // makes it end SetUp as well, so no test runs against a server in an unknown state.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        ASSERT_TRUE(signInAs(QStringLiteral("13800000001")));
        storeFriend(kPeer, QStringLiteral("李博文"), QStringLiteral("小李"));
        // The socket is connected after the sign-in and before any screen is opened, so each test
        // starts with a live connection. The server's log goes into the failure message because
        // the cause often shows only there.
        ASSERT_TRUE(connectSocket()) << s_server->log().toStdString();
        root = new ViewController;
        navigation = testsupport::showInNavigation(root);
    }
    // The configuration overrides, the edit menu and the socket manager are shared by the whole
    // process. Without this clean-up an unreachable address or a fake microphone set by one test
    // would still be in force in the next.
    void TearDown() override
    {
        Config::clearOverrides();
        if (EditMenu::shared().isMenuVisible())
            EditMenu::shared().setMenuVisible(false);
        TOSocketManager::sharedInstance().disconnect();
    }

    // Scrolls the row into view first, because the table has cells only for rows it draws. The
    // result is null when the row has no chat cell. A reload can give the row to another cell, so
    // the tests call this again after such a step rather than keep the pointer.
    TOSingleChatCell* cellAt(TOChatScreen* chat, int row)
    {
        chat->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Bottom, false);
        settle();
        return dynamic_cast<TOSingleChatCell*>(chat->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }

    // Gives the titles in the order the menu shows them. A hidden menu gives an empty list, even
    // if items of an earlier showing are still set, so a comparison with a list of titles also
    // checks that the menu is up.
    QStringList shownMenuTitles()
    {
        QStringList titles;
        if (!EditMenu::shared().isMenuVisible())
            return titles;
        for (const auto& item : EditMenu::shared().menuItems())
            titles << item.title;
        return titles;
    }

    // 10002 (pay password "654321", 100 U币) sends one share of a coin packet to a user ("1") or a
    // group ("2"); the app is then 10001 again, connected. Gives the packet's id.
    QString peerSendsCoinPacket(const QString& destType, const QString& destId, const QString& money, const QString& greeting)
    {
        // The server's state holds the pay password as the hex text of its MD5, while the request
        // further down sends the plain digits. The two must be changed together.
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash("654321", QCryptographicHash::Md5).toHex());
        // Failures are reported with EXPECT throughout, because ASSERT cannot be used in a
        // function that returns a value. The caller learns of a failure from an empty packet id
        // and asserts on that.
        EXPECT_FALSE(server().control("POST", "state", QJsonObject{{"users", QJsonObject{{"10002", QJsonObject{{"payPassword", md5}}}}},
                                                                  {"coins", QJsonObject{{"10002", QJsonObject{{"ub", 100}, {"tb", 5}}}}}})
                         .isUndefined());
        // The sign-in must come before the request is built, since the request reads lyToken from
        // the user defaults and has to carry the sender's token, not the one from SetUp.
        EXPECT_TRUE(signInAs(QStringLiteral("13800000002")));
        // An optional keeps "no answer yet" apart from "failed". The error callback stores an
        // empty map, which ends the wait at once and then yields an empty packet id.
        std::optional<QVariantMap> sent;
        TOBusinessManager::POST(QStringLiteral("/chat/sendUTRedPacket"),
                                {{"destType", destType}, {"destId", destId}, {"sendPacketType", "1"}, {"redPacketType", "2"},
                                 {"money", money}, {"num", "1"}, {"content", greeting}, {"pay_password", "654321"},
                                 {"lytoken", UserDefaults::standard().stringForKey(QStringLiteral("lyToken"))},
                                 {"userId", kPeer}},
                                {}, [&](HttpOperation&, const QVariant& r) { sent = r.toMap(); },
                                [&](HttpOperation&, const HttpError&) { sent = QVariantMap(); });
        EXPECT_TRUE(waitUntil([&] { return sent.has_value(); }, 10000));
        const QString packetId = sent ? sent->value("data").toMap().value("lypacketId").toString() : QString();
        EXPECT_FALSE(packetId.isEmpty()) << (sent ? QJsonDocument::fromVariant(*sent).toJson().toStdString() : std::string());
        // The connection made in SetUp is closed before the app changes user again, then opened
        // anew after the sign-in. That leaves 10002 unconnected, so messages for him wait on the
        // server, where peerHasWaiting can find them.
        TOSocketManager::sharedInstance().disconnect();
        EXPECT_TRUE(signInAs(QStringLiteral("13800000001")));
        EXPECT_TRUE(connectSocket());
        return packetId;
    }

    DevServer& server() { return *s_server; }
    ViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
};

// Records what a cell hands to its screen.
class CellCalls final : public TOSingleChatCellDelegate {
public:
    void singleChatCellDidClickOnRedPacket(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) override { calls << "redPacket"; }
    void singleChatCellDidClickOnTransfer(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) override { calls << "transfer"; }
    void singleChatCellDidClickOnNameCard(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) override { calls << "nameCard"; }
    void singleChatCellDidClickOnPosition(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) override { calls << "position"; }
    void singleChatCellDidClickOnVideo(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) override { calls << "video"; }
    void singleChatCellDidClickOnEmoji(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&) override { calls << "sticker"; }
    void backSingleChatViewImageViewController(int) override { calls << "picture"; }
    void tapDetleTobackSingleChatViewController(int) override { calls << "deleted"; }
    QStringList calls;
};

// A table of red-packet bubbles drawn by reused chat cells, as the chat screens draw them.
class PacketRows final : public TableViewDataSource, public TableViewDelegate {
public:
    explicit PacketRows(CellCalls& calls) : m_calls(calls)
    {
        // The send times lie five seconds back and one millisecond apart, which keeps the three
        // rows distinct and in order.
        const qint64 t = QDateTime::currentMSecsSinceEpoch() - 5000;
        for (int i = 0; i < 3; ++i) {
            auto message = std::make_shared<TOMessageModel>();
            message->msgId = QStringLiteral("R%1").arg(i);
            message->fromId = kPeer;
            message->destId = kMe;
            message->fromType = QStringLiteral("1");
            message->messageType = QStringLiteral("17");
            // The marker %1 stands twice and one arg call fills both, so row 1 gets "r1" as its
            // text and "1" as its packet id.
            message->content = QStringLiteral("{\"msg\":\"r%1\",\"lypacketId\":\"%1\",\"sendPacketType\":1}").arg(i);
            message->sendTime = QString::number(t + i);
            auto frame = std::make_shared<TOMessageFrameModel>();
            frame->setMessage(message);
            frames.append(frame);
        }
    }
    int tableViewNumberOfRowsInSection(TableView*, int) override { return int(frames.size()); }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& path) override
    {
        // The table's pool may be empty, in which case the cast gives null and a new cell is made.
        // Going through the pool is the point of this class: it is what puts a cell that was just
        // tapped behind another row.
        auto* cell = dynamic_cast<TOSingleChatCell*>(table->dequeueReusableCell(QString::fromLatin1(TOSingleChatCell::kReuseIdentifier)));
        if (!cell)
            cell = new TOSingleChatCell;
        // A pooled cell still carries the values of the row it drew before, so the row number, the
        // frame and the delegate are all set on every pass, not only when the cell is new.
        cell->indexrow = path.row;
        cell->setMessageFrame(frames.at(path.row));
        cell->setDelegate(&m_calls);
        return cell;
    }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& path) override { return frames.at(path.row)->cellHeight(); }
    QList<std::shared_ptr<TOMessageFrameModel>> frames;

private:
    // Held by reference: the recorder must be declared before this object and outlive it and the
    // table's cells.
    CellCalls& m_calls;
};

}  // namespace

// The table fixes the rule for each kind: recall is offered only on one's own messages, copy only
// for type 2, and forwarding only for types 3 and 34. An empty string stands for no menu at all,
// since joining an empty list gives an empty string.
TEST(BubbleMenus, ItemsFollowTheKindAndTheSender)
{
    const struct {
        int type;
        const char* own;
        const char* peer;
    } cases[] = {
        {2, "复制,撤回,删除", "复制,删除"},
        {3, "撤回,删除,转发给朋友", "删除,转发给朋友"},
        {34, "撤回,删除,转发给朋友", "删除,转发给朋友"},
        {16, "撤回,删除", "删除"},
        {17, "", ""}, {18, "", ""}, {20, "", ""}, {28, "", ""}, {29, "", ""}, {30, "", ""}, {32, "", ""}, {46, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TOSingleChatCell::menuTitlesFor(c.type, true).join(QLatin1Char(',')), QString::fromUtf8(c.own)) << c.type;
        EXPECT_EQ(TOSingleChatCell::menuTitlesFor(c.type, false).join(QLatin1Char(',')), QString::fromUtf8(c.peer)) << c.type;
    }
    // These names are accepted whatever the kind of message. Which of them a bubble really offers
    // is decided by the title lists above, so an action such as collectMenuItem: can be accepted
    // here without appearing in them.
    for (const char* accepted : {"copyMenuItem:", "forwardingMenuItem:", "collectMenuItem:", "deleteMenuItem:", "revertToFriendMenuItem:"})
        EXPECT_TRUE(TOSingleChatCell::canPerformAction(QString::fromLatin1(accepted))) << accepted;
    // The standard editing commands must be refused, or they would appear in the bubble's menu
    // next to its own items. The empty name is refused as well.
    for (const char* refused : {"paste:", "select:", "selectAll:", "cut:", ""})
        EXPECT_FALSE(TOSingleChatCell::canPerformAction(QString::fromLatin1(refused))) << refused;
}

TEST(BubbleGestures, TouchesOnButtonsAreRefused)
{
    // The cell is declared first on purpose. Stack objects are destroyed in reverse order, so the
    // child widgets leave their parent before the cell goes. Declared the other way round, the
    // cell would try to delete children that live on the stack.
    TOSingleChatCell cell;
    TapGesture gesture(&cell);
    Button button(ButtonType::Custom, &cell);
    // A plain Qt button is tried next to the app's own Button class, so the refusal must hold for
    // both kinds. Any other widget inside the cell, tried last, lets the gesture have the touch.
    QPushButton plain(&cell);
    QWidget other(&cell);
    Touch touch;
    touch.view = &button;
    EXPECT_FALSE(cell.gestureShouldReceiveTouch(gesture, touch));
    touch.view = &plain;
    EXPECT_FALSE(cell.gestureShouldReceiveTouch(gesture, touch));
    touch.view = &other;
    EXPECT_TRUE(cell.gestureShouldReceiveTouch(gesture, touch));
}

TEST(BubbleRecall, TwoMinutesAtMostAndAContentThatSurvivesQuotes)
{
    // The first argument is the send time, the second the present. The limit is inclusive: an age
    // of exactly 120000 ms is allowed and 120001 ms is not.
    EXPECT_TRUE(TOChatScreen::recallAllowed(1000, 1000 + 120000));
    EXPECT_FALSE(TOChatScreen::recallAllowed(1000, 1000 + 120001));
    EXPECT_TRUE(TOChatScreen::recallAllowed(1000, 1000));
    const struct {
        const char* id;
        const char* name;
    } cases[] = {{"M1", "张三"}, {"M-2", "say \"hi\""}, {"M3", "back\\slash"}, {"M4", ""}};
    // The names hold a quote, a backslash and nothing at all. A content glued together without
    // escaping would break on the first two when it is parsed back, while an empty name must still
    // come back as an empty string.
    for (const auto& c : cases) {
        const QString content = TOChatScreen::recallContentFor(QString::fromUtf8(c.id), QString::fromUtf8(c.name));
        EXPECT_TRUE(content.startsWith(QStringLiteral("{\"id\":\""))) << content.toStdString();
        // The text itself is checked as well as its meaning: it has to begin with the id key and
        // have no blank after a colon, that is, be in compact form.
        EXPECT_FALSE(content.contains(QStringLiteral("\": "))) << content.toStdString();
        const QVariantMap parsed = JSON::objectFromJSONString(content).toMap();
        EXPECT_EQ(parsed.value("id").toString(), QString::fromUtf8(c.id));
        EXPECT_EQ(parsed.value("name").toString(), QString::fromUtf8(c.name));
        // The order of the keys can only be seen in the raw text, because a QVariantMap sorts its
        // keys and would hide a wrong order.
        EXPECT_LT(content.indexOf(QStringLiteral("\"id\"")), content.indexOf(QStringLiteral("\"name\"")));
    }
}

// Every preparation of the player listens once more for the app leaving the foreground, so
// the delegate hears of it once per preparation so far.
TEST(BubbleVoicePlayer, EachPreparationListensOnceMoreForLeavingTheApp)
{
    struct Counter : TOAudioPlayerDelegate {
        int finished = 0;
        void audioPlayerDidFinishPlayVoice() override { ++finished; }
    } counter;
    // The player is one shared object, so earlier tests in the same process may already have
    // prepared it. That is why the test measures a starting count instead of expecting a fixed
    // one.
    TOAudioPlayer& player = TOAudioPlayer::sharedInstance();
    player.setDelegate(&counter);
    player.setupPlayVoice();
    NotificationCenter::defaultCenter().post(QStringLiteral("UIApplicationWillResignActiveNotification"));
    const int before = counter.finished;
    EXPECT_GE(before, 1);
    player.setupPlayVoice();
    player.setupPlayVoice();
    // Only the second notice is to be counted. If the first gave 1, two more preparations must
    // make this one give 3, which shows that a preparation adds a listener without removing the
    // earlier ones.
    counter.finished = 0;
    NotificationCenter::defaultCenter().post(QStringLiteral("UIApplicationWillResignActiveNotification"));
    EXPECT_EQ(counter.finished, before + 2);
    // The counter lives on this function's stack while the player lives on, so the player must let
    // go of it before the test returns.
    player.setDelegate(nullptr);
}

TEST(BubbleVoiceFiles, RecordingsAreNumberedInDocuments)
{
    const QString documents = Sandbox::documentsPath();
    const QString fresh = TOChatScreen::newRecordingPath();
    EXPECT_EQ(QFileInfo(fresh).absolutePath(), QFileInfo(documents).absoluteFilePath());
    EXPECT_TRUE(kRecordingName.match(QFileInfo(fresh).fileName()).hasMatch()) << fresh.toStdString();
    // Two calls in a row must give different names even though nothing has been written under the
    // first one yet.
    EXPECT_NE(fresh, TOChatScreen::newRecordingPath());
    // A number whose file is there (an earlier recording, maybe sent) is drawn again; the earlier
    // file stays as it was.
    QFile earlier(QDir(documents).filePath(QStringLiteral("5.wav")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // The numbers are drawn as unsigned 32-bit values and written as signed ones. The first two
    // draws name the existing 5.wav and are passed over; the third, 4294967289 when read as
    // unsigned, becomes "-7.wav".
    QList<quint32> draws{5, 5, quint32(-7)};
    const QString drawnAgain = TOChatScreen::newRecordingPath([&draws] { return draws.takeFirst(); });
    EXPECT_EQ(QFileInfo(drawnAgain).fileName(), QStringLiteral("-7.wav"));
    // An empty list shows that exactly three numbers were drawn, with no draw wasted and none
    // skipped.
    EXPECT_TRUE(draws.isEmpty());
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
    // A path from a message keeps only a plain name from "Audio" on.
    EXPECT_EQ(TOSingleChatCell::localVoicePath(QStringLiteral("/old/home/Documents/AudioABC.amr")),
              QDir(documents).filePath(QStringLiteral("AudioABC.amr")));
    // What follows from "Audio" on contains slashes here, so it is not a plain file name. The path
    // then comes back unchanged instead of being joined to the Documents folder.
    EXPECT_EQ(TOSingleChatCell::localVoicePath(QStringLiteral("/x/Audio/../../etc/passwd")),
              QStringLiteral("/x/Audio/../../etc/passwd"));
    const struct {
        double level;
        int index;
    } levels[] = {{0, 0}, {0.005, 0}, {0.015, 1}, {0.055, 5}, {0.099, 9}, {0.1, 9}, {0.55, 9}, {1, 9}, {4, 9}, {-1, 0}};
    for (const auto& l : levels)
        EXPECT_EQ(TORecordView::imageIndexForLevel(l.level, 10), l.index) << l.level;
}

// Runs every kind of bubble that answers a tap with a call to its screen through the same
// sequence: two taps at once, the last millisecond of the wait, its end, one more tap and a long
// press.
TEST_F(BubbleActions, TapsReachTheRightAnswerAndASecondTapWaitsOneSecond)
{
    const qint64 t = nowMs() - 5000;
    const struct {
        const char* type;
        const char* content;
        const char* call;
    } cases[] = {{"17", "{\"msg\":\"x\",\"lypacketId\":\"1\",\"sendPacketType\":1}", "redPacket"},
                 {"18", "{\"transId\":\"9\",\"msg\":\"\",\"amount\":\"1\"}", "transfer"},
                 {"20", "{\"transId\":\"9\",\"msg\":\"\",\"amount\":\"1\"}", "transfer"},
                 {"28", "{\"contactId\":\"10003\"}", "nameCard"},
                 {"29", "{\"addr\":\"a\",\"lat\":\"1\",\"lut\":\"2\"}", "position"},
                 {"30", "{\"vedioUrl\":\"http://127.0.0.1/v.mp4\"}", "video"}};
    for (const auto& c : cases) {
        // The cell is a child of the root view, so it is really shown and receives events. It is
        // deleted at the end of each round, while the recorder it points to still exists.
        auto* placed = new TOSingleChatCell;
        placed->setParent(root->view());
        placed->setGeometry(0, 80, 375, 200);
        TOSingleChatCell& cell = *placed;
        auto frame = std::make_shared<TOMessageFrameModel>();
        auto message = std::make_shared<TOMessageModel>();
        message->msgId = QStringLiteral("T") + QString::fromLatin1(c.type);
        message->fromId = kPeer;
        message->destId = kMe;
        message->fromType = QStringLiteral("1");
        message->messageType = QString::fromLatin1(c.type);
        message->content = QString::fromUtf8(c.content);
        message->sendTime = QString::number(t);
        frame->setMessage(message);
        cell.setMessageFrame(frame);
        CellCalls calls;
        cell.setDelegate(&calls);
        cell.show();
        settle();
        QWidget* target = cell.contentButton;
        // Some kinds lay a cover button over the bubble, and that button then gets the touch. The
        // tap and the checks on the enabled state must go to whichever widget is on top.
        for (auto* cover : cell.contentButton->findChildren<Button*>(QStringLiteral("cardCover")))
            target = cover;
        // With the clock held, both taps fall in the same instant however slow the machine is, so
        // the second is certain to lie inside the guard's second.
        ManualClock clock;
        tap(target);
        tap(target);
        EXPECT_EQ(calls.calls, QStringList{QString::fromLatin1(c.call)}) << c.type;
        EXPECT_FALSE(target->isEnabled()) << c.type;
        // The two steps fix the length of the wait exactly: at 999 ms the target still refuses,
        // and at 1000 ms it is enabled again. The pump after each step lets timers that have
        // become due run.
        clock.advance(999);
        pump(0);
        EXPECT_FALSE(target->isEnabled()) << c.type;
        clock.advance(1);
        pump(0);
        EXPECT_TRUE(target->isEnabled()) << c.type;
        // The count goes from one to two, so the tap refused earlier was dropped and not merely
        // put off until the wait was over.
        tap(target);
        EXPECT_EQ(calls.calls.size(), 2) << c.type;
        // A long press on these kinds shows no menu.
        longPress(target);
        EXPECT_FALSE(EditMenu::shared().isMenuVisible()) << c.type;
        delete placed;
    }
}

TEST_F(BubbleActions, AReusedCellTakesItsFirstTapAtOnce)
{
    CellCalls calls;
    PacketRows rows(calls);
    auto* table = new TableView(QRectF(0, 64, 375, 560), TableViewStyle::Plain, root->view());
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->show();
    table->reloadData();
    settle();
    // Looks the cell up by row at every use, because each reload may give the row to a different
    // pooled cell and a kept pointer could then belong to another row.
    const auto target = [&](int row) {
        auto* cell = dynamic_cast<TOSingleChatCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
        return cell ? cell->bubbleTapTarget() : nullptr;
    };
    ASSERT_NE(target(0), nullptr);
    tap(target(0));
    ASSERT_EQ(calls.calls.size(), 1);

    // Within the guard's second every row is drawn again by the pooled cells (one of them the
    // tapped one): each takes a tap at once.
    for (int round = 0; round < 2; ++round) {
        table->reloadData();
        settle();
        for (int row = 0; row < int(rows.frames.size()); ++row) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", row " << row);
            QWidget* bubble = target(row);
            ASSERT_NE(bubble, nullptr);
            EXPECT_TRUE(bubble->isEnabled());
            const qsizetype before = calls.calls.size();
            tap(bubble);
            EXPECT_EQ(calls.calls.size(), before + 1);
        }
    }
    screenshot(QStringLiteral("bubbles_reused_cells_tapped"));
    // The table is cut off from its rows and deleted while the rows and the recorder, both on the
    // stack, still exist. Left to its parent view, it would outlive them and keep dangling
    // pointers.
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    delete table;
}

TEST_F(BubbleActions, TextMenuCopiesWithTokensAndDeleteRemovesRowAndStore)
{
    const qint64 t = nowMs() - 10000;
    storedMessage(QStringLiteral("A1"), kMe, kPeer, t, QStringLiteral("hello [微笑] there"));
    storedMessage(QStringLiteral("A2"), kPeer, kMe, t + 1000, QStringLiteral("from the peer"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 2);

    // With the keyboard up, the menu takes the focus: the keyboard goes down.
    tap(chat->inputFunctionView()->textView());
    // Gives the keyboard time to finish sliding in. The assertion that follows makes sure it was
    // up, since otherwise its absence after the long press would prove nothing.
    pump(700);
    settle();
    ASSERT_TRUE(Screen::main().keyboard().isShown());
    TOSingleChatCell* own = cellAt(chat, 0);
    ASSERT_TRUE(own);
    longPress(own->contentButton);
    EXPECT_EQ(shownMenuTitles(), (QStringList{QStringLiteral("复制"), QStringLiteral("撤回"), QStringLiteral("删除")}));
    pump(700);
    settle();
    EXPECT_FALSE(Screen::main().keyboard().isShown());
    EXPECT_TRUE(EditMenu::shared().isMenuVisible());
    // The keyboard going down changes the room the table has, so the row is looked up afresh
    // before the test goes on.
    own = cellAt(chat, 0);
    ASSERT_TRUE(own);
    screenshot(QStringLiteral("bubbles-own-text-menu"));
    tap(EditMenu::shared().itemButton(QStringLiteral("复制")));
    // The stored text is copied with the token in its square brackets, not the picture drawn in
    // its place, so it can be pasted and sent again.
    EXPECT_EQ(Pasteboard::general().string(), QStringLiteral("hello [微笑] there"));
    EXPECT_FALSE(EditMenu::shared().isMenuVisible());

    // A plain tap on a text bubble shows the same menu and selects no row.
    TOSingleChatCell* peer = cellAt(chat, 1);
    ASSERT_TRUE(peer);
    {
        // The clock is held for the tap and its one-second wait only. The block's end gives real
        // time back before the long press that follows.
        ManualClock clock;
        tap(peer->contentButton);
        settle();
        EXPECT_EQ(shownMenuTitles(), (QStringList{QStringLiteral("复制"), QStringLiteral("删除")}));
        EXPECT_EQ(peer->menuController, &EditMenu::shared());
        EXPECT_FALSE(chat->tableView()->indexPathForSelectedRow().isValid());
        screenshot(QStringLiteral("bubbles-peer-text-menu"));
        // The menu is closed by the notice instead of by a touch, because a touch would itself
        // land on a bubble or row and start something new.
        NotificationCenter::defaultCenter().post(QStringLiteral("UIMenuControllerHiddenNotification"));
        settle();
        EXPECT_FALSE(EditMenu::shared().isMenuVisible());
        // The bubble takes a press again once its second has passed.
        clock.advance(1000);
        pump(0);
        ASSERT_TRUE(peer->contentButton->isEnabled());
    }
    longPress(peer->contentButton);
    tap(EditMenu::shared().itemButton(QStringLiteral("删除")));
    settle();
    EXPECT_TRUE(toastShows(QStringLiteral("删除成功")));
    // Deleting must take the message out of both places. A row removed only from the screen's list
    // would come back when the chat is opened again, and one removed only from the store would
    // stay on the screen.
    ASSERT_EQ(chat->messagesArray().size(), 1);
    EXPECT_EQ(chat->messagesArray().first()->message()->msgId, QStringLiteral("A1"));
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("A2")).isEmpty());
    screenshot(QStringLiteral("bubbles-after-delete"));
}

// A menu just shown closes on the screen's hide notice, however soon it comes: a row selected (a
// second tap within the bubble's second lands on its row) or a drag of the table.
TEST_F(BubbleActions, AMenuJustShownClosesWhenARowIsSelectedOrTheTableDragged)
{
    storedMessage(QStringLiteral("M1"), kPeer, kMe, nowMs() - 5000, QStringLiteral("only message"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    TOSingleChatCell* cell = cellAt(chat, 0);
    ASSERT_TRUE(cell);
    ManualClock clock;
    for (const bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "drag" : "row selected");
        tap(cell->contentButton);
        ASSERT_TRUE(EditMenu::shared().isMenuVisible());
        if (drag)
            chat->scrollViewWillBeginDragging(chat->tableView());
        else
            chat->tableViewDidSelectRowAtIndexPath(chat->tableView(), IndexPath::forRow(0, 0));
        settle();
        EXPECT_FALSE(EditMenu::shared().isMenuVisible());
        // Moves past the bubble's one-second wait, so that the tap of the second round is taken
        // again.
        clock.advance(1000);
        pump(0);
    }
}

// The lift that ends a long press belongs to the press: the menu it showed stays up, also when
// the bubble still refuses presses after a tap (the press then lands on its row).
TEST_F(BubbleActions, TheLiftOfALongPressLeavesItsMenuUp)
{
    storedMessage(QStringLiteral("L1"), kPeer, kMe, nowMs() - 5000, QStringLiteral("hold me"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    TOSingleChatCell* cell = cellAt(chat, 0);
    ASSERT_TRUE(cell);
    ManualClock clock;
    for (const bool afterATap : {false, true}) {
        SCOPED_TRACE(afterATap ? "within the second after a tap" : "a first press");
        if (afterATap) {
            tap(cell->contentButton);
            ASSERT_TRUE(EditMenu::shared().isMenuVisible());
            NotificationCenter::defaultCenter().post(QStringLiteral("UIMenuControllerHiddenNotification"));
            settle();
            // Makes sure the second round tests what it is meant to: if the bubble were already
            // enabled, the press would land on it and not on the row behind.
            ASSERT_FALSE(cell->contentButton->isEnabled());
        }
        longPress(cell->contentButton);
        settle();
        EXPECT_TRUE(EditMenu::shared().isMenuVisible());
        // The lift must not be read as a tap on the row either. A selected row would send the hide
        // notice and take the menu down again.
        EXPECT_FALSE(chat->tableView()->indexPathForSelectedRow().isValid());
        NotificationCenter::defaultCenter().post(QStringLiteral("UIMenuControllerHiddenNotification"));
        settle();
        clock.advance(1000);
        pump(0);
    }
}

TEST_F(BubbleActions, RecallWithinTwoMinutesSendsTheNoticeAndLaterIsRefused)
{
    const qint64 t = nowMs();
    // One second over the two-minute limit, so it is refused however long the test itself takes.
    // The other message is 30 seconds old, which leaves a minute and a half for the steps before
    // it is recalled.
    storedMessage(QStringLiteral("OLD"), kMe, kPeer, t - 121000, QStringLiteral("too old"));
    storedMessage(QStringLiteral("NEW"), kMe, kPeer, t - 30000, QStringLiteral("fresh"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 2);

    TOSingleChatCell* old = cellAt(chat, 0);
    ASSERT_TRUE(old);
    longPress(old->contentButton);
    tap(EditMenu::shared().itemButton(QStringLiteral("撤回")));
    settle();
    EXPECT_TRUE(toastShows(QStringLiteral("消息发送已经超过两分钟,不能撤回")));
    screenshot(QStringLiteral("bubbles-recall-refused"));
    // The refusal must be made before anything is sent: the toast alone would not show that no
    // recall notice went to the server.
    EXPECT_TRUE(sentOfType(server(), 10001, 32).isEmpty());
    // The second half looks for its own results, so the toast of the refusal is left to disappear
    // first.
    ASSERT_TRUE(waitForToastsGone());

    TOSingleChatCell* fresh = cellAt(chat, 1);
    ASSERT_TRUE(fresh);
    longPress(fresh->contentButton);
    tap(EditMenu::shared().itemButton(QStringLiteral("撤回")));
    ASSERT_TRUE(waitUntil([&] { return !sentOfType(server(), 10001, 32).isEmpty(); }, 5000))
        << chat->messagesArray().at(1)->message()->messageType.toStdString() << server().log().right(2000).toStdString();
    // The notice is a message of type 32 of its own, whose content names the recalled message by
    // its id. That id is how the receiving side can tell which message is meant.
    const QJsonObject recall = sentOfType(server(), 10001, 32).first();
    const QVariantMap content = JSON::objectFromJSONString(recall.value("content").toString()).toMap();
    EXPECT_EQ(content.value("id").toString(), QStringLiteral("NEW"));
    // A recalled message is not removed. It keeps its place and its id and changes its type to 32,
    // in the list and in the store alike, so the notice is still there when the chat is opened
    // again.
    EXPECT_EQ(chat->messagesArray().at(1)->message()->messageType, QStringLiteral("32"));
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("NEW"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.first()->messageType, QStringLiteral("32"));
    settle();
    screenshot(QStringLiteral("bubbles-recalled"));
}

TEST_F(BubbleActions, PicturesOpenTheBrowserAndABurnPictureIsSeenOnce)
{
    const qint64 t = nowMs() - 60000;
    // The three ordinary pictures point at a local port where nothing listens, so loading them
    // fails quickly and the test can check what the page says then.
    for (int i = 0; i < 3; ++i)
        storedOfType(QStringLiteral("P%1").arg(i), kPeer, kMe, t + i * 40000, QStringLiteral("3"),
                     QStringLiteral("http://127.0.0.1:1/p%1.jpg").arg(i));
    storedOfType(QStringLiteral("B1"), kPeer, kMe, t + 200000, QStringLiteral("46"), QStringLiteral("http://127.0.0.1:1/b.jpg"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 4);

    // Set on the message before the tap, because the browser takes each photo's language from its
    // message when it is opened.
    chat->messagesArray().at(1)->message()->language_type = QStringLiteral("6");
    TOSingleChatCell* second = cellAt(chat, 1);
    ASSERT_TRUE(second);
    tap(second->contentButton);
    settle();
    EXPECT_EQ(chat->photeIndex(), 1);
    auto* browser = dynamic_cast<ZLPhotoPickerBrowserViewController*>(chat->presentedViewController());
    ASSERT_TRUE(browser);
    // Only the three pictures of type 3 are offered for paging. The burn picture, of type 46, is
    // in the same chat but must not be reachable by swiping from an ordinary one.
    EXPECT_EQ(browser->photos().size(), 3);
    EXPECT_EQ(browser->currentIndex(), 1);
    // Each photo carries its message's language; the page offers recognition, no page label.
    EXPECT_EQ(browser->photos().at(1).fromLangaueCode, QStringLiteral("6"));
    ASSERT_NE(browser->currentPage(), nullptr);
    EXPECT_EQ(browser->currentPage()->fromLangaueCode(), QStringLiteral("6"));
    EXPECT_TRUE(browser->currentPage()->recongizeBtn()->isVisible());
    EXPECT_EQ(browser->currentPage()->recongizeBtn()->title(), QStringLiteral("开始识别"));
    EXPECT_EQ(findByText(QStringLiteral("识别图中文字")), nullptr);
    const QWidget* pageLabel = findByText(QStringLiteral("2/3"));
    // The page label may be missing altogether or exist and be hidden, and either will do. The
    // check on the one-time viewer's label further down works the same way.
    EXPECT_TRUE(!pageLabel || !pageLabel->isVisible());
    // The picture's address answers nothing: the page says so rather than staying black.
    ASSERT_TRUE(waitUntil([] { return findByText(QStringLiteral("图片加载失败")) != nullptr; }, 8000));
    EXPECT_TRUE(standsOut(findByText(QStringLiteral("图片加载失败"))));
    screenshot(QStringLiteral("bubbles-picture-browser"));
    // The browser has to go before the next bubble is tapped, as it covers the chat.
    chat->dismissViewController(false);
    settle();

    TOSingleChatCell* burn = cellAt(chat, 3);
    ASSERT_TRUE(burn);
    tap(burn->contentButton);
    // Told at the tap: the picture's failed load tells its own toast, which takes the place of
    // this one, so the toast is looked for among those made, shown or since hidden.
    settle();
    EXPECT_TRUE(toastTold(QStringLiteral("阅后即焚")));
    settle();
    // The cell itself opens the one-time viewer on the bubble's picture.
    ASSERT_NE(TOShowImageControl::backgroundView(), nullptr);
    EXPECT_TRUE(TOShowImageControl::backgroundView()->isVisible());
    auto* viewer = dynamic_cast<ZLPhotoPickerBrowserViewController*>(chat->presentedViewController());
    ASSERT_TRUE(viewer);
    ASSERT_NE(viewer->currentPage(), nullptr);
    EXPECT_FALSE(viewer->currentPage()->recongizeBtn()->isVisible());
    const QWidget* burnLabel = findByText(QStringLiteral("1/1"));
    EXPECT_TRUE(!burnLabel || !burnLabel->isVisible());
    // The burn picture is gone from the list and from the store as soon as the viewer is open, not
    // when it is closed. Closing the app while looking at it therefore does not bring it back.
    EXPECT_EQ(chat->messagesArray().size(), 3);
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("B1")).isEmpty());
    screenshot(QStringLiteral("bubbles-burn-seen"));
}

// A photo of 50 megapixels, past what the image reader decodes whole: drawn in its bubble, in
// the picture browser and in the one-time viewer of a burn picture, never left as the
// placeholder.
TEST_F(BubbleActions, AFiftyMegapixelPhotoShowsInItsBubbleAndInTheViewers)
{
    const QColor left(210, 40, 40);
    const QColor right(40, 150, 60);
    // 8660 by 5780 makes 50,054,800 pixels, just over fifty million. A smaller size could be read
    // whole and would no longer test the path meant for very large pictures.
    const QString address = uploadedPhoto(QSize(8660, 5780), left, right);
    ASSERT_FALSE(address.isEmpty()) << server().log().right(2000).toStdString();
    const qint64 t = nowMs() - 60000;
    storedOfType(QStringLiteral("BIG"), kPeer, kMe, t, QStringLiteral("3"), address);
    storedOfType(QStringLiteral("BIGBURN"), kPeer, kMe, t + 40000, QStringLiteral("46"), address);
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 2);
    // Both colours are looked for, so a placeholder, a blank view or a picture decoded only in
    // part does not pass. The match is by nearness because JPEG and scaling shift the colours
    // slightly.
    const auto bothHalves = [&](const QWidget* view) {
        return pixelsNear(view, left).pixels > 100 && pixelsNear(view, right).pixels > 100;
    };

    // Looked up at each use: a reload of the rows rebuilds the cell's views.
    const auto bubbleOf = [&]() -> ImageView* {
        TOSingleChatCell* cell = cellAt(chat, 0);
        return cell ? cell->contentButton->photoImageView : nullptr;
    };
    // The wait allows thirty seconds, since the picture has to be fetched and a very large JPEG
    // brought down in size before the bubble can change.
    ASSERT_TRUE(waitUntil([&] { return bubbleOf() && showsPicture(bubbleOf()); }, 30000));
    settle();
    ASSERT_TRUE(bubbleOf());
    EXPECT_TRUE(bothHalves(bubbleOf()));
    screenshot(QStringLiteral("bubbles-fifty-megapixel-photo"));

    ASSERT_TRUE(cellAt(chat, 0));
    tap(cellAt(chat, 0)->contentButton);
    settle();
    auto* browser = dynamic_cast<ZLPhotoPickerBrowserViewController*>(chat->presentedViewController());
    ASSERT_TRUE(browser);
    ASSERT_NE(browser->currentPage(), nullptr);
    ImageView* page = browser->currentPage()->photoImageView();
    ASSERT_TRUE(waitUntil([&] { return showsPicture(page); }, 30000));
    settle();
    EXPECT_TRUE(bothHalves(page));
    screenshot(QStringLiteral("bubbles-fifty-megapixel-photo-browser"));
    chat->dismissViewController(false);
    settle();

    TOSingleChatCell* burn = cellAt(chat, 1);
    ASSERT_TRUE(burn);
    tap(burn->contentButton);
    settle();
    ASSERT_NE(TOShowImageControl::backgroundView(), nullptr);
    // The one-time viewer's picture is found by its tag inside the overlay. It is a separate view
    // from the page of the picture browser checked before, so it has to be waited for separately.
    auto* viewer = qobject_cast<ImageView*>(Geometry::viewWithTag(TOShowImageControl::backgroundView(), TOShowImageControl::kPictureTag));
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(waitUntil([&] { return showsPicture(viewer); }, 30000));
    // The tap on a burn picture may also have presented the browser, which would lie over the
    // overlay. It is dismissed here so that the overlay's own picture is what gets checked.
    if (chat->presentedViewController())
        chat->dismissViewController(false);
    settle();
    EXPECT_TRUE(bothHalves(viewer));
    screenshot(QStringLiteral("bubbles-fifty-megapixel-photo-burn-viewer"));
    // The overlay is reached through static functions and belongs to no chat, so it is closed by
    // hand and does not stay over the next test.
    TOShowImageControl::hideImage();
    settle();
}

// A received picture is drawn at its bubble's size, and forwarded whole.
TEST_F(BubbleActions, AReceivedPictureIsForwardedWhole)
{
    const QSize size(1600, 1200);
    const QString address = uploadedPhoto(size, QColor(30, 60, 200), QColor(240, 200, 40));
    ASSERT_FALSE(address.isEmpty()) << server().log().right(2000).toStdString();
    storedOfType(QStringLiteral("PIC"), kPeer, kMe, nowMs() - 60000, QStringLiteral("3"), address);
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_TRUE(waitUntil([&] { return cellAt(chat, 0) && showsPicture(cellAt(chat, 0)->contentButton->photoImageView); }, 10000));
    TOSingleChatCell* cell = cellAt(chat, 0);
    // Makes sure the bubble really holds a reduced image. Otherwise the check at the end would
    // pass even if the bubble's own image had been forwarded.
    EXPECT_LT(cell->contentButton->photoImageView->image().width(), size.width());
    longPress(cell->contentButton);
    settle();
    tap(EditMenu::shared().itemButton(QStringLiteral("转发给朋友")));
    settle();
    auto* friends = dynamic_cast<RevertEmojiToFriendViewController*>(navigation->topViewController());
    ASSERT_NE(friends, nullptr);
    // The friend list must be given all 1600 by 1200 pixels, so forwarding cannot take the image
    // the bubble draws.
    EXPECT_EQ(friends->revertImage().size(), size);
}

TEST_F(BubbleActions, HeldVoiceIsSentAndAShortOrCancelledOneStaysUnsent)
{
    // The recorder reads this tone in place of a real microphone, which gives the level picture
    // something to show on any machine.
    Config::setOverride(QStringLiteral("microphone/source"), toneFile(3));
    // Recordings left by other tests, such as the 5.wav written above, would upset the file counts
    // of 1, 2 and 3 that this test checks.
    for (const QString& f : recordingsInDocuments())
        QFile::remove(QDir(Sandbox::documentsPath()).filePath(f));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    TOInputFunctionView* bar = chat->inputFunctionView();
    tap(bar->voiceButton());
    settle();
    // The recording's length is the time the finger is held, on the clock the test moves.
    ManualClock clock;
    const auto hold = [&](int ms) {
        clock.advance(ms);
        pump(0);
    };

    // 1.6 s held and lifted on the button: one voice message of 1 second goes out.
    bar->pressVoiceButtonTouchDown();
    ASSERT_TRUE(chat->recordView()->isVisible());
    EXPECT_EQ(chat->recordView()->parentWidget(), chat->view());
    EXPECT_TRUE(chat->isRecording());
    hold(700);
    // The label counts whole seconds and cuts the rest off, so 0.7 seconds still reads as zero.
    // The level picture, however, has already left its first image, since the tone is loud.
    EXPECT_EQ(chat->recordView()->timeLabel->text(), QStringLiteral("0''"));
    EXPECT_NE(chat->recordView()->currentImageName(), QStringLiteral("voice_01"));
    screenshot(QStringLiteral("bubbles-recording"));
    bar->pressVoiceButtonTouchDragExit();
    EXPECT_EQ(chat->recordView()->currentImageName(), QStringLiteral("voice_end"));
    EXPECT_EQ(chat->recordView()->textLabel->text(), QStringLiteral("松开手指，取消发送"));
    screenshot(QStringLiteral("bubbles-recording-outside"));
    // The level timer goes on drawing the level; the warning stays.
    hold(100);
    EXPECT_NE(chat->recordView()->currentImageName(), QStringLiteral("voice_end"));
    EXPECT_EQ(chat->recordView()->textLabel->text(), QStringLiteral("松开手指，取消发送"));
    bar->pressVoiceButtonTouchDragEnter();
    EXPECT_EQ(chat->recordView()->textLabel->text(), QStringLiteral("手指上滑，取消发送"));
    hold(800);
    EXPECT_EQ(chat->recordView()->timeLabel->text(), QStringLiteral("1''"));
    bar->pressVoiceButtonTouchUpInside();
    EXPECT_FALSE(chat->recordView()->isVisible());
    // The message is in the list as soon as the finger is lifted, before the upload is done. Its
    // length is 1.6 seconds cut to 1.
    ASSERT_EQ(chat->messagesArray().size(), 1);
    const auto voice = chat->messagesArray().first()->message();
    EXPECT_EQ(voice->messageType, QStringLiteral("16"));
    EXPECT_EQ(voice->seconds, 1);
    ASSERT_TRUE(waitUntil([&] { return !sentOfType(server(), 10001, 16).isEmpty(); }, 10000)) << server().log().toStdString();
    const QVariantMap sent = JSON::objectFromJSONString(sentOfType(server(), 10001, 16).first().value("content").toString()).toMap();
    // What the other side receives must be an address on a server, not the path of the local file,
    // which would mean nothing on another device.
    EXPECT_TRUE(sent.value("url").toString().startsWith(QStringLiteral("http"))) << sent.value("url").toString().toStdString();
    EXPECT_EQ(recordingsInDocuments().size(), 1);
    settle();
    screenshot(QStringLiteral("bubbles-voice-sent"));

    // 1.0 s is too short: nothing goes; the file stays.
    bar->pressVoiceButtonTouchDown();
    // Exactly one second is still too short, whereas the 1.6 seconds above were enough. A change
    // to the limit shows up here first.
    hold(1000);
    bar->pressVoiceButtonTouchUpInside();
    EXPECT_TRUE(toastShows(QStringLiteral("您录音时间太短了")));
    EXPECT_EQ(chat->messagesArray().size(), 1);
    EXPECT_EQ(recordingsInDocuments().size(), 2);

    // Lifted outside: nothing sent; the file stays.
    bar->pressVoiceButtonTouchDown();
    hold(1500);
    bar->pressVoiceButtonTouchDragExit();
    bar->pressVoiceButtonTouchUpOutside();
    EXPECT_FALSE(chat->isRecording());
    EXPECT_EQ(chat->messagesArray().size(), 1);
    // Each of the three presses has left its file behind, whether it was sent, too short or
    // cancelled.
    EXPECT_EQ(recordingsInDocuments().size(), 3);
    // Gives a message sent by mistake the time to reach the server, so that the count below would
    // show it.
    pump(300);
    EXPECT_EQ(sentOfType(server(), 10001, 16).size(), 1);

    // The own voice plays from memory and ends by itself; a second tap stops it.
    TOSingleChatCell* cell = cellAt(chat, 0);
    ASSERT_TRUE(cell);
    tap(cell->contentButton);
    EXPECT_TRUE(cell->isPlaying);
    ASSERT_TRUE(TOAudioPlayer::sharedInstance().player());
    // A voice that has run to its end must reset the bubble by itself, since nobody taps it again
    // here.
    ASSERT_TRUE(waitUntil([&] { return !cell->isPlaying; }, 5000));
    hold(1000);  // a bubble takes one tap a second
    tap(cell->contentButton);
    EXPECT_TRUE(cell->isPlaying);
    // Leaving the chat (or starting a recording) stops it.
    NotificationCenter::defaultCenter().post(QStringLiteral("UIAudioPlayerDidFinishPlayVoiceNotification"));
    EXPECT_FALSE(cell->isPlaying);
}

// Held past 90 s: the overlay closes by itself and the recording stops; the lift that follows
// decides: inside sends the stopped recording of about 90 seconds, outside sends nothing.
TEST_F(BubbleActions, TheNinetySecondLimitStopsTheRecordingAndTheLiftDecides)
{
    Config::setOverride(QStringLiteral("microphone/source"), toneFile(3));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    TOInputFunctionView* bar = chat->inputFunctionView();
    tap(bar->voiceButton());
    settle();
    ManualClock clock;
    const struct {
        const char* lift;
        bool inside;
        int sent;
    } cases[] = {{"inside", true, 1}, {"outside", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lift);
        const int before = int(chat->messagesArray().size());
        bar->pressVoiceButtonTouchDown();
        ASSERT_TRUE(chat->isRecording());
        // The limit is passed only after 90 seconds: at 90000 ms the overlay is still up, and the
        // next 200 ms take it over the edge.
        clock.advance(90000);
        pump(0);
        EXPECT_TRUE(chat->recordView()->isVisible()) << "not past 90 s yet";
        clock.advance(200);
        pump(0);
        EXPECT_FALSE(chat->recordView()->isVisible());
        EXPECT_FALSE(chat->isRecording());
        // The table refuses touches during a recording. When the limit ends it without a lift, the
        // table has to be given back here too, or the chat could no longer be scrolled.
        EXPECT_TRUE(Geometry::isUserInteractionEnabled(chat->tableView()));
        // More time under the finger records nothing more.
        clock.advance(5000);
        pump(0);
        if (c.inside) {
            bar->pressVoiceButtonTouchUpInside();
        } else {
            bar->pressVoiceButtonTouchDragExit();
            bar->pressVoiceButtonTouchUpOutside();
        }
        // The lift alone decides. The same stopped recording becomes one message when lifted
        // inside and none when lifted outside.
        ASSERT_EQ(int(chat->messagesArray().size()), before + c.sent);
        if (c.sent) {
            const auto voice = chat->messagesArray().last()->message();
            EXPECT_EQ(voice->messageType, QStringLiteral("16"));
            EXPECT_EQ(voice->seconds, 90);
            // Sent before the clock moves on again: the held clock also holds the upload's deadline.
            ASSERT_TRUE(waitUntil([&] { return sentOfType(server(), 10001, 16).size() == 1; }, 20000)) << server().log().toStdString();
        }
    }
    pump(300);
    EXPECT_EQ(sentOfType(server(), 10001, 16).size(), 1);
}

TEST_F(BubbleActions, ReceivedVoiceLosesItsDotAndUnplayableDataEndsAtOnce)
{
    // A received voice that came with its file, then one whose address serves nothing and with
    // no local file.
    const QString kept = QDir(Sandbox::documentsPath()).filePath(QStringLiteral("AudioKEPT.wav"));
    // QFile::copy does not replace an existing file, so this also fails when Documents already
    // holds one of that name.
    ASSERT_TRUE(QFile::copy(toneFile(1), kept));
    QVariantMap arrived = storedOfType(QStringLiteral("V0"), kPeer, kMe, nowMs() - 60000, QStringLiteral("16"),
                                       QStringLiteral("{\"url\":\"%1/kept.wav\",\"time\":\"1\"}").arg(server().baseUrl()), QStringLiteral("2"));
    // The map returned by storedOfType is completed with the file's place and written once more.
    // Without this key the first voice would count as one whose file never came.
    arrived.insert(QStringLiteral("audioLocationPath"), kept);
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(arrived);
    // No status is given, so the helper's default "1" applies, under which the unread dot shows.
    // The first voice was stored with "2", the value a voice takes once it has been tapped.
    storedOfType(QStringLiteral("V1"), kPeer, kMe, nowMs() - 5000, QStringLiteral("16"),
                 QStringLiteral("{\"url\":\"%1/nothing.amr\",\"time\":\"2\"}").arg(server().baseUrl()));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 2);
    ASSERT_TRUE(cellAt(chat, 0));
    EXPECT_FALSE(cellAt(chat, 0)->voiceFailedMark->isVisible()) << "a voice with its file is no failure";
    TOSingleChatCell* cell = cellAt(chat, 1);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->readLabel->isVisible());
    EXPECT_EQ(cell->contentButton->secondsLabel->text(), QStringLiteral("2″"));
    // Its file never came: it is marked failed, in words too, and a tap fetches it again.
    ASSERT_NE(cell->voiceFailedMark, nullptr);
    EXPECT_TRUE(cell->voiceFailedMark->isVisible());
    EXPECT_TRUE(standsOut(cell->voiceFailedMark));
    EXPECT_TRUE(cell->voiceFailedText->isVisible());
    EXPECT_EQ(cell->voiceFailedText->text(), QStringLiteral("语音无法获取"));
    EXPECT_FALSE(cellAt(chat, 0)->voiceFailedText->isVisible());
    screenshot(QStringLiteral("bubbles-voice-unplayed"));
    // The tap marks the voice as played even though its file cannot be fetched: the dot goes at
    // once and status "2" reaches both the list and the store.
    tap(cell->contentButton);
    EXPECT_FALSE(cell->readLabel->isVisible());
    EXPECT_EQ(chat->messagesArray().last()->message()->status, QStringLiteral("2"));
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("V1"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.first()->status, QStringLiteral("2"));
    // With nothing to play, the bubble must not stay in its playing state, or its animation would
    // go on for ever and the next tap would only stop it.
    ASSERT_TRUE(waitUntil([&] { return !cell->isPlaying; }, 5000));
}

// The fetched file of a received voice is decoded whatever its size under the fetch's bound:
// here 9 MB, a second of frames and then blanks.
TEST_F(BubbleActions, AReceivedVoiceOfSeveralMegabytesIsDecodedAndPlays)
{
    // After the six-byte header come fifty frames of 32 bytes, one lead byte and 31 zeros each. At
    // AMR's 20 ms per frame that is one second of sound in 1606 bytes.
    QString stream = QStringLiteral("#!AMR\n");
    for (int i = 0; i < 50; ++i)
        stream += QChar(0x3C) + QString(31, QChar(0));
    QUrl address(server().baseUrl() + QStringLiteral("/_control/raw"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("body"), stream);
    // The server fills the answer up to this size, 9437184 bytes, so the long body need not travel
    // in the address itself.
    query.addQueryItem(QStringLiteral("padTo"), QString::number(9 * 1024 * 1024));
    query.addQueryItem(QStringLiteral("contentType"), QStringLiteral("audio/amr"));
    // The address goes in fully encoded, since the body in its query contains zero characters that
    // could not stand in a plain address.
    address.setQuery(query);
    const QString content = QString::fromUtf8(QJsonDocument(QJsonObject{{"url", address.toString(QUrl::FullyEncoded)}, {"time", "1"}})
                                                  .toJson(QJsonDocument::Compact));
    storedOfType(QStringLiteral("VBIG"), kPeer, kMe, nowMs() - 5000, QStringLiteral("16"), content);
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 1);
    TOSingleChatCell* cell = cellAt(chat, 0);
    ASSERT_TRUE(cell);
    // No voice of an earlier test stays loaded.
    TOAudioPlayer::sharedInstance().setDelegate(nullptr);
    // Empty data leaves the shared player with nothing loaded. The assertion that follows confirms
    // it, so a player found after the tap can only come from this voice.
    TOAudioPlayer::sharedInstance().playVoiceWithVoiceData(QByteArray());
    ASSERT_EQ(TOAudioPlayer::sharedInstance().player(), nullptr);
    tap(cell->contentButton);
    EXPECT_TRUE(waitUntil([] { return TOAudioPlayer::sharedInstance().player() != nullptr; }, 20000));
}

// A fetched voice file is decoded off the main thread: the screen goes on while a decode runs,
// and what it gives plays only in a bubble that still shows that voice and was not stopped.
TEST_F(BubbleActions, AFetchedVoiceIsDecodedOffTheMainThreadAndPlaysOnlyWhereItStillIs)
{
    QString stream = QStringLiteral("#!AMR\n");
    for (int i = 0; i < 50; ++i)
        stream += QChar(0x3C) + QString(31, QChar(0));
    QUrl address(server().baseUrl() + QStringLiteral("/_control/raw"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("body"), stream + QStringLiteral("!"));
    query.addQueryItem(QStringLiteral("contentType"), QStringLiteral("audio/amr"));
    address.setQuery(query);
    const QString content = QString::fromUtf8(QJsonDocument(QJsonObject{{"url", address.toString(QUrl::FullyEncoded)}, {"time", "1"}})
                                                  .toJson(QJsonDocument::Compact));
    storedOfType(QStringLiteral("VGATE"), kPeer, kMe, nowMs() - 5000, QStringLiteral("16"), content);
    // The decode waits for the test; one run on the main thread is counted and not held.
    QSemaphore gate;
    std::atomic<int> onMain{0};
    std::atomic<int> started{0};
    std::atomic<int> done{0};
    TOSingleChatCell::setVoiceDecoderForTesting([&](const QByteArray& body) {
        // A decode on the main thread must not wait on the semaphore: the test releases it from
        // that same thread, so both would stand still for ever. It is counted instead, and the
        // test fails with a clear message.
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            ++onMain;
        } else {
            ++started;
            gate.acquire();
        }
        const QByteArray wav = decodeVoiceAmr(body);
        // Counted after the real decoder has run, so the test can tell that a result exists even
        // in the cases where nothing may be played.
        ++done;
        return wav;
    });
    struct Case {
        const char* what;
        // What happens to the bubble while its voice is decoded (nothing: it still shows it).
        std::function<void(TOSingleChatViewController*, TOSingleChatCell*)> meanwhile;
        bool plays;
    };
    const Case cases[] = {
        {"the bubble still shows the voice", {}, true},
        {"the voice stopped by a second tap", [](auto*, TOSingleChatCell* cell) { cell->playVoice(); }, false},
        {"the cell drawing another message",
         [](TOSingleChatViewController* chat, TOSingleChatCell* cell) {
             auto other = std::make_shared<TOMessageFrameModel>();
             // A copy of the message under another id. Everything else is the same, so only the id
             // can tell the cell that the finished decode belongs to a voice it no longer shows.
             auto message = std::make_shared<TOMessageModel>(*chat->messagesArray().first()->message());
             message->msgId = QStringLiteral("VOTHER");
             other->setMessage(message);
             cell->setMessageFrame(other);
         },
         false},
        {"the chat left", [this](auto*, auto*) { navigation->popToRootViewController(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counters can be reset here because each round waits for its decode to finish before
        // it ends, so no worker is still counting for the round before.
        started = done = onMain = 0;
        auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
        TOSingleChatCell* cell = cellAt(chat, 0);
        ASSERT_TRUE(cell);
        TOAudioPlayer::sharedInstance().setDelegate(nullptr);
        TOAudioPlayer::sharedInstance().playVoiceWithVoiceData(QByteArray());
        ASSERT_EQ(TOAudioPlayer::sharedInstance().player(), nullptr);
        tap(cell->contentButton);
        // The main thread goes on answering while the decode is held.
        ASSERT_TRUE(waitUntil([&] { return started == 1 || onMain > 0; }, 10000));
        EXPECT_EQ(onMain, 0) << "decoded on the main thread";
        ASSERT_EQ(started, 1);
        settle();
        // Settling with the decode still held shows two things: the event loop keeps running, and
        // nothing is played before there is a result.
        EXPECT_EQ(TOAudioPlayer::sharedInstance().player(), nullptr);
        if (c.meanwhile)
            c.meanwhile(chat, cell);
        gate.release();
        ASSERT_TRUE(waitUntil([&] { return done == 1; }, 10000));
        // The result still has to travel from the worker back to the main thread, so the loop is
        // run once more before the player is looked at. Without this, the cases that expect
        // silence could pass too early.
        settle();
        EXPECT_EQ(TOAudioPlayer::sharedInstance().player() != nullptr, c.plays);
        TOAudioPlayer::sharedInstance().stopPlayVoice();
        navigation->popToRootViewController(false);
        settle();
    }
    // The decoder set above refers to variables on this function's stack. It has to be taken out
    // before they go, or the next voice fetched in the process would use them.
    TOSingleChatCell::setVoiceDecoderForTesting({});
}

// Every bubble follows the sensor while the sensor is watched, whether it plays or not: the sound
// goes to the earpiece near the ear and back to the loudspeaker away from it.
TEST_F(BubbleActions, EveryBubbleMovesTheSoundWithTheSensorWhileItIsWatched)
{
    // The cell has no message and is never played. It is enough that it exists for it to follow
    // the sensor.
    auto* cell = new TOSingleChatCell;
    cell->setParent(root->view());
    ASSERT_FALSE(cell->isPlaying);
    // Sets a known starting point, since the audio session is shared and an earlier test may have
    // left another category in it.
    AudioSession::sharedInstance().setCategory(AudioSession::kCategoryPlayback);
    DeviceSensors::setProximityMonitoringEnabled(true);  // as another bubble's voice or a call turns it on
    DeviceSensors::setProximityState(true);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayAndRecord);
    DeviceSensors::setProximityState(false);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayback);
    DeviceSensors::setProximityMonitoringEnabled(false);
    delete cell;
}

TEST_F(BubbleActions, OneVoicePlaysAtATimeTheEarMovesItsSoundAndLeavingTheAppStopsIt)
{
    // Twenty seconds is far longer than the test takes, so a voice that stops was stopped by a
    // step of the test and did not simply run out.
    QFile tone(toneFile(20));
    ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
    const QByteArray wav = tone.readAll();
    const qint64 t = nowMs() - 5000;
    QList<TOSingleChatCell*> cells;
    for (int i = 0; i < 2; ++i) {
        auto* cell = new TOSingleChatCell;
        cell->setParent(root->view());
        cell->setGeometry(0, 80 + 130 * i, 375, 130);
        auto message = std::make_shared<TOMessageModel>();
        message->msgId = QStringLiteral("P%1").arg(i);
        // The first voice is one's own and the second is received, so the pair covers a change
        // from one side of the chat to the other.
        message->fromId = i == 0 ? kMe : kPeer;
        message->destId = i == 0 ? kPeer : kMe;
        message->fromType = QStringLiteral("1");
        message->messageType = QStringLiteral("16");
        message->content = QStringLiteral("{\"url\":\"\",\"time\":\"20\"}");
        message->durantion = QStringLiteral("20");
        message->sendTime = QString::number(t + i);
        message->isHide = true;
        message->sendStatus = 1;
        // The recording is in memory, as for a voice just sent: nothing is downloaded.
        message->voiceData = wav;
        auto frame = std::make_shared<TOMessageFrameModel>();
        frame->setMessage(message);
        cell->setMessageFrame(frame);
        cell->show();
        cells.append(cell);
    }
    settle();
    TOSingleChatCell* first = cells[0];
    TOSingleChatCell* second = cells[1];
    TOAudioPlayer& player = TOAudioPlayer::sharedInstance();

    tap(first->contentButton);
    EXPECT_TRUE(first->isPlaying);
    ASSERT_TRUE(waitUntil([&] { return player.isPlaying(); }, 5000));
    EXPECT_TRUE(first->contentButton->voiceImageView->isAnimating());
    // Starting a voice turns the sensor on, so the test need not do it. The changes of state below
    // therefore take effect only because something is playing.
    EXPECT_TRUE(DeviceSensors::isProximityMonitoringEnabled());
    // Held to the ear the voice moves to the earpiece, and back to the loudspeaker after.
    DeviceSensors::setProximityState(true);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayAndRecord);
    DeviceSensors::setProximityState(false);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayback);

    // A second voice stops the first and is marked played.
    tap(second->contentButton);
    // The first bubble must give up its playing state and its animation at the same moment,
    // although its own voice did not end and nobody tapped it.
    EXPECT_FALSE(first->isPlaying);
    EXPECT_FALSE(first->contentButton->voiceImageView->isAnimating());
    EXPECT_TRUE(second->isPlaying);
    EXPECT_EQ(second->messageFrame()->message()->status, QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return player.isPlaying(); }, 5000));
    EXPECT_TRUE(second->contentButton->voiceImageView->isAnimating());

    // Leaving the app stops the voice and the sensor; the sensor then moves nothing.
    NotificationCenter::defaultCenter().post(QStringLiteral("UIApplicationWillResignActiveNotification"));
    settle();
    EXPECT_FALSE(second->isPlaying);
    EXPECT_FALSE(second->contentButton->voiceImageView->isAnimating());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(DeviceSensors::isProximityMonitoringEnabled());
    // With the sensor no longer watched, a report that something is near must leave the category
    // alone, or the next sound would come out of the earpiece.
    DeviceSensors::setProximityState(true);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayback);
    // The sensor's state is shared by the process, so it is put back to "away" for the tests that
    // follow.
    DeviceSensors::setProximityState(false);
    qDeleteAll(cells);
}

// A voice whose bubble scrolls away plays on; the cell that drew it, reused for another voice,
// plays that one at the first tap; leaving the screen still stops the voice of no bubble.
TEST_F(BubbleActions, AVoiceWhoseCellIsReusedPlaysOnAndTheReusedCellPlaysItsOwn)
{
    QFile tone(toneFile(20));
    ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
    const QByteArray wav = tone.readAll();
    const auto voice = [&](const QString& id) {
        auto message = std::make_shared<TOMessageModel>();
        message->msgId = id;
        message->fromId = kPeer;
        message->destId = kMe;
        message->fromType = QStringLiteral("1");
        message->messageType = QStringLiteral("16");
        message->content = QStringLiteral("{\"url\":\"\",\"time\":\"20\"}");
        message->durantion = QStringLiteral("20");
        message->sendTime = QString::number(nowMs());
        // The recording is already in memory, so playing needs no server and starts without a
        // download.
        message->voiceData = wav;
        return std::make_shared<TOMessageFrameModel>(message);
    };
    auto* cell = new TOSingleChatCell;
    cell->setParent(root->view());
    cell->setGeometry(0, 80, 375, 130);
    cell->setMessageFrame(voice(QStringLiteral("R0")));
    cell->show();
    settle();
    TOAudioPlayer& player = TOAudioPlayer::sharedInstance();
    tap(cell->contentButton);
    ASSERT_TRUE(waitUntil([&] { return player.isPlaying(); }, 5000));
    // A QPointer becomes null when the player object is deleted. If the reuse destroyed the
    // player, the comparison further down would fail cleanly and not touch freed memory.
    const QPointer<AudioPlayer> first = player.player();

    // Scrolled away: the cell is reused for another voice (and shown again, as the table shows
    // the cells it hands out), the first one is still heard.
    cell->hide();
    // The cell is emptied before the new frame is set, in the order a table uses. This step must
    // release the bubble without stopping the sound.
    cell->prepareForReuse();
    cell->setMessageFrame(voice(QStringLiteral("R1")));
    cell->show();
    settle();
    EXPECT_FALSE(cell->isPlaying);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.player(), first.data());
    // The cell has let go of the player, so the end of the first voice is not reported to a cell
    // that by now draws another message.
    EXPECT_EQ(player.delegate(), nullptr);

    // The first tap on the new voice plays it in place of the first.
    tap(cell->contentButton);
    EXPECT_TRUE(cell->isPlaying);
    // Sound alone would not be enough, since the first voice is still playing. The wait is for a
    // different player object, which shows that the new voice took its place.
    ASSERT_TRUE(waitUntil([&] { return player.isPlaying() && player.player() != first.data(); }, 5000));
    EXPECT_TRUE(cell->contentButton->voiceImageView->isAnimating());

    // Scrolled away again, then the screen goes: the voice of no bubble stops too.
    cell->prepareForReuse();
    cell->setMessageFrame(voice(QStringLiteral("R2")));
    ASSERT_TRUE(player.isPlaying());
    NotificationCenter::defaultCenter().post(QStringLiteral("UIAudioPlayerDidFinishPlayVoiceNotification"));
    settle();
    EXPECT_FALSE(player.isPlaying());
    // The sensor must go off with the sound even though no bubble is left that considers itself
    // playing and could turn it off.
    EXPECT_FALSE(DeviceSensors::isProximityMonitoringEnabled());
    delete cell;
}

TEST_F(BubbleActions, CopyTakesTheTextTheBubbleShowsWithItsTokens)
{
    const struct {
        const char* content;
        const char* copied;
    } cases[] = {
        {"hello [微笑] there", "hello [微笑] there"},
        {"{\"msgString\":\"hi [:smile]\"}", "hi [:smile]"},
        {"[1,2]", "[1,2]"},
        {"not json {", "not json {"},
    };
    for (const auto& c : cases) {
        // The cell is never shown. Copying works from the message and not from the drawn labels,
        // so no layout or event loop is needed here.
        TOSingleChatCell cell;
        auto message = std::make_shared<TOMessageModel>();
        message->msgId = QStringLiteral("C1");
        message->fromId = kPeer;
        message->destId = kMe;
        message->fromType = QStringLiteral("1");
        message->messageType = QStringLiteral("2");
        message->content = QString::fromUtf8(c.content);
        message->sendTime = QString::number(nowMs());
        cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(message));
        cell.copyMenuItem();
        EXPECT_EQ(Pasteboard::general().string(), QString::fromUtf8(c.copied)) << c.content;
    }
}

namespace {
// Whether the server holds a message of the type for the peer, who is not connected.
bool peerHasWaiting(testsupport::DevServer& server, const QString& messageType)
{
    for (const QJsonValue& m : server.pendingMessages(10002))
        if (m.toObject().value("messageType").toString() == messageType)
            return true;
    return false;
}
}  // namespace

TEST_F(BubbleActions, RedPacketOpensThroughThePopupToTheResultAndTransfersOpenTheirDetail)
{
    // 10002 sends 10001 a packet of 8 U币.
    const QString packetId = peerSendsCoinPacket(QStringLiteral("1"), kMe, QStringLiteral("8"), QStringLiteral("恭喜发财"));
    ASSERT_FALSE(packetId.isEmpty());

    const qint64 t = nowMs() - 20000;
    const QString content = QStringLiteral("{\"msg\":\"恭喜发财\",\"lypacketId\":\"%1\",\"sendPacketType\":1}").arg(packetId);
    // As it came from the peer's device, with his name.
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(
        {{"msgId", "R1"}, {"fromId", kPeer}, {"destId", kMe}, {"fromType", "1"}, {"messageType", "17"},
         {"content", content}, {"sendTime", QString::number(t)}, {"status", "1"}, {"version", "-1"},
         {"sendStatus", 1}, {"fromName", QStringLiteral("李博文")}});
    // One's own message carries the same packet id as the received one. The refusal must therefore
    // come from who sent the message, not from the packet.
    storedOfType(QStringLiteral("R2"), kMe, kPeer, t + 1000, QStringLiteral("17"), content);
    storedOfType(QStringLiteral("X1"), kPeer, kMe, t + 2000, QStringLiteral("18"),
                 QStringLiteral("{\"transId\":\"404\",\"msg\":\"\",\"amount\":\"1\"}"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 3);
    // The chat asks the server for this value when it opens. The test waits for the answer before
    // it taps, so the packet is opened on a screen that has finished loading.
    ASSERT_TRUE(waitUntil([&] { return !chat->uBi().isEmpty(); }, 5000));

    // My own packet in a one-to-one chat is not mine to open.
    TOSingleChatCell* mine = cellAt(chat, 1);
    ASSERT_TRUE(mine);
    tap(mine->bubbleTapTarget());
    settle();
    EXPECT_TRUE(toastShows(QStringLiteral("单聊时自己不能抢自己发的红包")));
    // The refusal must not bring up the popup behind the toast, since its coin could then still be
    // tapped.
    EXPECT_FALSE(chat->showRedPacketView());
    ASSERT_TRUE(waitForToastsGone());

    TOSingleChatCell* theirs = cellAt(chat, 0);
    ASSERT_TRUE(theirs);
    tap(theirs->bubbleTapTarget());
    // The popup does not come with the tap itself: the chat first asks the server for the packet's
    // status, so it has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return chat->showRedPacketView() != nullptr; }, 5000)) << server().log().right(3000).toStdString();
    settle();
    screenshot(QStringLiteral("bubbles-red-packet-popup"));
    tap(chat->showRedPacketView()->openHBImgView());
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<GetRedPacketSucVC*>(navigation->topViewController()) != nullptr; }, 8000));
    auto* result = dynamic_cast<GetRedPacketSucVC*>(navigation->topViewController());
    // The packet had one share, so the single taker gets all 8 and the list of takers has one
    // entry.
    EXPECT_EQ(result->getMoneyNum(), QStringLiteral("8"));
    EXPECT_EQ(result->sendPacketType(), QStringLiteral("1"));
    EXPECT_EQ(result->packetInfo().size(), 1);
    settle();
    // The title names the sender. That is why the received message was stored with a fromName
    // above, which the storing helper does not set.
    EXPECT_EQ(result->header().fromL->text(), QStringLiteral("李博文的U币红包"));
    EXPECT_TRUE(findByText(QStringLiteral("李博文的U币红包")));
    screenshot(QStringLiteral("bubbles-red-packet-result"));
    EXPECT_TRUE(waitUntil([&] { return chat->showRedPacketView() == nullptr; }, 3000));
    // The sender, offline, has the type-19 notice waiting on the server.
    ASSERT_TRUE(waitUntil([&] { return peerHasWaiting(server(), QStringLiteral("19")); }, 5000));
    // The result screen is on top of the chat and has to be left before the transfer bubble below
    // it can be tapped.
    navigation->popViewController(false);
    settle();

    // A transfer bubble opens the transfer's detail.
    TOSingleChatCell* transfer = cellAt(chat, 2);
    ASSERT_TRUE(transfer);
    tap(transfer->bubbleTapTarget());
    settle();
    EXPECT_TRUE(dynamic_cast<TOTransferResultViewController*>(navigation->topViewController()));
}

TEST_F(BubbleActions, AChatLeftWhileItsRedPacketOpensTakesItsPopupAlong)
{
    const QString packetId = peerSendsCoinPacket(QStringLiteral("1"), kMe, QStringLiteral("8"), QStringLiteral("恭喜发财"));
    ASSERT_FALSE(packetId.isEmpty());
    const QString content = QStringLiteral("{\"msg\":\"恭喜发财\",\"lypacketId\":\"%1\",\"sendPacketType\":1}").arg(packetId);
    storedOfType(QStringLiteral("R1"), kPeer, kMe, nowMs() - 20000, QStringLiteral("17"), content);
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_TRUE(waitUntil([&] { return !chat->uBi().isEmpty(); }, 5000));
    TOSingleChatCell* theirs = cellAt(chat, 0);
    ASSERT_TRUE(theirs);
    tap(theirs->bubbleTapTarget());
    ASSERT_TRUE(waitUntil([&] { return chat->showRedPacketView() && isShown(chat->showRedPacketView()); }, 5000));
    // Both pointers only watch: they become null when the popup and the chat are destroyed, which
    // is what the last steps wait for. Plain pointers could not tell a freed chat from a living
    // one.
    QPointer<TOShowRedPacketView> popup = chat->showRedPacketView();
    QPointer<TOChatScreen> kept(chat);

    // The coin is tapped; the user is taken elsewhere before the server answers.
    const QString open = QStringLiteral("/chat/openUTRedPacket");
    // The server keeps back its answer to the next request on this path until it is released, so
    // the test can leave the chat at a moment when the open is certainly under way.
    server().control("POST", "failNext", QJsonObject{{"path", open}, {"hold", true}});
    tap(popup->openHBImgView());
    // Waits until the request has reached the server. Leaving earlier could mean that it was never
    // sent, and the test would then cover another case.
    ASSERT_TRUE(waitUntil([&] { return server().control("GET", "held").toObject().value("held").toObject().value(open).toInt() == 1; }, 5000));
    navigation->popViewController(false);
    settle();
    // The chat has left the navigation but must still exist, because the answer is delivered to
    // it.
    ASSERT_TRUE(kept) << "the open holds its chat until the answer";
    EXPECT_TRUE(!popup || !isShown(popup)) << "the popup of a chat the user left stays over the screen";

    server().control("POST", "release", QJsonObject{{"path", open}});
    // Once the answer has been dealt with, nothing may hold the chat or its popup any longer. A
    // chat that never goes away would show up here as a timeout.
    EXPECT_TRUE(waitUntil([&] { return kept.isNull(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return popup.isNull(); }, 5000));
    // The packet was opened all the same: its sender has the type-19 notice waiting.
    EXPECT_TRUE(waitUntil([&] { return peerHasWaiting(server(), QStringLiteral("19")); }, 5000));
}

TEST_F(BubbleActions, RedPacketStatusRepliesAndAnAcceptedTransferInTheChat)
{
    const qint64 t = nowMs() - 20000;
    const QString content = QStringLiteral("{\"msg\":\"恭喜发财\",\"lyRedPacketId\":\"P404\",\"sendPacketType\":1}");
    storedOfType(QStringLiteral("R1"), kPeer, kMe, t, QStringLiteral("17"), content);
    storedOfType(QStringLiteral("X1"), kPeer, kMe, t + 1000, QStringLiteral("18"),
                 QStringLiteral("{\"transId\":\"404\",\"msg\":\"\",\"amount\":\"1\"}"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 2);
    const std::shared_ptr<TOMessageModel> packet = chat->messagesArray().at(0)->message();
    const QVariantMap packetContent = JSON::objectFromJSONString(content).toMap();
    const auto armStatus = [this](const QJsonObject& reply) {
        // The reply is copied and completed with the path, then set as the server's answer to the
        // next status request only. Each request in the cases below therefore needs a reply of its
        // own.
        QJsonObject armed = reply;
        armed.insert("path", "/chat/getRedPacketStatus");
        ASSERT_FALSE(server().control("POST", "failNext", armed).isUndefined()) << server().errorString().toStdString();
    };
    // Each case starts with the open-the-packet popup up; the reply decides what becomes of it.
    const struct {
        const char* name;
        QJsonObject reply;  // empty: nobody answers
        QString toast;      // empty: nothing is said and the popup stays
    } cases[] = {
        {"expired", {{"body", QJsonObject{{"code", 1}, {"data", QJsonObject{{"code", -998}}}}}}, QStringLiteral("红包已过期")},
        {"refused", {{"body", QJsonObject{{"code", 0}, {"data", "no"}}}}, AppLocalizedString(QStringLiteral("领取红包失败"))},
        {"unanswered", {}, AppLocalizedString(QStringLiteral("网络连接失败"))},
        {"unlisted", {{"body", QJsonObject{{"code", 1}, {"data", QJsonObject{{"code", 5}}}}}}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases could show the same kind of message one after the other. Clearing first makes
        // sure that a toast found later belongs to this case.
        testsupport::clearScreenMessages();
        // This first reply, with both codes 1, is what brings the popup up. The reply under test
        // follows as the answer to a second request, made while the popup is showing.
        armStatus({{"body", QJsonObject{{"code", 1}, {"data", QJsonObject{{"code", 1}}}}}});
        chat->getRedPacketStatusWithRepacketDic(packetContent, packet);
        ASSERT_TRUE(waitUntil([&] { return chat->showRedPacketView() && isShown(chat->showRedPacketView()); }, 5000));
        QPointer<TOShowRedPacketView> popup = chat->showRedPacketView();
        if (c.reply.isEmpty())
            Config::setOverride(QStringLiteral("server/apiBase"), QStringLiteral("http://127.0.0.1:9"));
        else
            armStatus(c.reply);
        chat->getRedPacketStatusWithRepacketDic(packetContent, packet);
        if (c.toast.isEmpty()) {
            // The status reply arrives, then nothing more happens.
            ASSERT_TRUE(waitUntil([&] {
                // The list of armed replies is empty once the server has used the reply. This is
                // the only sign to wait for in a case where the screen is meant to do nothing.
                return server().control("GET", "failNext").toObject().value("armed").toArray().isEmpty();
            }, 5000));
            settle();
            EXPECT_TRUE(popup && isShown(popup));
            EXPECT_EQ(chat->showRedPacketView(), popup.data());
        } else {
            EXPECT_TRUE(waitUntil([&] { return toastShows(c.toast); }, 5000));
            EXPECT_TRUE(waitUntil([&] { return !popup || !isShown(popup); }, 5000));
        }
        // The "unanswered" case pointed the app at a dead address. It must be led back to the
        // local server, or the next case could not even bring up its popup.
        server().applyToConfig();
        if (popup)
            popup->deleteLater();
        settle();
    }

    // A transfer accepted on its detail screen adds one transfer-accepted message at the bottom.
    TOSingleChatCell* transfer = cellAt(chat, 1);
    ASSERT_TRUE(transfer);
    tap(transfer->bubbleTapTarget());
    settle();
    auto* detail = dynamic_cast<TOTransferResultViewController*>(navigation->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->transferConfirmBlock());
    const QString accepted = QStringLiteral("{\"transId\":\"404\",\"msg\":\"\",\"amount\":\"1.00\"}");
    // The block the chat gave to the detail screen is called directly, in place of an accepted
    // transfer on the server, which has no transfer with this id.
    detail->transferConfirmBlock()(accepted);
    navigation->popViewController(false);
    settle();
    ASSERT_EQ(chat->messagesArray().size(), 3);
    const auto added = chat->messagesArray().last()->message();
    EXPECT_EQ(added->messageType, QStringLiteral("20"));
    EXPECT_EQ(added->content, accepted);
    // The table has cells only for rows it draws, so a cell for row 2 means the chat has scrolled
    // to the new message.
    EXPECT_NE(chat->tableView()->cellForRowAtIndexPath(IndexPath::forRow(2, 0)), nullptr) << "scrolled to the bottom";
}

TEST_F(BubbleActions, AGroupPacketOpensWithThePopupsIdAndShowsAGroupResult)
{
    // 10002 sends the group 20001 a packet of 6 U币 in one share.
    ASSERT_FALSE(peerSendsCoinPacket(QStringLiteral("2"), QStringLiteral("20001"), QStringLiteral("6"), QStringLiteral("周末快乐")).isEmpty());

    // The server posts the packet into the group; it reaches the chat as a type-17 message.
    auto group = storeGroup(QStringLiteral("20001"), QStringLiteral("周末爬山群"));
    auto* chat = openGroup(navigation, group);
    // The position is not known in advance, as the server may bring other messages into the group.
    // It stays at -1 until a type-17 message is found, and the last such row wins.
    int row = -1;
    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; i < chat->messagesArray().size(); ++i) {
            if (chat->messagesArray().at(i)->message()->messageType == QLatin1String("17"))
                row = i;
        }
        return row >= 0;
    }, 10000));
    TOSingleChatCell* bubble = cellAt(chat, row);
    ASSERT_TRUE(bubble);
    tap(bubble->bubbleTapTarget());
    ASSERT_TRUE(waitUntil([&] { return chat->showRedPacketView() != nullptr; }, 5000)) << server().log().right(3000).toStdString();
    settle();
    tap(chat->showRedPacketView()->openHBImgView());
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<GetRedPacketSucVC*>(navigation->topViewController()) != nullptr; }, 8000))
        << server().log().right(3000).toStdString();
    auto* result = dynamic_cast<GetRedPacketSucVC*>(navigation->topViewController());
    // The same result screen serves both kinds of chat, so it has to be told that the packet came
    // from a group. A single share of 6 leaves one taker with the whole sum.
    EXPECT_TRUE(result->isGroup());
    EXPECT_EQ(result->getMoneyNum().toString(), QStringLiteral("6"));
    EXPECT_EQ(result->sendPacketType().toString(), QStringLiteral("1"));
    EXPECT_EQ(result->packetInfo().size(), 1);
}

TEST_F(BubbleActions, StickerKeyboardSendsStickersAndTheTypedTokens)
{
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    TOInputFunctionView* bar = chat->inputFunctionView();
    StickerCenter& center = StickerCenter::sharedCenter();
    tap(bar->emojiButton());
    settle();
    ASSERT_TRUE(center.keyboard());
    // The sticker centre is shared and works on the input it is attached to. It must be this
    // chat's text view, or stickers and the send key would act on another one.
    EXPECT_EQ(center.attachedInput(), bar->textView());
    EXPECT_TRUE(center.keyboard()->isVisible());
    screenshot(QStringLiteral("bubbles-sticker-keyboard"));

    // A picked sticker goes as type 34 and the typed text stays.
    bar->textView()->insertText(QStringLiteral("hi "));
    tap(center.keyboard()->stickerButton(QStringLiteral("tv-face-02")));
    ASSERT_EQ(chat->messagesArray().size(), 1);
    EXPECT_EQ(chat->messagesArray().first()->message()->messageType, QStringLiteral("34"));
    // A sticker picked on the keyboard is a message of its own, so the half-typed text has to
    // survive it.
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("hi "));
    ASSERT_TRUE(waitUntil([&] { return !sentOfType(server(), 10001, 34).isEmpty(); }, 5000));
    const QVariantMap content = JSON::objectFromJSONString(sentOfType(server(), 10001, 34).first().value("content").toString()).toMap();
    EXPECT_EQ(content.value("msgType").toString(), QStringLiteral("facetype"));
    // The bracketed name travels with the sticker's code, so the text of the message can still say
    // what the sticker shows.
    EXPECT_EQ(content.value("msgString").toString(), QStringLiteral("[大笑]"));

    // The send key sends the typed text unchanged, blanks too; nothing typed sends nothing.
    tap(center.keyboard()->sendButton());
    ASSERT_EQ(chat->messagesArray().size(), 2);
    // The blank at the end is still there: the text is sent as typed and not trimmed.
    EXPECT_EQ(chat->messagesArray().last()->message()->content, QStringLiteral("hi "));
    EXPECT_TRUE(bar->textView()->text().isEmpty());
    tap(center.keyboard()->sendButton());
    // The input is empty after the first send, so a second press of the key must not add an empty
    // message.
    EXPECT_EQ(chat->messagesArray().size(), 2);
    settle();
    pump(1500);
    screenshot(QStringLiteral("bubbles-sticker-sent"));

    // Tapping the input brings the system keyboard back.
    ASSERT_TRUE(center.overlay());
    tap(center.overlay());
    settle();
    EXPECT_FALSE(bar->emojiButton()->isSelected());
    EXPECT_FALSE(center.attachedInput());

    // Typing a sticker's name offers it above the input; picking it sends it and clears the text.
    bar->textView()->insertText(QStringLiteral("点赞"));
    settle();
    ASSERT_TRUE(center.popover());
    // The typed word is the full name of one sticker, so exactly one is offered.
    EXPECT_EQ(center.popover()->shownCodes(), QStringList{QStringLiteral("tv-face-07")});
    screenshot(QStringLiteral("bubbles-sticker-popover"));
    tap(center.popover()->stickerButton(QStringLiteral("tv-face-07")));
    EXPECT_EQ(chat->messagesArray().size(), 3);
    // Here the text is cleared, unlike after a pick on the keyboard, because the typed word only
    // served to find the sticker.
    EXPECT_TRUE(bar->textView()->text().isEmpty());

    // A chat closed above this one leaves the centre answering the one that shows again.
    auto* above = openSingle(navigation, kOther, QStringLiteral("王佳琪"));
    EXPECT_EQ(center.delegate(), static_cast<StickerCenterDelegate*>(above));
    navigation->popViewController(false);
    settle();
    // The closed chat is destroyed through a deferred delete. Running those events now makes sure
    // it is really gone, so a centre still pointing at it, or left with nobody, would be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(center.delegate(), static_cast<StickerCenterDelegate*>(chat));
}

TEST_F(BubbleActions, TranslationToggleShowsHidesAndTurnsOffWhenTheServiceFails)
{
    const struct {
        const char* device;
        const char* code;
    } targets[] = {{"zh-Hans-CN", "zh"}, {"zh-Hant-TW", "cht"}, {"en-GB", "en"}, {"ja-JP", "jp"}, {"xx-YY", "en"}, {"", "en"}};
    for (const auto& t : targets)
        EXPECT_EQ(TOSingleChatCell::translationTargetFor(QString::fromLatin1(t.device)), QString::fromLatin1(t.code)) << t.device;

    storedMessage(QStringLiteral("TR1"), kPeer, kMe, nowMs() - 9000, QStringLiteral("bonjour"));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 1);
    auto message = chat->messagesArray().first()->message();
    TOSingleChatCell* cell = cellAt(chat, 0);
    ASSERT_TRUE(cell);
    // A translation at hand is shown and hidden without asking anyone.
    message->translateContent = QStringLiteral("你好");
    message->isTranslateContentShow = false;
    cell->pressTranslateButton();
    EXPECT_TRUE(message->isTranslateContentShow);
    settle();
    // Showing the translation changes the height of the row and draws it again, so the cell is
    // looked up once more before its label is read.
    cell = cellAt(chat, 0);
    EXPECT_TRUE(cell->contentButton->translateTextLabel->isVisible());
    screenshot(QStringLiteral("bubbles-translation-shown"));
    cell->pressTranslateButton();
    EXPECT_FALSE(message->isTranslateContentShow);

    // A translation that arrives raises the sender's version in the older store.
    TOSQDBStorageDataModel::sharedInstance().upDataToDataBaseWithType(
        QStringLiteral("3"), {}, {{QStringLiteral("destId"), kPeer}, {QStringLiteral("version"), 2}}, false);
    Config::setOverride(QStringLiteral("translation/baiduBase"), server().baseUrl());
    // An empty translation is what makes the button ask the service. Left in place, the earlier
    // text would simply be shown again.
    message->translateContent.clear();
    message->version = QStringLiteral("7");
    cell = cellAt(chat, 0);
    cell->pressTranslateButton();
    ASSERT_TRUE(waitUntil([&] { return !message->translateContent.isEmpty(); }, 8000));
    EXPECT_EQ(TOSQDBStorageDataModel::sharedInstance().queryversionFromDataBase(kPeer, {}), 7);
    cell = cellAt(chat, 0);
    cell->pressTranslateButton();
    EXPECT_FALSE(message->isTranslateContentShow);

    // The service cannot be reached: the toggle goes off again instead of an empty line.
    Config::setOverride(QStringLiteral("translation/baiduBase"), QStringLiteral("http://127.0.0.1:1"));
    message->translateContent.clear();
    cell = cellAt(chat, 0);
    cell->pressTranslateButton();
    ASSERT_TRUE(waitUntil([&] { return !message->isTranslateContentShow; }, 8000));
    // The failure must leave no text behind, neither an error nor a blank. Otherwise the next
    // press would show that and not ask the service again.
    EXPECT_TRUE(message->translateContent.isEmpty());
}
