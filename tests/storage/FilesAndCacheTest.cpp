/*
 * Checks the file-backed stores against a sandboxed home folder: the feed cache, the size text and
 * clearing of the caches folder, the video folder trim, and the paths and archives of the user
 * record. Tests drive the shared instances or static methods, then look at the result from
 * outside, through a separate database reader, directory listings or file checks. Exact row and
 * file counts are expected, so a test needs to start without rows or files left by another. The
 * helpers at the top make files of a given size and age, build posts and count database
 * connections.
 */
#include "platform/foundation/Sandbox.h"
#include "storage/BRClearCache.h"
#include "storage/BRFileLocationHelper.h"
#include "storage/BRUserManager.h"
#include "storage/FriendFieldData.h"
#include "storage/TOFilesManager.h"
#include "storage/ZZDataManager.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

using namespace storagetest;

namespace {

// Gives the file its length with resize and writes no content, so a case of many megabytes stays
// cheap. The ASSERT macros return from this helper alone: after a failure the calling test carries
// on, with the failure recorded.
void writeFile(const QString& path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(file.resize(bytes));
}

// Moves the modification time back by the given days. The file has to be open for setFileTime to
// work, and ReadWrite without Truncate keeps the length set by writeFile.
void age(const QString& path, int days)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
}

// An invalid QVariant leaves its key out altogether, so passing {} gives a post that lacks the id,
// not one with an empty id. Ids may be numbers or strings, as both forms occur in the tests.
QVariantMap post(const QVariant& feedId, const QVariant& userId, const QString& text)
{
    QVariantMap item{{QStringLiteral("text"), text}};
    if (feedId.isValid())
        item.insert(QStringLiteral("feedId"), feedId);
    if (userId.isValid())
        item.insert(QStringLiteral("userId"), userId);
    return item;
}

// The connections made for a database file, and which of them are open now.
struct FileConnections {
    int made = 0;
    QStringList open;
};

FileConnections connectionsTo(const QString& path)
{
    FileConnections found;
    // The second argument of database() must be false. Its default opens a closed connection on
    // lookup, and then the check for open connections would report ones that this helper had
    // opened itself.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.databaseName() != path)
            continue;
        // Counts closed connections as well, so a store that added a new connection for each
        // operation would show up here even if it closed them again.
        ++found.made;
        if (db.isOpen())
            found.open.append(name);
    }
    return found;
}

// The trim measures in units of 1048576 bytes, unlike the cache size text, which steps at 1000 and
// 1000000.
constexpr qint64 kMegabyte = 1048576;

}  // namespace

// ---- Moments feed cache ----

TEST(FeedCache, StoresWholePostsOnce)
{
    auto& cache = FriendFieldData::sharedInstance();
    // Four posts go in and three are kept: the one without a userId is left out. Feed ids come as
    // the number 101 and as the strings "102" and "104", and both forms must end up findable by
    // text.
    cache.addFriendFieldDataWithlist({post(101, QStringLiteral("10002"), QStringLiteral("a")),
                                      post(QStringLiteral("102"), QStringLiteral("10003"), QStringLiteral("b")),
                                      post(103, {}, QStringLiteral("no user")),
                                      post(QStringLiteral("104"), QStringLiteral("10002"), QStringLiteral("d"))});
    EXPECT_EQ(cache.getAllFriendFileds().size(), 3);
    // A post stored again takes the newer copy in its place: one row, the same position.
    cache.addFriendFieldDataWithlist({post(101, QStringLiteral("10002"), QStringLiteral("changed"))});
    EXPECT_EQ(cache.selectFromTableWithFeedId(QStringLiteral("101")).value(QStringLiteral("text")).toString(),
              QStringLiteral("changed"));
    EXPECT_EQ(cache.getAllFriendFileds().size(), 3);
    EXPECT_EQ(cache.getAllFriendFileds().first().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("changed"));
    cache.updateSingleFieldWithFeedId(QStringLiteral("101"), post(101, QStringLiteral("10002"), QStringLiteral("praised")));
    EXPECT_EQ(cache.selectFromTableWithFeedId(QStringLiteral("101")).value(QStringLiteral("text")).toString(),
              QStringLiteral("praised"));

    // User 10002 owns posts 101 and 104, hence two rows, with 101 still first after being stored
    // again and then updated.
    const auto mine = cache.getMyOwnFieldsWithFriendId(QStringLiteral("10002"));
    ASSERT_EQ(mine.size(), 2);
    EXPECT_EQ(mine.first().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("praised"));
    EXPECT_TRUE(cache.selectFromTableWithFeedId(QStringLiteral("999")).isEmpty());

    // Deleting an id that is not cached must leave the rest alone: three rows less post 101 gives
    // two, and the lowest id left in the table is 102.
    cache.deleteSingleFeedWithFeedId(QStringLiteral("101"));
    cache.deleteSingleFeedWithFeedId(QStringLiteral("not cached"));
    EXPECT_EQ(cache.getAllFriendFileds().size(), 2);
    RawDatabase raw(cache.getFilePath());
    EXPECT_EQ(raw.rows(QStringLiteral("select feedId from friendFiledData order by feedId")).value(0).value(0).toString(),
              QStringLiteral("102"));
}

