// Pictures, burn-after-reading pictures and short videos from the chat's tool panel, against
// the local server: the camera stand-in is a picture or a movie file, the album the sandbox's
// Pictures folder.
#include "ChatSupport.h"
#include "NavigationStack.h"
#include "PixelCheck.h"
#include "ServerSuite.h"
#include "../media/SampleMovie.h"

#include "app/TOShowLoding.h"
#include "chat/TOAddTypeMessageCell.h"
#include "chat/TOInputFunctionView.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "groups/TOGroupInfoModel.h"
#include "media/MoviePlayerViewController.h"
#include "media/TOCameraCaptureViewController.h"
#include "media/SGAssetsGroupController.h"
#include "media/SGCollectionController.h"
#include "media/SGImagePickerController.h"
#include "media/SGShowCell.h"
#include "media/TOImagePickerViewController.h"
#include "messaging/TOChatMessageManager.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/CameraRecorder.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "storage/SQLiteStore.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "translation/TKLanguageModel.h"
#include "translation/ToShowTextTranslit.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QtEndian>

using namespace chattest;

namespace {

QString writePicture(const QString& path, const QColor& color)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(110, 70, 100, 100));
    p.end();
    image.save(path);
    return path;
}

QString sampleMovie(const QString& name, int frames)
{
    return mediatest::makeMovie(QDir(Sandbox::home()).filePath(name), frames);
}

class ChatMedia : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        ASSERT_TRUE(signInAs(QStringLiteral("13800000001")));
        storeFriend(kPeer, QStringLiteral("李博文"), QStringLiteral("小李"));
        ASSERT_TRUE(connectSocket()) << s_server->log().toStdString();
        root = new ViewController;
        navigation = testsupport::showInNavigation(root);
    }
    void TearDown() override
    {
        Config::setOverride(QStringLiteral("camera/source"), QVariant());
        TOSocketManager::sharedInstance().disconnect();
    }

    DevServer& server() { return *s_server; }

    // Opens the tool panel and taps its item.
    static void tapTool(TOChatScreen* chat, int index)
    {
        // The panel shows inside the view once the add button has raised it.
        if (Geometry::frame(chat->chatToolView()).top() >= Geometry::bounds(chat->view()).height() - 1) {
            tap(findByName(QStringLiteral("inputAddButton"), chat->view()));
            settle();
        }
        QWidget* item = findByName(QStringLiteral("toolItem_%1").arg(index), chat->chatToolView());
        ASSERT_NE(item, nullptr);
        tap(item);
        settle();
    }

    ViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
};

QVariantMap jsonOf(const QString& text)
{
    return Values::fromJson(text.toUtf8()).toMap();
}

bool hasText(const QString& text)
{
    const QWidget* w = findByText(text);
    return w && w->isVisible();
}

}  // namespace

