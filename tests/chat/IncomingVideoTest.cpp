// A video message (type 30) arriving from the server while its chat is open: the movie is
// fetched into Documents/"ChatVideo", the arrival is announced, and the chat shows the row.
#include "ChatSupport.h"
#include "../media/SampleMovie.h"

#include "chatdisplay/TOMessageContentButton.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "platform/ui/images/ImageView.h"
#include "messaging/TOChatMessageManager.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/MovieExportSession.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/TableView.h"

#include <QDir>
#include <QFile>
#include <QPainter>

using namespace chattest;

namespace {

// Uploads a file or a picture as a sender's client does; the server's address of it.
QString uploadToServer(const std::function<void(TOBusinessManager::Completed)>& upload)
{
    QString address;
    bool done = false;
    upload([&](int result, const QVariant& data) {
        if (result == 1)
            address = TOChatMessageManager::uploadedAddress(data);
        done = true;
    });
    waitUntil([&] { return done; }, 15000);
    return address;
}

TOSingleChatCell* shownCellOf(TOChatScreen* chat, const QString& msgId)
{
    int row = -1;
    for (int i = 0; i < chat->messagesArray().size(); ++i)
        if (chat->messagesArray().at(i)->message()->msgId == msgId)
            row = i;
    for (TableViewCell* c : chat->tableView()->visibleCells())
        if (auto* cell = dynamic_cast<TOSingleChatCell*>(c); cell && row >= 0 && cell->indexrow == row && cell->isVisible())
            return cell;
    return nullptr;
}

TEST(IncomingVideo, LandsInChatVideoIsAnnouncedAndShownInTheOpenChat)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.applyToConfig();
    AppDelegate::installIntegrations();
    ASSERT_TRUE(signInAs(QStringLiteral("13800000001")));
    storeFriend(kPeer, QStringLiteral("李博文"), QStringLiteral("小李"));
    ASSERT_TRUE(connectSocket());

    // The friend's client has put a movie and its first frame on the server.
    const QString recorded = mediatest::makeMovie(QDir(Sandbox::home()).filePath(QStringLiteral("sent/clip.mov")), 30);
    ASSERT_FALSE(recorded.isEmpty());
    const QString movie = QDir(Sandbox::home()).filePath(QStringLiteral("sent/clip.mp4"));
    MovieExportSession exporter(recorded, movie);
    bool exported = false;
    exporter.exportAsynchronously([&] { exported = true; });
    ASSERT_TRUE(waitUntil([&] { return exported; }, 20000));
    ASSERT_EQ(exporter.status(), MovieExportSession::Status::Completed);
    const QString videoUrl = uploadToServer([&](TOBusinessManager::Completed c) {
        TOBusinessManager::upLoadProfile(QUrl::fromLocalFile(movie), QStringLiteral("mp4"), c);
    });
    ASSERT_FALSE(videoUrl.isEmpty()) << server.log().toStdString();
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(QColor(60, 120, 200));
    QPainter(&frame).fillRect(QRect(100, 70, 120, 100), Qt::white);
    const QString bitmapUrl = uploadToServer([&](TOBusinessManager::Completed c) { TOBusinessManager::upLoadImageWithImage(frame, c); });
    ASSERT_FALSE(bitmapUrl.isEmpty());

    QObject listener;
    QStringList announced;
    NotificationCenter::defaultCenter().addObserver(&listener, QStringLiteral("NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS"),
                                                    [&](const Notification& n) { announced << n.object.toString(); });
    const QDir videos(Sandbox::documentsPath() + QStringLiteral("/ChatVideo"));
    const QStringList before = videos.entryList(QDir::Files);

    auto* navigation = new RCDNavigationViewController(new ViewController);
    showInWindow(navigation);
    settle();
    TOSingleChatViewController* chat = openSingle(navigation, kPeer, QStringLiteral("小李"));
    ASSERT_NE(chat, nullptr);

    const QString content = TOChatMessageManager::convertToJsonData(QVariantMap{
        {QStringLiteral("vedioUrl"), videoUrl}, {QStringLiteral("vedioSize"), 2000}, {QStringLiteral("getVedioBitmapUrl"), bitmapUrl}});
    QJsonObject message = chatMessage(10002, kMe, 30, content, QStringLiteral("VID-IN-1"));
    message.insert(QStringLiteral("sendTime"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    pushTo(server, 10001, message);

    // The chat shows the row; the movie lands in "ChatVideo", byte for byte, and is announced.
    ASSERT_TRUE(waitUntil([&] { return rowIds(chat).contains(QStringLiteral("VID-IN-1")); }, 15000)) << server.log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !announced.isEmpty(); }, 15000));
    // Posted with no object; the one new file of the folder is the movie.
    EXPECT_TRUE(announced.first().isEmpty());
    QStringList files = videos.entryList(QDir::Files);
    for (const QString& old : before)
        files.removeAll(old);
    ASSERT_EQ(files.size(), 1);
    const QString cached = videos.filePath(files.first());
    QFile landed(cached);
    QFile original(movie);
    ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(landed.readAll(), original.readAll());
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("VID-IN-1")));
    const auto row = chat->messagesArray().last()->message();
    EXPECT_EQ(row->msgId, QStringLiteral("VID-IN-1"));
    EXPECT_EQ(row->messageType, QStringLiteral("30"));
    ASSERT_TRUE(waitUntil([&] { return shownCellOf(chat, QStringLiteral("VID-IN-1")) != nullptr; }, 5000));
    // The bubble shows the sent thumbnail, not the placeholder.
    EXPECT_TRUE(waitUntil([&] {
        TOSingleChatCell* cell = shownCellOf(chat, QStringLiteral("VID-IN-1"));
        return cell && cell->contentButton->photoImageView->image().size() == frame.size();
    }, 8000));
    pump(600);
    settle();
    screenshot(QStringLiteral("chat_incoming_video"));
    TOSocketManager::sharedInstance().disconnect();
}

}  // namespace
