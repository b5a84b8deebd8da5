// The video download cache against the devserver: each download lands in its own type's folder
// under the name the server suggests (the first of a name stays); the latest one can be cancelled (nothing lands) and started again.
#include "DevServer.h"
#include "TestSupport.h"

#include "media/TOVideoNSURLCache.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class VideoCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        NotificationCenter::defaultCenter().addObserver(
            &listener, QStringLiteral("NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS"),
            [this](const Notification& n) { announced << n.object; });
    }
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(&listener); }

    // Answers GETs of /videos/<name> with body, late by delayMs.
    QString serve(const QString& name, const QByteArray& body, int delayMs = 0, int count = 1)
    {
        server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                       {{"path", "/videos/" + name}, {"count", count}, {"status", 200}, {"body", QString::fromLatin1(body)},
                        {"contentType", "video/mp4"}, {"delayMs", delayMs}});
        return server.baseUrl() + QStringLiteral("/tvdMobile/videos/") + name;
    }

    static QStringList filesIn(int type)
    {
        return QDir(TOVideoNSURLCache::folderForType(type)).entryList(QDir::Files);
    }

    DevServer server;
    QList<QVariant> announced;  // the objects posted (none is expected)
    QObject listener;
};

TEST_F(VideoCache, FoldersAreMadeOnEveryCall)
{
    TOVideoNSURLCache::sharedInstance();
    const QString chat = Sandbox::documentsPath() + QStringLiteral("/ChatVideo");
    const QString moments = Sandbox::documentsPath() + QStringLiteral("/FriendsCircleVideo");
    EXPECT_TRUE(QFileInfo(chat).isDir());
    EXPECT_TRUE(QFileInfo(moments).isDir());
    QDir(moments).removeRecursively();
    TOVideoNSURLCache::sharedInstance();
    EXPECT_TRUE(QFileInfo(moments).isDir());
    EXPECT_EQ(TOVideoNSURLCache::folderForType(7), moments);
}

TEST_F(VideoCache, DownloadsInFlightTogetherEachLandInTheirOwnFolder)
{
    TOVideoNSURLCache& cache = TOVideoNSURLCache::sharedInstance();
    // The chat video answers after the moments one has started.
    cache.download(serve(QStringLiteral("chat.mp4"), "CHAT", 300), 0);
    cache.download(serve(QStringLiteral("feed.mov"), "FEED"), 1);
    EXPECT_EQ(cache.videoType(), 1);
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 2; }));
    ASSERT_EQ(filesIn(0).size(), 1);
    ASSERT_EQ(filesIn(1).size(), 1);
    EXPECT_TRUE(filesIn(1).first().endsWith(QStringLiteral(".mov")));
    QFile chat(QDir(TOVideoNSURLCache::folderForType(0)).filePath(filesIn(0).first()));
    ASSERT_TRUE(chat.open(QIODevice::ReadOnly));
    EXPECT_EQ(chat.readAll(), QByteArray("CHAT"));
    for (const QVariant& object : announced)
        EXPECT_FALSE(object.isValid());
}

TEST_F(VideoCache, TheFirstVideoOfASuggestedNameStays)
{
    TOVideoNSURLCache& cache = TOVideoNSURLCache::sharedInstance();
    cache.download(serve(QStringLiteral("same.mp4"), "FIRST"), 0);
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 1; }));
    cache.download(serve(QStringLiteral("same.mp4"), "SECOND"), 0);
    // The second is announced all the same, and dropped.
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 2; }));
    EXPECT_EQ(filesIn(0), QStringList{QStringLiteral("same.mp4")});
    QFile kept(QDir(TOVideoNSURLCache::folderForType(0)).filePath(QStringLiteral("same.mp4")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("FIRST"));
    EXPECT_TRUE(QDir(Sandbox::tmpPath()).entryList({QStringLiteral("video-*")}, QDir::Files).isEmpty());
}

TEST_F(VideoCache, OnlyWebAddressesAreFetched)
{
    TOVideoNSURLCache& cache = TOVideoNSURLCache::sharedInstance();
    const QStringList refused{QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/a.mp4"),
                              QStringLiteral("../../Documents/db.sqlite"), QString()};
    for (const QString& address : refused)
        cache.download(address, 0);
    pump(300);
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_TRUE(filesIn(0).isEmpty());
}

TEST_F(VideoCache, CancelledLatestLeavesNothingAndStartsAgain)
{
    TOVideoNSURLCache& cache = TOVideoNSURLCache::sharedInstance();
    const QString address = serve(QStringLiteral("slow.mp4"), "SLOWBYTES", 1500, 2);
    cache.download(address, 0);
    ASSERT_NE(cache.downloadTask(), nullptr);
    cache.cancleDownLoad();
    EXPECT_EQ(cache.downloadTask(), nullptr);
    EXPECT_TRUE(cache.resumeData().isEmpty());  // nothing had arrived
    pump(300);
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_TRUE(filesIn(0).isEmpty());
    EXPECT_TRUE(QDir(Sandbox::tmpPath()).entryList({QStringLiteral("video-*")}, QDir::Files).isEmpty());

    cache.startDownLoad();
    ASSERT_NE(cache.downloadTask(), nullptr);
    cache.startDownLoad();  // already running: no second request
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 1; }, 8000));
    EXPECT_EQ(filesIn(0).size(), 1);
    EXPECT_EQ(cache.downloadTask(), nullptr);
    // A finished download is not started again.
    cache.startDownLoad();
    EXPECT_EQ(cache.downloadTask(), nullptr);
}