TEST(FeedCache, EveryOperationLeavesTheFileClosed)
{
    auto& cache = FriendFieldData::sharedInstance();
    const QString path = cache.getFilePath();
    // Set-up makes one connection for the file and leaves it closed. The loop below expects that
    // same count after each operation, which means the connection is reused, not replaced.
    EXPECT_EQ(connectionsTo(path).made, 1);
    EXPECT_EQ(connectionsTo(path).open, QStringList()) << "after set-up";

    QVariantList all;
    QVariantMap one;
    QVariantList mine;
    QVariantMap updated;
    QVariantList left;
    // The order of these steps matters, since each works on what the earlier ones left. Results
    // are kept in the variables above and compared after the loop, so that no extra read comes
    // between an operation and its connection check.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"store a page",
         [&] {
             cache.addFriendFieldDataWithlist({post(201, QStringLiteral("10002"), QStringLiteral("first")),
                                               post(202, QStringLiteral("10003"), QStringLiteral("second"))});
         }},
        {"read all", [&] { all = cache.getAllFriendFileds(); }},
        {"read one", [&] { one = cache.selectFromTableWithFeedId(QStringLiteral("201")); }},
        {"read one user's", [&] { mine = cache.getMyOwnFieldsWithFriendId(QStringLiteral("10003")); }},
        {"update",
         [&] {
             cache.updateSingleFieldWithFeedId(QStringLiteral("201"),
                                               post(201, QStringLiteral("10002"), QStringLiteral("praised")));
         }},
        {"read the update", [&] { updated = cache.selectFromTableWithFeedId(QStringLiteral("201")); }},
        {"delete", [&] { cache.deleteSingleFeedWithFeedId(QStringLiteral("202")); }},
        {"read what is left", [&] { left = cache.getAllFriendFileds(); }},
        {"empty", [&] { cache.deleteAllFeeds(); }},
    };
    for (const auto& [name, operation] : operations) {
        operation();
        const FileConnections connections = connectionsTo(path);
        EXPECT_EQ(connections.made, 1) << name;
        EXPECT_EQ(connections.open, QStringList()) << name;
    }

    const auto text = [](const QVariant& item) { return item.toMap().value(QStringLiteral("text")).toString(); };
    // The values read during the loop are checked here: "all" holds posts 201 and 202 in stored
    // order, and "left" holds 201 alone, with its updated text, because 202 was deleted before
    // that read.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(text(all.at(0)), QStringLiteral("first"));
    EXPECT_EQ(text(all.at(1)), QStringLiteral("second"));
    EXPECT_EQ(text(one), QStringLiteral("first"));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(text(mine.first()), QStringLiteral("second"));
    EXPECT_EQ(text(updated), QStringLiteral("praised"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(text(left.first()), QStringLiteral("praised"));
    EXPECT_TRUE(cache.getAllFriendFileds().isEmpty());

    // Another program sees what the cache wrote.
    cache.addFriendFieldDataWithlist({post(203, QStringLiteral("10002"), QStringLiteral("kept"))});
    RawDatabase raw(path);
    // The id went in as the number 203 and is read back from the file as the text "203".
    EXPECT_EQ(raw.rows(QStringLiteral("select feedId, userId from friendFiledData")).value(0),
              (QVariantList{QStringLiteral("203"), QStringLiteral("10002")}));
}

// ---- Cache size and clearing ----

TEST(ClearCache, SizeTextAtTheUnitBoundaries)
{
    struct Case {
        qint64 bytes;
        const char* text;
    };
    // A unit changes only above its boundary: 1000 bytes is still "1000.0B" while 1001 / 1000 =
    // 1.001 gives "1.0KB". Likewise 1000000 stays in KB and 1000001 becomes "1.00M". Bytes and KB
    // show one decimal, M shows two.
    const Case cases[] = {{0, "0.0B"},           {1000, "1000.0B"},     {1001, "1.0KB"},
                          {1000000, "1000.0KB"}, {1000001, "1.00M"},    {2500000, "2.50M"}};
    for (const Case& c : cases) {
        // The folder is rebuilt for each case, otherwise the blob from an earlier case could add
        // to the size.
        QDir(Sandbox::cachesPath()).removeRecursively();
        QDir().mkpath(Sandbox::cachesPath());
        if (c.bytes > 0)
            writeFile(Sandbox::cachesPath() + QStringLiteral("/sub/blob"), c.bytes);
        // This file must not count. In the case of 0 bytes it is the sole file in the folder, and
        // its 5000 bytes would otherwise turn the expected "0.0B" into "5.0KB". The blob sits in a
        // subfolder, so the sum has to go below the top level.
        writeFile(Sandbox::cachesPath() + QStringLiteral("/.DS_Store"), 5000);
        EXPECT_EQ(BRClearCache::getCacheSize(), QLatin1String(c.text)) << c.bytes;
    }
}

TEST(ClearCache, ClearingEmptiesOnlyTheCachesFolder)
{
    // Called before this test has put anything in the caches folder, clearing reports false. It
    // reports true further down, once there is a nested file and a plain one to remove.
    EXPECT_FALSE(BRClearCache::clearCaches());
    writeFile(Sandbox::cachesPath() + QStringLiteral("/a/b"), 10);
    writeFile(Sandbox::cachesPath() + QStringLiteral("/c"), 10);
    writeFile(Sandbox::documentsPath() + QStringLiteral("/keep"), 10);
    EXPECT_TRUE(BRClearCache::clearCaches());
    EXPECT_EQ(BRClearCache::getCacheSize(), QStringLiteral("0.0B"));
    EXPECT_TRUE(QFileInfo::exists(Sandbox::documentsPath() + QStringLiteral("/keep")));
}

// ---- Video cache trim ----

TEST(VideoCache, FolderAtTheLimitIsKept)
{
    auto& files = TOFilesManager::sharedInstance();
    files.creatFolder(QStringLiteral("ChatVideo"));
    const QString folder = Sandbox::documentsPath() + QStringLiteral("/ChatVideo");
    // Two files of 10 MB make exactly 20 MB. The trim starts above that limit, not at it, so both
    // files stay and delSuccess is still true.
    writeFile(folder + QStringLiteral("/1_a.mp4"), 10 * kMegabyte);
    writeFile(folder + QStringLiteral("/2_b.mp4"), 10 * kMegabyte);
    files.deleteChatVideoFile(QStringLiteral("ChatVideo"));
    EXPECT_TRUE(files.delSuccess());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_FLOAT_EQ(files.folderSizeAtPath(folder), 20.0f);
}

TEST(VideoCache, OverTheLimitLosesOldFilesThenLowestNumbers)
{
    auto& files = TOFilesManager::sharedInstance();
    files.creatFolder(QStringLiteral("FriendsCircleVideo"));
    const QString folder = Sandbox::documentsPath() + QStringLiteral("/FriendsCircleVideo");
    writeFile(folder + QStringLiteral("/30_old.mp4"), 1 * kMegabyte);
    // Eight days is past the age limit of seven, so this file goes in the first step although its
    // number, 30, is higher than that of three of the others.
    age(folder + QStringLiteral("/30_old.mp4"), 8);
    // The numbers are written out of order on purpose. Sorted as text, "12_v.mp4" would come
    // before "3_v.mp4" and be removed first; sorted as numbers, 3 and 5 go. After the old file 28
    // MB remain, after 3 there are 21, still over 20, and after 5 there are 14.
    for (int n : {5, 12, 3, 40})
        writeFile(folder + QStringLiteral("/%1_v.mp4").arg(n), 7 * kMegabyte);
    files.deleteChatVideoFile(QStringLiteral("FriendsCircleVideo"));
    EXPECT_TRUE(files.delSuccess());
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    // 29 MB: the old file goes, then 3 and 5 until 14 MB remain.
    EXPECT_EQ(left, (QStringList{QStringLiteral("12_v.mp4"), QStringLiteral("40_v.mp4")}));
}

namespace {

// Makes a file that this process cannot remove: immutable for root, otherwise inside a
// folder without write permission. False when neither works here.
bool lock(const QString& file, bool locked)
{
    // Permission bits do not hold root back, so root needs the immutable flag, which chattr sets.
    // A missing chattr, a crash or a non-zero exit code gives false.
    if (::geteuid() == 0) {
        QProcess chattr;
        chattr.start(QStringLiteral("chattr"), {locked ? QStringLiteral("+i") : QStringLiteral("-i"), file});
        return chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
    }
    // On Unix, removing a file needs write permission on the folder that holds it, not on the
    // file, so the folder is changed. Execute permission stays on, as the test must still be able
    // to look up the file inside.
    const QString folder = QFileInfo(file).absolutePath();
    return QFile::setPermissions(folder, locked ? (QFileDevice::ReadOwner | QFileDevice::ExeOwner)
                                                : (QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ExeOwner));
}

// A folder that resists removal whoever runs the trim, root too: it holds a file whose name is
// not UTF-8, which no path built from a listed name reaches, so the folder never empties.
// Returns the file's own path (bytes), empty when it could not be made.
QByteArray makeFolderWithUnreachableFile(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return {};
    // The bytes 0xff and 0xfe never occur in UTF-8. The second escape ends at the "." because a
    // hex escape takes in as many hex digits as follow it; a name part starting with "b" directly
    // after it would be swallowed.
    const QByteArray raw = QFile::encodeName(folder) + QByteArray("/\xff\xfe.bin");
    // The POSIX call takes the bytes as they are. Going through a QString would decode the name
    // and lose them, which is also why the caller gets the raw path back.
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return {};
    ::close(fd);
    return raw;
}

}  // namespace

// An entry the trim cannot remove is passed over: the trim comes to an end, the next entry goes
// and the trim stops once the folder is small enough.
TEST(VideoCache, EntryThatCannotBeRemovedDoesNotStopTheTrim)
{
    auto& files = TOFilesManager::sharedInstance();
    const QString folder = Sandbox::documentsPath() + QStringLiteral("/ChatVideo");
    {
        SCOPED_TRACE("a folder holding a file no listed name reaches");
        files.creatFolder(QStringLiteral("ChatVideo"));
        const QString stuck = folder + QStringLiteral("/1_stuck");
        const QByteArray unreachable = makeFolderWithUnreachableFile(stuck);
        ASSERT_FALSE(unreachable.isEmpty());
        // The file in the stuck folder is empty, so the total is 15 + 10 = 25 MB. Number 1 is
        // tried first and stays, then removing 2 brings the folder to 10 MB and 3 is kept.
        writeFile(folder + QStringLiteral("/2_v.mp4"), 15 * kMegabyte);
        writeFile(folder + QStringLiteral("/3_v.mp4"), 10 * kMegabyte);
        files.deleteChatVideoFile(QStringLiteral("ChatVideo"));  // must come to an end
        EXPECT_TRUE(QFileInfo(stuck).isDir());
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/2_v.mp4")));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/3_v.mp4")));
        // Success is reported even though an entry was passed over, since the folder did get below
        // the limit.
        EXPECT_TRUE(files.delSuccess());
        // Gone by its own name, so the sandbox can go too.
        ASSERT_EQ(::unlink(unreachable.constData()), 0);
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }
    {
        SCOPED_TRACE("a locked entry that counts towards the size");
        files.creatFolder(QStringLiteral("ChatVideo"));
        const QString stuck = folder + QStringLiteral("/1_locked/inner.bin");
        // The total is 15 + 10 + 1 = 26 MB. Unlike in the first case the entry that stays has
        // weight, so the size after removing 2 is 16 MB, not 1.
        writeFile(stuck, 15 * kMegabyte);
        writeFile(folder + QStringLiteral("/2_v.mp4"), 10 * kMegabyte);
        writeFile(folder + QStringLiteral("/3_v.mp4"), 1 * kMegabyte);
        // Root can lock only with a capability containers rarely give; the case above holds there.
        if (lock(stuck, true)) {
            files.deleteChatVideoFile(QStringLiteral("ChatVideo"));  // must come to an end
            // Unlocked before the checks, so the file can be cleaned up later whatever their
            // outcome.
            lock(stuck, false);
            EXPECT_TRUE(QFileInfo::exists(stuck));
            // Passed over, the next entry goes, and the trim stops at 16 MB.
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/2_v.mp4")));
            EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/3_v.mp4")));
        }
    }
}