TEST_F(ChatMedia, ToolItemCellAndGroupOpenerRecord)
{
    // The tool item cell: picture and title from its dictionary, the title in 111/115/120.
    auto* host = new ViewController;
    host->setTitle(QStringLiteral("items"));
    navigation->pushViewController(host, false);
    settle();
    const auto items = TOChatToolView::itemsForChatType(1);
    for (int i = 0; i < items.size(); ++i) {
        auto* cell = new TOAddTypeMessageCell(host->view());
        Geometry::setFrame(cell, QRectF(20 + (i % 4) * 88, 90 + (i / 4) * 100, 60, 76));
        cell->setDataDict({{QStringLiteral("icon"), items.at(i).first}, {QStringLiteral("name"), items.at(i).second}});
        cell->show();
        if (items.at(i).first == QLatin1String("message_hb")) {
            EXPECT_FALSE(cell->iconImageView()->image().isNull());
            EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("红包"));
            EXPECT_EQ(cell->nameLabel()->textColor(), QColor(111, 115, 120));
            EXPECT_EQ(cell->dataDict().value(QStringLiteral("icon")).toString(), QStringLiteral("message_hb"));
        }
    }
    settle();
    screenshot(QStringLiteral("chat-tool-item-cells"));

    // Another opener's group record: title, and the id's integer value.
    struct Case {
        QString name;
        QString id;
        qint64 destId;
    };
    for (const Case& c : {Case{QStringLiteral("Team"), QStringLiteral("20001"), 20001},
                          Case{QStringLiteral("周末爬山"), QStringLiteral("20001 OR 1=1"), 20001},
                          Case{QStringLiteral("x"), QStringLiteral("../20001"), 0},
                          Case{QStringLiteral("y"), QStringLiteral("20001\n"), 20001},
                          Case{QStringLiteral("z"), QStringLiteral(" 20001"), 20001},
                          Case{QStringLiteral("负"), QStringLiteral("-5"), -5},
                          Case{QStringLiteral("空"), QString(), 0}}) {
        auto chat = std::make_unique<TOGroupChatViewController>();
        TOGroupInfoModel info;
        info.groupName = c.name;
        info.groupId = c.id;
        chat->setGroupInfo(info);
        EXPECT_EQ(chat->title(), c.name);
        EXPECT_EQ(chat->groupName(), c.name);
        EXPECT_EQ(chat->destId(), c.destId) << c.id.toStdString();
        EXPECT_EQ(chat->groupInfo().groupId, c.id);
    }
    // Opened from it, the group's screen counts the members the server has.
    auto* chat = new TOGroupChatViewController;
    TOGroupInfoModel info;
    info.groupName = QStringLiteral("Team");
    info.groupId = kGroup;
    chat->setGroupInfo(info);
    chat->setPreSession(sessionRow(QStringLiteral("2"), kGroup, QStringLiteral("Team")));
    navigation->pushViewController(chat, false);
    settle();
    ASSERT_TRUE(waitUntil([&] { return chat->title().startsWith(QStringLiteral("Team(")); }, 8000)) << chat->title().toStdString();
    EXPECT_EQ(chat->conversationId(), QStringLiteral("200000") + kGroup);
    screenshot(QStringLiteral("chat-group-from-info"));
}

TEST_F(ChatMedia, CameraAlbumAndBurnPicksSendPictures)
{
    const QString still = writePicture(QDir(Sandbox::home()).filePath(QStringLiteral("camera.png")), QColor(40, 120, 200));
    Config::setOverride(QStringLiteral("camera/source"), still);
    writePicture(QDir(Sandbox::picturesPath()).filePath(QStringLiteral("beach.png")), QColor(230, 150, 40));
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));

    // "拍照": the camera page; the shutter takes the picture shown, sent as type 3.
    tapTool(chat, 0);
    auto* picker = chat->picker();
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->cameraPage(), nullptr);
    EXPECT_FALSE(picker->cameraPage()->isMovieMode());
    ASSERT_TRUE(waitUntil([&] { return !picker->cameraPage()->recorder()->lastFrame().isNull(); }));
    settle();
    screenshot(QStringLiteral("chat-camera-photo"));
    tap(picker->cameraPage()->shutterButton());
    ASSERT_TRUE(waitUntil([&] { return chat->messagesArray().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return chat->presentedViewController() == nullptr; }));

    // "相册" and "阅后即焚": the album picker takes up to nine; each picked picture goes out
    // as 3 or 46, in order.
    writePicture(QDir(Sandbox::picturesPath()).filePath(QStringLiteral("hill.png")), QColor(60, 170, 90));
    tapTool(chat, 1);
    ASSERT_NE(chat->albumPicker(), nullptr);
    EXPECT_EQ(chat->albumPicker()->maxCount(), 9);
    pickFromAlbum(chat, 2, QStringLiteral("chat-album-picker"));
    ASSERT_TRUE(waitUntil([&] { return chat->messagesArray().size() == 3 && chat->presentedViewController() == nullptr; }));
    tapTool(chat, 4);
    pickFromAlbum(chat, 1);
    ASSERT_TRUE(waitUntil([&] { return chat->messagesArray().size() == 4 && chat->presentedViewController() == nullptr; }));

    QStringList types;
    for (const auto& frame : chat->messagesArray())
        types << frame->message()->messageType;
    EXPECT_EQ(types, (QStringList{"3", "3", "3", "46"}));
    for (const auto& frame : chat->messagesArray()) {
        auto m = frame->message();
        ASSERT_TRUE(waitUntil([&] { return m->sendStatus == 1; }, 10000)) << server().log().toStdString();
        EXPECT_TRUE(m->content.startsWith(QStringLiteral("http://127.0.0.1"))) << m->content.toStdString();
    }
    EXPECT_EQ(sentOfType(server(), 10001, 3).size(), 3);
    EXPECT_EQ(sentOfType(server(), 10001, 46).size(), 1);
    pump(700);
    settle();
    screenshot(QStringLiteral("chat-pictures-sent"));

    // Cancelling the camera sends nothing.
    tapTool(chat, 0);
    ASSERT_NE(chat->picker(), nullptr);
    tap(chat->picker()->cameraPage()->cancelButton());
    ASSERT_TRUE(waitUntil([&] { return chat->presentedViewController() == nullptr; }));
    EXPECT_EQ(chat->messagesArray().size(), 4);

    // The group panel: "阅后即焚" is item 3 there.
    navigation->popViewController(false);
    settle();
    auto* group = openGroup(navigation, storeGroup(kGroup, QStringLiteral("Team")));
    tapTool(group, 3);
    pickFromAlbum(group, 1);
    ASSERT_TRUE(waitUntil([&] { return group->messagesArray().size() == 1; }));
    EXPECT_EQ(group->messagesArray().first()->message()->messageType, QStringLiteral("46"));
}