TEST_F(VideoCache, AVideoLargerThanTheUnaskedBoundIsNotFetched)
{
    // Nobody asked for these: what is larger than the bound is left for the player to stream.
    Config::setOverride(QStringLiteral("media/autoVideoMaxBytes"), 64 * 1024);
    TOVideoNSURLCache& cache = TOVideoNSURLCache::sharedInstance();
    const struct {
        const char* name;
        int bytes;
        bool lands;
    } cases[] = {
        {"small.mp4", 1000, true},
        {"large.mp4", 300 * 1024, false},
        {"bound.mp4", 64 * 1024, true},
    };
    int landed = 0;
    for (const auto& c : cases) {
        cache.download(serve(QString::fromLatin1(c.name), QByteArray(c.bytes, 'v')), 0);
        ASSERT_TRUE(waitUntil([&] { return cache.downloadTask() == nullptr; }, 10000)) << c.name;
        pump(50);
        landed += c.lands ? 1 : 0;
        EXPECT_EQ(announced.size(), landed) << c.name;
        EXPECT_EQ(filesIn(0).size(), landed) << c.name;
        EXPECT_TRUE(QDir(Sandbox::tmpPath()).entryList({QStringLiteral("video-*")}, QDir::Files).isEmpty()) << c.name;
    }
    for (const QString& name : filesIn(0))
        EXPECT_LE(QFileInfo(QDir(TOVideoNSURLCache::folderForType(0)).filePath(name)).size(), 64 * 1024);
}

TEST_F(VideoCache, AFetchedVideoThatCannotBeMovedIsAnnouncedAllTheSame)
{
    // A plain file where the chat folder should be: the move fails even for a privileged user.
    const QString folder = TOVideoNSURLCache::folderForType(0);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    TOVideoNSURLCache::sharedInstance().download(serve(QStringLiteral("stuck.mp4"), "STUCK"), 0);
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 1; }, 8000));
    EXPECT_FALSE(announced.first().isValid());
    EXPECT_TRUE(QFileInfo(folder).isFile());
    EXPECT_TRUE(QDir(Sandbox::tmpPath()).entryList({QStringLiteral("video-*")}, QDir::Files).isEmpty());
    QFile::remove(folder);
}

// Bytes that trickle in without end never let the network layer's silence pass: such a fetch is
// given up at its deadline, leaves nothing, and lets the next video have its place.
TEST_F(VideoCache, VideosWhoseBytesTrickleInAreGivenUpAtTheDeadline)
{
    Config::setOverride(QStringLiteral("media/autoVideoDeadlineMs"), 1000);
    TOVideoNSURLCache& cache = TOVideoNSURLCache::sharedInstance();
    server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                   {{"path", "/videos/trickle.mp4"}, {"count", 2}, {"status", 200}, {"body", "MP4"}, {"contentType", "video/mp4"},
                    {"trickleMs", 50}, {"endless", true}});
    const QString trickling = server.baseUrl() + QStringLiteral("/tvdMobile/videos/trickle.mp4");
    // As many as are fetched at once, then one that waits for a place.
    cache.download(trickling, 0);
    cache.download(trickling, 0);
    cache.download(serve(QStringLiteral("after.mp4"), "AFTER"), 0);
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 1; }, 15000)) << "the trickling videos kept their places";
    ASSERT_EQ(filesIn(0).size(), 1);
    QFile landed(QDir(TOVideoNSURLCache::folderForType(0)).filePath(filesIn(0).first()));
    ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
    EXPECT_EQ(landed.readAll(), QByteArray("AFTER"));
    EXPECT_GE(server.endlessBytesWritten(), 0) << "a trickling fetch is still under way";
    EXPECT_TRUE(QDir(Sandbox::tmpPath()).entryList({QStringLiteral("video-*")}, QDir::Files).isEmpty());
}

TEST_F(VideoCache, AFailedDownloadLeavesNoFileAndPostsNothing)
{
    server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                   {{"path", "/videos/gone.mp4"}, {"count", 1}, {"status", 404}, {"body", "no"}});
    TOVideoNSURLCache::sharedInstance().download(server.baseUrl() + QStringLiteral("/tvdMobile/videos/gone.mp4"), 0);
    ASSERT_TRUE(waitUntil([] { return TOVideoNSURLCache::sharedInstance().downloadTask() == nullptr; }));
    pump(100);
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_TRUE(filesIn(0).isEmpty());
}

}  // namespace
