// Two clients with their screens against the local server: this process is demo user 10001
// and sends pictures, a burn-after-reading picture and a short video from the tool panel; a
// second process is 10002, who opens the chat from the conversation list, sees the pictures,
// opens the burning picture once and plays the video.
#include "ChatSupport.h"
#include "media/TOShowImageControl.h"
#include "../media/SampleMovie.h"

#include "media/MoviePlayerViewController.h"
#include "media/TOImagePickerViewController.h"
#include "platform/media/CameraRecorder.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"

#include <QDir>
#include <QPainter>

using namespace chattest;

namespace {

const QString kPeerServe = QStringLiteral("ChatMediaEndToEndPeer.DISABLED_Serve");

QVariantMap mediaRowsOf(const TOChatScreen* chat)
{
    return reportedRows(chat, [](const TOMessageModel& m) {
        return QVariantMap{{QStringLiteral("msgId"), m.msgId}, {QStringLiteral("type"), m.messageType},
                           {QStringLiteral("content"), m.content}};
    });
}

// The visible bubble cell of the open chat's message.
TOSingleChatCell* mediaCellOf(const ListClient& client, const QString& msgId)
{
    TOChatScreen* screen = client.chat();
    if (!screen)
        return nullptr;
    int row = -1;
    for (int i = 0; i < screen->messagesArray().size(); ++i)
        if (screen->messagesArray().at(i)->message()->msgId == msgId)
            row = i;
    for (TableViewCell* c : screen->tableView()->visibleCells())
        if (auto* cell = dynamic_cast<TOSingleChatCell*>(c); cell && row >= 0 && cell->indexrow == row && cell->isVisible())
            return cell;
    return nullptr;
}

void servePeerCommand(ListClient& client, const QString& command, const QString& argument)
{
    if (command == QLatin1String("open")) {
        PeerSide::report(QStringLiteral("opened"), mediaRowsOf(client.open(argument)));
    } else if (command == QLatin1String("rows")) {
        PeerSide::report(QStringLiteral("rows"), mediaRowsOf(client.chat()));
    } else if (command == QLatin1String("tap")) {
        // Scrolls the row into view and taps its bubble.
        TOChatScreen* chat = client.chat();
        bool tapped = false;
        if (chat) {
            for (int i = 0; i < chat->messagesArray().size(); ++i)
                if (chat->messagesArray().at(i)->message()->msgId == argument)
                    chat->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(i, 0), TableViewScrollPosition::Middle, false);
            settle();
            // A bubble takes one tap a second: one tapped just before takes this tap once it is
            // enabled again.
            waitUntil([&] {
                TOSingleChatCell* cell = mediaCellOf(client, argument);
                return cell && cell->bubbleTapTarget()->isEnabled();
            }, 3000);
            if (TOSingleChatCell* cell = mediaCellOf(client, argument)) {
                tap(cell->bubbleTapTarget());
                tapped = true;
            }
        }
        settle();
        PeerSide::report(QStringLiteral("tapped"), {{QStringLiteral("tapped"), tapped},
                                                    {QStringLiteral("stored"), TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(argument)}});
    } else if (command == QLatin1String("player")) {
        auto* player = client.chat() ? dynamic_cast<MoviePlayerViewController*>(client.chat()->presentedViewController()) : nullptr;
        if (player)
            waitUntil([&] { return player->decodedFrames() > 0; }, 15000);
        PeerSide::report(QStringLiteral("player"), {{QStringLiteral("url"), player ? player->url() : QString()},
                                                    {QStringLiteral("frames"), player ? player->decodedFrames() : 0}});
    } else if (command == QLatin1String("dismiss")) {
        // The one-time picture viewer over everything closes as a tap on it would.
        if (TOShowImageControl::backgroundView())
            TOShowImageControl::hideImage();
        if (client.chat() && client.chat()->presentedViewController())
            client.chat()->dismissViewController(false);
        settle();
        PeerSide::report(QStringLiteral("dismissed"));
    } else if (command == QLatin1String("shot")) {
        pump(800);
        settle();
        PeerSide::report(QStringLiteral("shot"), {{QStringLiteral("path"), screenshot(argument)}});
    }
}

QString writeAlbumPicture(const QString& name, const QColor& color)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    p.setPen(QPen(Qt::white, 12));
    p.drawLine(40, 40, 360, 260);
    p.end();
    const QString path = QDir(Sandbox::picturesPath()).filePath(name);
    image.save(path);
    return path;
}

QVariantList rowsIn(const PeerReport& report)
{
    return report.value(QStringLiteral("rows")).toList();
}

QStringList typesIn(const QVariantList& rows)
{
    QStringList types;
    for (const QVariant& r : rows)
        types << r.toMap().value(QStringLiteral("type")).toString();
    return types;
}

}  // namespace

TEST(ChatMediaEndToEndPeer, DISABLED_Serve)
{
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as a peer only";
    ASSERT_TRUE(PeerSide::startSignedIn());
    storeFriend(kMe, QStringLiteral("陈安娜"));
    ASSERT_TRUE(connectSocket());
    ListClient client;
    client.show();
    PeerSide::serve([&](const QString& command, const QString& argument) { servePeerCommand(client, command, argument); });
    TOSocketManager::sharedInstance().disconnect();
}