TEST_F(ChatMedia, ShortVideoIsRecordedUploadedSentAndPlayed)
{
    // 191 frames at 15 per second: 12.7 s, sent as 12000 ms.
    const QString movie = sampleMovie(QStringLiteral("clip.mov"), 191);
    ASSERT_FALSE(movie.isEmpty());
    Config::setOverride(QStringLiteral("camera/source"), movie);
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));

    tapTool(chat, 3);
    auto* picker = chat->picker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->cameraPage()->isMovieMode());
    EXPECT_EQ(picker->videoMaximumDuration(), 300);
    EXPECT_EQ(picker->videoQuality(), 1);
    ASSERT_TRUE(waitUntil([&] { return !picker->cameraPage()->recorder()->lastFrame().isNull(); }, 8000));
    settle();
    screenshot(QStringLiteral("chat-video-camera"));
    tap(picker->cameraPage()->shutterButton());
    ASSERT_TRUE(picker->cameraPage()->isRecording());
    // The clock above the picture counts the recording's seconds.
    EXPECT_TRUE(waitUntil([&] { return picker->cameraPage()->timeLabel()->text() != QStringLiteral("00:00"); }, 5000));
    settle();
    screenshot(QStringLiteral("chat-video-recording"));
    tap(picker->cameraPage()->shutterButton());

    // The bubble shows before the uploads end; the final content follows the send.
    ASSERT_TRUE(waitUntil([&] { return chat->messagesArray().size() == 1; }, 15000));
    auto video = chat->messagesArray().first()->message();
    EXPECT_EQ(video->messageType, QStringLiteral("30"));
    ASSERT_TRUE(waitUntil([&] { return video->sendStatus == 1; }, 20000)) << server().log().toStdString();
    EXPECT_EQ(chat->presentedViewController(), nullptr);
    EXPECT_FALSE(video->content.contains(QLatin1Char(' ')));
    EXPECT_FALSE(video->content.contains(QLatin1Char('\n')));
    const QVariantMap content = jsonOf(video->content);
    EXPECT_EQ(QStringList(content.keys()),
              (QStringList{"getVedioBitmapUrl", "vedioBitmappath", "vedioPath", "vedioSize", "vedioUrl"}));
    EXPECT_EQ(content.value(QStringLiteral("vedioSize")).toLongLong(), 12000);
    EXPECT_TRUE(content.value(QStringLiteral("vedioUrl")).toString().startsWith(QStringLiteral("http://127.0.0.1")));
    EXPECT_TRUE(content.value(QStringLiteral("getVedioBitmapUrl")).toString().startsWith(QStringLiteral("http://127.0.0.1")));
    EXPECT_EQ(content.value(QStringLiteral("vedioBitmappath")).toString(), QString());
    EXPECT_TRUE(QUrl(content.value(QStringLiteral("vedioPath")).toString()).isLocalFile());
    const auto sent = sentOfType(server(), 10001, 30);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value(QStringLiteral("content")).toString(), video->content);
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(video->msgId);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.first()->content, video->content);
    pump(1500);
    settle();
    screenshot(QStringLiteral("chat-video-sent"));

    // Tapping the bubble plays the uploaded video full screen.
    auto* cell = dynamic_cast<TOSingleChatCell*>(chat->tableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(cell, nullptr);
    tap(cell->bubbleTapTarget());
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<MoviePlayerViewController*>(chat->presentedViewController()) != nullptr; }));
    auto* player = dynamic_cast<MoviePlayerViewController*>(chat->presentedViewController());
    EXPECT_EQ(player->url(), content.value(QStringLiteral("vedioUrl")).toString());
    ASSERT_TRUE(waitUntil([&] { return player->decodedFrames() > 0; }, 15000));
    pump(500);
    settle();
    screenshot(QStringLiteral("chat-video-player"));
}