TEST(VideoCache, HelpersAndRefusedNames)
{
    auto& files = TOFilesManager::sharedInstance();
    // Names sort by the number they start with: 9 comes before 10, where text order would put
    // "10_a" first. A name without a leading number goes ahead of the numbered ones, and "11"
    // shows that the underscore is not needed.
    EXPECT_EQ(files.sortFiles({QStringLiteral("10_a"), QStringLiteral("9_b"), QStringLiteral("x_c"), QStringLiteral("11")}),
              (QStringList{QStringLiteral("x_c"), QStringLiteral("9_b"), QStringLiteral("10_a"), QStringLiteral("11")}));
    // Seven days are 604800 seconds. One second more counts as timed out; 604000 leaves 800
    // seconds of room, so the time the test itself takes cannot tip the result.
    EXPECT_TRUE(files.timeout(QDateTime::currentDateTime().addSecs(-604801)));
    EXPECT_FALSE(files.timeout(QDateTime::currentDateTime().addSecs(-604000)));
    EXPECT_EQ(files.folderSizeAtPath(Sandbox::documentsPath() + QStringLiteral("/missing")), 0.0f);
    // Names that hold a separator or are ".." would lead out of the documents folder or below its
    // top level. Both the making and the trimming of such a folder have to refuse them.
    for (const QString& bad : {QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral("..")}) {
        files.creatFolder(bad);
        files.deleteChatVideoFile(bad);
    }
    EXPECT_FALSE(QFileInfo::exists(Sandbox::home() + QStringLiteral("/escape")));
    // A plain file where the folder should be: nothing is made, nothing reported.
    writeFile(Sandbox::documentsPath() + QStringLiteral("/ChatVideo"), 1);
    files.creatFolder(QStringLiteral("ChatVideo"));
    EXPECT_TRUE(QFileInfo(Sandbox::documentsPath() + QStringLiteral("/ChatVideo")).isFile());
}