TEST(ChatMediaEndToEnd, PicturesBurningPictureAndVideoReachTheFriend)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.applyToConfig();
    AppDelegate::installIntegrations();
    ASSERT_TRUE(signInAs(QStringLiteral("13800000001")));
    storeFriend(kPeer, QStringLiteral("李博文"), QStringLiteral("小李"));
    ASSERT_TRUE(connectSocket());
    PeerProcess peer(kPeerServe);
    ASSERT_TRUE(peer.start(server, QStringLiteral("13800000002"))) << peer.log().toStdString();

    const QString movie = mediatest::makeMovie(QDir(Sandbox::home()).filePath(QStringLiteral("trip.mov")), 45);
    ASSERT_FALSE(movie.isEmpty());
    Config::setOverride(QStringLiteral("camera/source"), movie);
    for (const auto& [name, color] : {std::pair{"a.png", QColor(200, 60, 60)}, std::pair{"b.png", QColor(60, 160, 90)},
                                      std::pair{"c.png", QColor(60, 90, 200)}})
        ASSERT_FALSE(writeAlbumPicture(QString::fromLatin1(name), color).isEmpty());

    // A sends three album pictures, one burning picture and a short video.
    ListClient a;
    a.show();
    auto* chat = openSingle(a.navigation, kPeer, QStringLiteral("小李"));
    ASSERT_NE(chat, nullptr);
    // Three album pictures in one pick, then one burning picture.
    for (const auto& [tool, count] : {std::pair{1, 3}, std::pair{4, 1}}) {
        chat->chatToolViewDidClickOnButtonWithIndex(tool);
        settle();
        ASSERT_NO_FATAL_FAILURE(pickFromAlbum(chat, count));
        ASSERT_TRUE(waitUntil([&] { return chat->presentedViewController() == nullptr; }));
        // The pictures of one pick upload side by side; the next pick follows once they are out.
        ASSERT_TRUE(waitUntil([&] {
            if (chat->messagesArray().size() < (tool == 1 ? 3 : 4))
                return false;
            for (const auto& frame : chat->messagesArray())
                if (frame->message()->sendStatus != 1)
                    return false;
            return true;
        }, 20000)) << server.log().toStdString();
    }
    chat->chatToolViewDidClickOnButtonWithIndex(3);
    settle();
    ASSERT_NE(chat->picker(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !chat->picker()->cameraPage()->recorder()->lastFrame().isNull(); }, 8000));
    chat->picker()->cameraPage()->shutterTapped();
    pump(600);
    chat->picker()->cameraPage()->shutterTapped();
    ASSERT_TRUE(waitUntil([&] { return chat->messagesArray().size() == 5; }, 15000));
    for (const auto& frame : chat->messagesArray()) {
        auto m = frame->message();
        ASSERT_TRUE(waitUntil([&] { return m->sendStatus == 1; }, 20000)) << server.log().toStdString();
    }
    EXPECT_EQ(typesIn(mediaRowsOf(chat).value(QStringLiteral("rows")).toList()), (QStringList{"3", "3", "3", "46", "30"}));
    const QString burnId = chat->messagesArray().at(3)->message()->msgId;
    const QString videoId = chat->messagesArray().at(4)->message()->msgId;
    const QString videoUrl = Values::fromJson(chat->messagesArray().at(4)->message()->content.toUtf8()).toMap().value(QStringLiteral("vedioUrl")).toString();
    pump(800);
    settle();
    screenshot(QStringLiteral("e2e-media-a-sent"));

    // B opens the chat from the list: the five bubbles in order.
    const PeerReport opened = peer.askUntil(QStringLiteral("open 10000010001"), QStringLiteral("opened"),
                                            [](const PeerReport& r) { return rowsIn(r).size() == 5; }, 20000);
    ASSERT_EQ(typesIn(rowsIn(opened)), (QStringList{"3", "3", "3", "46", "30"})) << peer.log().toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rowsIn(opened).at(i).toMap().value(QStringLiteral("content")).toString(),
                  chat->messagesArray().at(i)->message()->content);
    peer.ask(QStringLiteral("shot e2e-media-b-chat"), QStringLiteral("shot"));

    // The burning picture is seen once and gone, from the chat and from B's store.
    const PeerReport burned = peer.ask(QStringLiteral("tap ") + burnId, QStringLiteral("tapped"));
    ASSERT_TRUE(burned.value(QStringLiteral("tapped")).toBool()) << peer.log().toStdString();
    EXPECT_FALSE(burned.value(QStringLiteral("stored")).toBool());
    peer.ask(QStringLiteral("shot e2e-media-b-burn-viewer"), QStringLiteral("shot"));
    peer.ask(QStringLiteral("dismiss"), QStringLiteral("dismissed"));
    const PeerReport afterBurn = peer.ask(QStringLiteral("rows"), QStringLiteral("rows"));
    EXPECT_EQ(typesIn(rowsIn(afterBurn)), (QStringList{"3", "3", "3", "30"}));

    // The video plays at B from the uploaded address.
    const PeerReport tappedVideo = peer.ask(QStringLiteral("tap ") + videoId, QStringLiteral("tapped"));
    ASSERT_TRUE(tappedVideo.value(QStringLiteral("tapped")).toBool());
    const PeerReport played = peer.ask(QStringLiteral("player"), QStringLiteral("player"), 20000);
    EXPECT_EQ(played.value(QStringLiteral("url")).toString(), videoUrl);
    EXPECT_GT(played.value(QStringLiteral("frames")).toInt(), 0) << peer.log().toStdString();
    peer.ask(QStringLiteral("shot e2e-media-b-video"), QStringLiteral("shot"));
    peer.stop();
    Config::setOverride(QStringLiteral("camera/source"), QVariant());
    TOSocketManager::sharedInstance().disconnect();
}