TEST_F(ChatMedia, FailedVideoUploadsMarkTheBubbleAndResendGoesThrough)
{
    const QString movie = sampleMovie(QStringLiteral("short.mov"), 30);
    ASSERT_FALSE(movie.isEmpty());
    const QUrl url = QUrl::fromLocalFile(movie);
    auto failUploads = [&](int count) {
        server().control(QStringLiteral("POST"), QStringLiteral("failNext"),
                         {{QStringLiteral("path"), QStringLiteral("/chat/uploadImage")},
                          {QStringLiteral("status"), 500},
                          {QStringLiteral("count"), count}});
    };

    // One-to-one, thumbnail refused: the failed bubble stays, no toast.
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    failUploads(1);
    auto first = chat->sendRecordedVideo(url);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(chat->messagesArray().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return first->isHide && first->sendStatus == 0; }, 10000));
    EXPECT_FALSE(hasText(QStringLiteral("视频上传失败")));
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(first->msgId);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.first()->sendStatus, 0);
    pump(700);
    settle();
    screenshot(QStringLiteral("chat-video-failed"));

    // The failure mark resends from the local recording.
    chat->singleChatCellDidClickResend(nullptr, first);
    ASSERT_TRUE(waitUntil([&] { return first->sendStatus == 1; }, 15000)) << server().log().toStdString();
    EXPECT_TRUE(jsonOf(first->content).value(QStringLiteral("vedioUrl")).toString().startsWith(QStringLiteral("http")));
    EXPECT_EQ(sentOfType(server(), 10001, 30).size(), 1);

    // A resend whose recording is gone shows the failure again instead of a spinner; nothing
    // more happens (no toast).
    TOShowLoding::sharedInstance().hiddenLoading();
    auto gone = std::make_shared<TOMessageModel>(*first);
    gone->content = TOChatScreen::convertToJsonData({{QStringLiteral("vedioPath"), QUrl::fromLocalFile(movie + QStringLiteral(".gone")).toString()}});
    chat->singleChatCellDidClickResend(nullptr, gone);
    EXPECT_TRUE(gone->isHide);
    EXPECT_EQ(gone->sendStatus, 0);
    pump(100);
    EXPECT_FALSE(hasText(QStringLiteral("视频上传失败")));

    // Group, thumbnail refused: not in the list, stored failed, and the toast says so.
    navigation->popViewController(false);
    settle();
    TOShowLoding::sharedInstance().hiddenLoading();
    auto* group = openGroup(navigation, storeGroup(kGroup, QStringLiteral("Team")));
    failUploads(1);
    auto groupVideo = group->sendRecordedVideo(url);
    ASSERT_NE(groupVideo, nullptr);
    EXPECT_TRUE(group->messagesArray().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return groupVideo->isHide && groupVideo->sendStatus == 0; }, 10000));
    EXPECT_TRUE(group->messagesArray().isEmpty());
    EXPECT_TRUE(waitUntil([] { return hasText(QStringLiteral("视频上传失败")); }, 3000));
    EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(groupVideo->msgId).isEmpty());
}