// ---- App folders, archives and the user record ----

TEST(FileLocations, AppFolderAndUserImages)
{
    const QString app = BRFileLocationHelper::getAppDocumentPath();
    EXPECT_EQ(app, Sandbox::documentsPath() + QStringLiteral("/com.brisel.im/"));
    // Asking again, now that the folder exists, must give the same path. The path ends in "/", so
    // callers append a file name directly.
    EXPECT_EQ(BRFileLocationHelper::getAppDocumentPath(), app);
    EXPECT_TRUE(QFileInfo(app).isDir());

    signIn(QStringLiteral("10001"));
    const QString image = BRFileLocationHelper::pathUserSettingImage(QStringLiteral("1.5.jpg"));
    // The app folder's trailing "/" is kept before "/User", as the stored format has it.
    EXPECT_EQ(image, app + QStringLiteral("/User/10001/Setting/Images/1.5.jpg"));
    // Asking for the image path also makes the folders above it, so a caller can write the image
    // straight away. The image itself is not made.
    EXPECT_TRUE(QFileInfo(QFileInfo(image).absolutePath()).isDir());
    EXPECT_TRUE(BRFileLocationHelper::pathUserSettingImage(QStringLiteral("../../x.jpg")).isEmpty());
    // The user id is part of the path too, so an id with ".." in it gives an empty path even when
    // the file name is fine.
    signIn(QStringLiteral("../../10001"));
    EXPECT_TRUE(BRFileLocationHelper::pathUserSettingImage(QStringLiteral("a.jpg")).isEmpty());

    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    const QString jpg = BRFileLocationHelper::genFilenameWithExt(QStringLiteral("jpg"));
    // Dropping the four characters of ".jpg" must leave 32 lower-case hex digits. With an empty
    // extension the name is just those digits, without a trailing dot.
    EXPECT_TRUE(hex.match(jpg.chopped(4)).hasMatch()) << qPrintable(jpg);
    EXPECT_TRUE(jpg.endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(hex.match(BRFileLocationHelper::genFilenameWithExt({})).hasMatch());
    EXPECT_FALSE(BRFileLocationHelper::addSkipBackupAttributeToItemAtURL(QUrl::fromLocalFile(app + QStringLiteral("none"))));
}

TEST(Archives, ScanHistoryRoundTrip)
{
    // An archive that is not there loads as an invalid QVariant, which callers can tell apart from
    // a stored empty list. The same holds again after removal.
    EXPECT_FALSE(ZZDataManager::loadDataWithPath(QStringLiteral("metadataObject_string")).isValid());
    const QStringList history{QStringLiteral("a_10002"), QStringLiteral("http://x")};
    ZZDataManager::saveData(history, QStringLiteral("metadataObject_string"));
    EXPECT_TRUE(QFileInfo::exists(Sandbox::documentsPath() + QStringLiteral("/dataFile/metadataObject_string.dat")));
    EXPECT_EQ(ZZDataManager::loadDataWithPath(QStringLiteral("metadataObject_string")).toStringList(), history);
    EXPECT_TRUE(ZZDataManager::removeDataWithPath(QStringLiteral("metadataObject_string")));
    EXPECT_FALSE(ZZDataManager::loadDataWithPath(QStringLiteral("metadataObject_string")).isValid());

    // Archives live in the dataFile folder, so "../outside" would land one level up in the
    // documents folder. Saving writes nothing there and loading gives an invalid value.
    ZZDataManager::saveData(history, QStringLiteral("../outside"));
    EXPECT_FALSE(QFileInfo::exists(Sandbox::documentsPath() + QStringLiteral("/outside.dat")));
    EXPECT_FALSE(ZZDataManager::loadDataWithPath(QStringLiteral("../outside")).isValid());
}

TEST(UserArchive, RecordSurvivesARestartAndCanBeCleared)
{
    const QString path = BRFileLocationHelper::getAppDocumentPath() + QStringLiteral("user_data");
    {
        BRUserManager manager(path);
        EXPECT_FALSE(manager.currentUserData());
        BRUserInfo info;
        info.name = QStringLiteral("Anna");
        info.userId = QStringLiteral("10001");
        info.sex = QStringLiteral("");
        manager.setCurrentUserData(info);
    }
    {
        // A second manager on the same path stands for a restart: it shares no memory with the
        // first, so the name can only have come from the file.
        BRUserManager manager(path);
        ASSERT_TRUE(manager.currentUserData());
        EXPECT_EQ(manager.currentUserData()->name, QStringLiteral("Anna"));
        EXPECT_TRUE(manager.currentUserData()->sex.isNull());  // empty fields are not archived
        manager.setCurrentUserData(std::nullopt);
    }
    // QFileInfo gives a size of 0 for a missing file as well as for an empty one, so this check
    // holds in both cases. The next line shows that a manager reads no record from what is left.
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_FALSE(BRUserManager(path).currentUserData());

    // A file whose root object is of another type gives no record.
    ZZDataManager::saveData(QStringList{QStringLiteral("x")}, QStringLiteral("other"));
    // QFile::copy does not overwrite, so the old file has to go first or the copy would fail and
    // the test would read the cleared record again.
    QFile::remove(path);
    QFile::copy(Sandbox::documentsPath() + QStringLiteral("/dataFile/other.dat"), path);
    EXPECT_FALSE(BRUserManager(path).currentUserData());
}