TEST_F(ChatMedia, ALocalVideoAddressPlaysOnlyInOurOwnMessage)
{
    // Our recording, still uploading, names its file inside the app's home; a peer's message may
    // name the same kind of address, which is none of theirs to open.
    const QString movie = sampleMovie(QStringLiteral("local.mov"), 15);
    ASSERT_FALSE(movie.isEmpty());
    const QString address = QUrl::fromLocalFile(movie).toString();
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_NE(chat, nullptr);
    const QString content = TOChatScreen::convertToJsonData({{QStringLiteral("vedioUrl"), address}, {QStringLiteral("vedioSize"), 1000}});
    struct Case {
        QString from;
        bool plays;
    };
    for (const Case& c : {Case{kPeer, false}, Case{kMe, true}}) {
        SCOPED_TRACE(c.from.toStdString());
        auto message = std::make_shared<TOMessageModel>();
        message->msgId = QStringLiteral("LOCAL-") + c.from;
        message->fromId = c.from;
        message->destId = c.from == kMe ? kPeer : kMe;
        message->messageType = QStringLiteral("30");
        message->content = content;
        chat->singleChatCellDidClickOnVideo(nullptr, message);
        pump(300);
        auto* player = dynamic_cast<MoviePlayerViewController*>(chat->presentedViewController());
        EXPECT_EQ(player != nullptr, c.plays);
        if (player) {
            EXPECT_EQ(player->url(), address);
        }
    }
}

// A picture whose upload failed keeps its copy on the phone: opened after a new start, its
// bubble draws that copy, not the placeholder.
TEST_F(ChatMedia, AFailedPictureShowsItsKeptCopyAfterANewStart)
{
    const QColor colour(200, 30, 160);
    // A camera-sized picture: the bubble reads it at its own size.
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(colour);
    server().control(QStringLiteral("POST"), QStringLiteral("failNext"),
                     {{QStringLiteral("path"), QStringLiteral("/chat/uploadImage")},
                      {QStringLiteral("status"), 500},
                      {QStringLiteral("count"), 1}});
    std::shared_ptr<TOMessageModel> ended;
    QString msgId;
    {
        TOChatMessageManager engine(kPeer, QStringLiteral("1"));
        msgId = engine.creatMessageMdodelWithmessageType(3, picture, nullptr,
                                                         [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; })->msgId;
        ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }, 10000)) << server().log().toStdString();
        EXPECT_EQ(ended->sendStatus, 0);
        ended.reset();
    }

    // A new start: the stores are opened again and nothing of the picture is in memory.
    SQLiteStore::closeAllConnections();
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(msgId);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->sendStatus, 0);
    EXPECT_TRUE(stored.first()->image.isNull());
    EXPECT_FALSE(QDir(QDir(Sandbox::documentsPath()).filePath(QStringLiteral("ChatPicture"))).entryList(QDir::Files).isEmpty());

    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(chat->messagesArray().size(), 1);
    // Each reload of the rows builds the bubble's views anew: the one shown is looked up each time.
    const auto shownPicture = [chat]() -> ImageView* {
        auto* cell = dynamic_cast<TOSingleChatCell*>(chat->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        return cell && cell->contentButton ? cell->contentButton->photoImageView : nullptr;
    };
    pump(300);
    settle();
    ImageView* shown = shownPicture();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->isVisible());
    screenshot(QStringLiteral("chat-picture-failed-kept-copy"));
    // Most of the bubble is the picture's colour (the bubble's outline cuts its corners).
    EXPECT_GT(pixelsNear(shown, colour, 24).pixels, checkPixels(shown).total / 2);
    EXPECT_LT(shown->image().width(), picture.width() / 2);

    // Drawn again (the friends list was refreshed), the bubble still shows the kept copy.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"));
    settle();
    shown = shownPicture();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->isVisible());
    EXPECT_GT(pixelsNear(shown, colour, 24).pixels, checkPixels(shown).total / 2);
}

TEST(ChatMediaRules, VideoLengthJsonAndOwnFiles)
{
    testsupport::pump();
    struct Case {
        int frames;
        qint64 expected;
    };
    // 15 frames a second: 12.7 s and 0.93 s.
    for (const Case& c : {Case{191, 12000}, Case{14, 0}}) {
        const QString movie = sampleMovie(QStringLiteral("len-%1.mov").arg(c.frames), c.frames);
        ASSERT_FALSE(movie.isEmpty());
        EXPECT_EQ(TOChatScreen::getVideoInfoWithSourcePath(QUrl::fromLocalFile(movie)).value(QStringLiteral("duration")).toLongLong(),
                  c.expected)
            << c.frames;
        const QImage thumbnail = TOChatScreen::getThumbnailImage(QUrl::fromLocalFile(movie));
        EXPECT_EQ(thumbnail.size(), QSize(320, 240));
    }
    const QString missing = QDir(Sandbox::home()).filePath(QStringLiteral("missing.mov"));
    EXPECT_EQ(TOChatScreen::getVideoInfoWithSourcePath(QUrl::fromLocalFile(missing)).value(QStringLiteral("duration")).toLongLong(), 0);
    EXPECT_TRUE(TOChatScreen::getThumbnailImage(QUrl::fromLocalFile(missing)).isNull());

    // Compact JSON: blanks inside values stay.
    EXPECT_EQ(TOChatScreen::convertToJsonData({{QStringLiteral("vedioUrl"), QStringLiteral("http://h/a b.mp4")},
                                               {QStringLiteral("vedioSize"), 3000}}),
              QStringLiteral("{\"vedioSize\":3000,\"vedioUrl\":\"http://h/a b.mp4\"}"));

    // Only files inside the app's home are our recordings.
    const QString inside = writePicture(QDir(Sandbox::tmpPath()).filePath(QStringLiteral("own.png")), Qt::red);
    struct Own {
        QUrl url;
        bool own;
    };
    for (const Own& o : {Own{QUrl::fromLocalFile(inside), true}, Own{QUrl::fromLocalFile(QStringLiteral("/etc/hostname")), false},
                         Own{QUrl(QStringLiteral("http://127.0.0.1/v.mp4")), false}, Own{QUrl::fromLocalFile(missing), false},
                         Own{QUrl::fromLocalFile(Sandbox::tmpPath() + QStringLiteral("/../../etc/hostname")), false}})
        EXPECT_EQ(TOChatScreen::isOwnVideoFile(o.url), o.own) << o.url.toString().toStdString();
}

TEST_F(ChatMedia, VoiceTranslationButtonsTurnAReceivedVoiceIntoText)
{
    server().control(QStringLiteral("POST"), QStringLiteral("kit/reset"));
    Config::setOverride(QStringLiteral("translationKit/speechSdkBase"), server().baseUrl());
    Config::setOverride(QStringLiteral("translation/baiduBase"), server().baseUrl());
    Config::setOverride(QStringLiteral("translation/googleBase"), server().baseUrl() + QStringLiteral("/translate_a/t"));
    UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    const QString english = TKLanguageModel::queryLanguagesWithAppleCode(QStringLiteral("en")).language_id;
    ASSERT_FALSE(english.isEmpty());

    // A received WAV voice in English: one second of silence at 8000 Hz.
    const QString name = QStringLiteral("Audio") + QStringLiteral("0F0E0D0C.wav");
    {
        QByteArray data(16000, '\0');
        QByteArray wav("RIFF");
        auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
        auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
        u32(36 + data.size());
        wav += "WAVEfmt ";
        u32(16); u16(1); u16(1); u32(8000); u32(16000); u16(2); u16(16);
        wav += "data";
        u32(data.size());
        wav += data;
        QFile file(QDir(Sandbox::documentsPath()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(wav);
    }
    auto voice = [&](const QString& id, const QString& seconds, const QString& url, qint64 at) {
        QVariantMap m = storedMessage(id, kPeer, kMe, at, QString(), false, QStringLiteral("0"));
        m.insert(QStringLiteral("messageType"), QStringLiteral("16"));
        m.insert(QStringLiteral("content"), TOChatScreen::convertToJsonData({{QStringLiteral("url"), url}, {QStringLiteral("time"), seconds}}));
        m.insert(QStringLiteral("durantion"), seconds);
        m.insert(QStringLiteral("audioLocationPath"), QDir(Sandbox::documentsPath()).filePath(name));
        m.insert(QStringLiteral("language_type"), english);
        TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(m);
    };
    voice(QStringLiteral("V61"), QStringLiteral("61"), QStringLiteral("http://127.0.0.1/v61.wav"), 1700000000000);
    voice(QStringLiteral("V60"), QStringLiteral("60"), QStringLiteral("http://127.0.0.1/v60.wav"), 1700000100000);
    server().control(QStringLiteral("POST"), QStringLiteral("kit/speech"), QJsonObject{{QStringLiteral("text"), QStringLiteral("Good morning")}});
    auto* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_EQ(rowIds(chat), (QStringList{"V61", "V60"}));
    pump(700);
    settle();
    screenshot(QStringLiteral("chat-voice-translation-buttons"));
    auto cellAt = [&](int row) -> TOSingleChatCell* {
        for (TableViewCell* c : chat->tableView()->visibleCells())
            if (auto* cell = dynamic_cast<TOSingleChatCell*>(c); cell && cell->indexrow == row && cell->isVisible())
                return cell;
        return nullptr;
    };

    // Over a minute: the voice button says so and the voice stays unplayed.
    ASSERT_NE(cellAt(0), nullptr);
    ASSERT_TRUE(cellAt(0)->voiceTranslationButtonView->isVisible());
    tap(cellAt(0)->voiceTransButton);
    ASSERT_TRUE(waitUntil([] { return ToShowTextTranslit::defaultProcessor().card() != nullptr; }));
    settle();
    screenshot(QStringLiteral("chat-voice-too-long"));
    EXPECT_EQ(chat->messagesArray().at(0)->message()->status, QStringLiteral("0"));
    ToShowTextTranslit::defaultProcessor().close();
    settle();

    // The text button: played at once, then the recognised text and its translation.
    ASSERT_TRUE(waitUntil([&] { return cellAt(1) != nullptr; })) << chat->tableView()->visibleCells().size() << " rows "
                                                                << chat->tableView()->numberOfRowsInSection(0) << " presented "
                                                                << (chat->navigationController()->topViewController() == chat);
    ASSERT_FALSE(cellAt(1)->textTranslationButtonView->isHidden());
    tap(cellAt(1)->textTransButton);
    EXPECT_EQ(chat->messagesArray().at(1)->message()->status, QStringLiteral("2"));
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("V60"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.first()->status, QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([] { return ToShowTextTranslit::defaultProcessor().model().srcText == QLatin1String("Good morning"); }, 15000))
        << server().log().toStdString();
    EXPECT_FALSE(ToShowTextTranslit::defaultProcessor().model().dstText.isEmpty());
    settle();
    screenshot(QStringLiteral("chat-voice-to-text"));
    ToShowTextTranslit::defaultProcessor().close();
}
