// Files a peer names: downloads are kept under our own names, inside our own folders, and a
// path a peer sent never becomes a local path.
#include "DevServer.h"
#include "TestSupport.h"

#include "contacts/TOContactsModel.h"
#include "media/TOVideoNSURLCache.h"
#include "messaging/LocalFilePath.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <iterator>

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

// Runs a signed-in client against a local server and checks where files named by received messages
// end up on disk. Messages are pushed through the server, and the fixture records what the client
// announces: stored messages as maps, finished videos as strings. The tests wait until those lists
// reach the expected size, then compare them with the database rows and the folders. Two further
// tests call the path check and the file name cleaner directly, with no server. The pattern here
// is anchored at both ends, so a name that merely contains a GUID does not match.
const QRegularExpression kGuidName(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.(mp4|mov|m4v|3gp|wav|amr)$"));

// The app signed in as demo user 10001 with a live connection; 10002 is a friend.
class PeerFiles : public ::testing::Test {
protected:
    // The order matters. The configuration must point at the server before the login goes out, and
    // both observers are registered before the socket connects, so a message delivered right after
    // connecting is not lost to the lists. A failed ASSERT ends the setup, and gtest then skips
    // the test body.
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        bool done = false;
        int result = 0;
        TOAboutLoginManager::loginWithMobile(QStringLiteral("13800000001"), QStringLiteral("demo1234"),
                                             [&](int r, const QVariant&) { result = r; done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }, 15000));
        ASSERT_EQ(result, 1);
        // Puts 10002 into the local contacts table before a message can arrive. The tests count on
        // his messages being stored, whereas the stranger 10999 of the video test gets no such
        // row.
        TOContactsModel li;
        li.contactId = QStringLiteral("10002");
        li.isBlack = QStringLiteral("0");
        TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(li);
        // The notification carries the message as a map, and one entry is appended per
        // announcement, so a message announced twice would show in the size of the list.
        NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                        [this](const Notification& n) { stored << n.object.toMap(); });
        NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS"),
                                                        [this](const Notification& n) { videos << n.object.toString(); });
        auto& socket = TOSocketManager::sharedInstance();
        socket.connect();
        // Connecting goes on after the call returns, so the tests may push only once the socket
        // reports itself connected. The server's log is printed if it does not within ten seconds.
        ASSERT_TRUE(waitUntil([&] { return socket.isConnect(); }, 10000)) << server.log().toStdString();
    }
    // The socket manager is a shared instance that outlives the fixture. Its connection is closed
    // here, before the server member is destroyed.
    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    // An address on the server that answers with body (or the status).
    QString raw(const QString& body, int status = 200, const QString& marker = {}) const
    {
        QUrl address(server.baseUrl() + QStringLiteral("/_control/raw"));
        QUrlQuery query;
        // The query class encodes the body, so it may hold characters that mean something in an
        // address. The marker is added last on purpose: with "x.wav" the whole address ends in
        // .wav, although its path is a control path.
        query.addQueryItem(QStringLiteral("body"), body);
        query.addQueryItem(QStringLiteral("status"), QString::number(status));
        query.addQueryItem(QStringLiteral("m"), marker);
        address.setQuery(query);
        return address.toString();
    }

    void push(const QJsonObject& message)
    {
        // The control call hands the message to the server. Its delivery over the socket comes
        // later, so a caller has to wait for the effect before checking it.
        server.control(QStringLiteral("POST"), QStringLiteral("push"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), message}});
    }

    // Builds a one-to-one message to 10001. The group case reuses it and overwrites fromType and
    // destId. For voices and videos the content is itself a JSON text.
    static QJsonObject message(const QString& msgId, const QString& type, const QString& content, const QString& fromId = "10002")
    {
        return {{"fromId", fromId}, {"destId", "10001"}, {"fromType", "1"}, {"messageType", type},
                {"content", content}, {"msgId", msgId}, {"sendTime", "1700000000000"}};
    }

    // Looks in the announced messages, not in the database, and gives an empty map if the message
    // was not announced. Tests that care about the database query it separately.
    [[nodiscard]] QVariantMap storedMessage(const QString& msgId) const
    {
        for (const QVariantMap& m : stored)
            if (m.value("msgId").toString() == msgId)
                return m;
        return {};
    }

    // Declared first and so destroyed last, after the lists and the observer object.
    DevServer server;
    // Stands for the fixture at the notification centre, which wants an object to register the
    // observers under.
    QObject owner;
    QList<QVariantMap> stored;
    QStringList videos;
};

}  // namespace

// Four voices cover a download that works, two that fail while the message names a path of its
// own, and one whose address is not a web address. The fetched file's place is compared with the
// client's cache directory.
TEST_F(PeerFiles, VoiceIsSavedAsAudioInDocumentsAndAPeersPathNeverBecomesOurs)
{
    const QString audio = TOChatMessageManager::getCacheDirectory();
    const QString present = raw(QStringLiteral("RIFFDATA"), 200, QStringLiteral("x.wav"));
    const QString missing = raw(QStringLiteral("gone"), 404);
    struct Case {
        const char* msgId;
        QString url;
        QString peerPath;
        bool file;
        bool kept;  // a voice without a web address has nothing to download: dropped
    };
    // In the first case the download works and the sent path must still lose to the client's own.
    // The next two answer 404, where falling back to the sent path would be the mistake to catch.
    // The last names an existing kind of path inside Documents, so being inside the app's folders
    // does not make a sent path acceptable.
    const Case cases[] = {
        {"V-OK", present, QStringLiteral("/etc/passwd"), true, true},
        {"V-REL", missing, QStringLiteral("../../x.wav"), false, true},
        {"V-ABS", missing, QStringLiteral("/etc/passwd"), false, true},
        {"V-FILE", QStringLiteral("file:///etc/passwd"), Sandbox::documentsPath() + QStringLiteral("/GroupData.db"), false, false},
    };
    for (const Case& c : cases) {
        QJsonObject voice = message(c.msgId, "16", QStringLiteral("{\"url\":\"%1\",\"time\":\"3\"}").arg(c.url));
        voice.insert("audioLocationPath", c.peerPath);
        push(voice);
    }
    // Three stored messages are not enough to go on: V-FILE leaves no announcement. The empty
    // queue on the server shows that the client has dealt with it too, so its absence can be
    // checked below.
    ASSERT_TRUE(waitUntil([&] { return stored.size() == 3 && server.pendingMessages(10001).isEmpty(); }, 15000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgId);
        const QVariantMap m = storedMessage(c.msgId);
        if (!c.kept) {
            EXPECT_TRUE(m.isEmpty());
            EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(c.msgId));
            continue;
        }
        ASSERT_FALSE(m.isEmpty());
        const QString path = m.value("audioLocationPath").toString();
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(c.msgId);
        ASSERT_EQ(rows.size(), 1);
        // The announced map and the database row must agree, since a screen may take the path from
        // either.
        EXPECT_EQ(rows.first()->audioLocationPath, path);
        if (!c.file) {
            // The message is kept although its download failed, but with an empty path rather than
            // the one that was sent.
            EXPECT_TRUE(path.isEmpty()) << path.toStdString();
            continue;
        }
        // In Documents beside the empty "Audio" folder, under a name of ours that begins with it.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(Sandbox::documentsPath()).absoluteFilePath());
        // The directory is used as a plain prefix without a slash: Documents/Audio plus a GUID
        // gives Documents/Audio<GUID>.wav, a file next to the folder and not in it.
        EXPECT_EQ(path.left(audio.size()), audio);
        const QString name = QFileInfo(path).fileName();
        // mid(5) drops the five letters of "Audio", so that the rest must be a whole GUID name.
        EXPECT_TRUE(name.startsWith(QLatin1String("Audio")) && kGuidName.match(name.mid(5)).hasMatch()) << path.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("RIFFDATA"));
    }
    // Only the fetched file: the folder itself stays empty.
    EXPECT_EQ(QDir(Sandbox::documentsPath()).entryList({QStringLiteral("Audio*.*")}, QDir::Files).size(), 1);
    EXPECT_TRUE(QDir(audio).isEmpty());
}

TEST(LocalFilePath, OnlyPathsInsideTheAppsHomeAreOurs)
{
    const QString documents = Sandbox::documentsPath();
    QFile own(documents + QStringLiteral("/Audio/A.wav"));
    QDir().mkpath(documents + QStringLiteral("/Audio"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    // The link lies inside the app's folder while its target lies outside, so the check has to
    // resolve links and not just compare text.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), documents + QStringLiteral("/Audio/link.wav")));
    // An accepted path comes back in normal form, so "Audio/../Audio/A.wav" becomes "Audio/A.wav";
    // a refused one comes back empty. A file that does not exist yet is accepted, a folder is not,
    // and neither is a relative path. The home folder with an "x" appended has the home path as
    // its text prefix but is a different folder, which a bare startsWith would let through.
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {documents + QStringLiteral("/Audio/A.wav"), documents + QStringLiteral("/Audio/A.wav")},
        {documents + QStringLiteral("/Audio/not-yet.wav"), documents + QStringLiteral("/Audio/not-yet.wav")},
        {documents + QStringLiteral("/Audio/../Audio/A.wav"), documents + QStringLiteral("/Audio/A.wav")},
        {documents + QStringLiteral("/../../../etc/passwd"), QString()},
        {documents + QStringLiteral("/Audio/link.wav"), QString()},
        {documents + QStringLiteral("/Audio"), QString()},
        {QStringLiteral("../../x.wav"), QString()},
        {QStringLiteral("Audio/A.wav"), QString()},
        {QStringLiteral("/etc/passwd"), QString()},
        {Sandbox::home() + QStringLiteral("x/y.wav"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalFilePath::checked(c.path), c.expected) << c.path.toStdString();

    // A row an older version stored with a peer's path reads without it.
    const auto model = TOMessageModel::initWithSQResultSet({{"msgId", "X"}, {"audioLocationPath", "../../x.wav"}});
    EXPECT_TRUE(model->audioLocationPath.isEmpty());
}

TEST_F(PeerFiles, VideosAreKeptUnderTheSuggestedNameAndOnlyForStoredMessages)
{
    // The address ends in the name of one of the app's own databases.
    server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                   {{"path", "/videos/GroupData.db"}, {"count", 10}, {"status", 200}, {"body", "MP4BYTES"},
                    {"contentType", "video/mp4"}});
    // The rule armed above answers up to ten requests with status 200 and a fixed body, so
    // failNext serves here as a canned success. It is armed without the /tvdMobile prefix that the
    // address and the log carry.
    const QString address = server.baseUrl() + QStringLiteral("/tvdMobile/videos/GroupData.db");
    // The spelling vedioUrl is the key the videos are fetched by, so it must stay as it is.
    const QString content = QStringLiteral("{\"vedioUrl\":\"%1\"}").arg(address);
    // From a stranger and for an unknown group: not stored, not fetched.
    push(message("VS-1", "30", content, "10999"));
    // The sender is the friend 10002, so if this message is turned away it is because of the group
    // 29999 and not because of him.
    QJsonObject group = message("VG-1", "30", content, "10002");
    group.insert("fromType", "2");
    group.insert("destId", "29999");
    push(group);
    // Twice from a friend, with one suggested name: both fetched, the first file stays.
    push(message("VF-1", "30", content));
    push(message("VF-2", "30", content));
    ASSERT_TRUE(waitUntil([&] { return videos.size() == 2; }, 15000));
    // The wait ends as soon as two videos are in. Half a second more gives an unwanted third one
    // the time to show up before the size is checked again.
    testsupport::pump(500);
    EXPECT_EQ(videos.size(), 2);
    QStringList kept;
    for (const QVariantMap& m : stored)
        kept << m.value("msgId").toString();
    kept.sort();
    EXPECT_EQ(kept, (QStringList{"VF-1", "VF-2"}));
    // Exactly two requests: the two messages that were not stored caused none, and the second
    // friend's message was fetched even though a file of that name was there or on its way.
    EXPECT_EQ(server.log().count(QStringLiteral("GET /tvdMobile/videos/GroupData.db")), 2) << server.log().toStdString();
    // Inside the video folder, not beside the app's own database.
    const QString folder = TOVideoNSURLCache::folderForType(0);
    // Two downloads under one name leave a single file, with no numbered copy and no temporary
    // file beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("GroupData.db")});
    QFile file(QDir(folder).filePath(QStringLiteral("GroupData.db")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("MP4BYTES"));
}

TEST(VideoCacheNames, TheSuggestedNameKeepsNoFolderAndNoLeadingDot)
{
    // Both kinds of slash count as separators, and what follows the last one is kept:
    // "../../x.MOV" gives "x.MOV". Spaces and the semicolon are dropped, so "a b;rm.mp4" becomes
    // "abrm.mp4", while Chinese letters and the case of the extension stay.
    const struct {
        QString suggested;
        QString kept;
    } cases[] = {
        {QStringLiteral("GroupData.db"), QStringLiteral("GroupData.db")},
        {QStringLiteral("../../x.MOV"), QStringLiteral("x.MOV")},
        {QStringLiteral("..\\..\\clip.3gp"), QStringLiteral("clip.3gp")},
        {QStringLiteral(".hidden.mp4"), QStringLiteral("hidden.mp4")},
        {QStringLiteral("a b;rm.mp4"), QStringLiteral("abrm.mp4")},
        {QStringLiteral("视频.mp4"), QStringLiteral("视频.mp4")},
        {QStringLiteral("../年会 视频.mov"), QStringLiteral("年会视频.mov")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOVideoNSURLCache::safeFileName(c.suggested), c.kept) << c.suggested.toStdString();
    // Nothing left of the name: a GUID of its own.
    for (const QString& nothing : {QString(), QStringLiteral(".."), QStringLiteral("/;\u3000")}) {
        // The third input is a slash, a semicolon and an ideographic space, which are dropped and
        // leave nothing, just like the empty name and "..". The result must then be a full GUID
        // name with a known extension.
        const QString name = TOVideoNSURLCache::safeFileName(nothing);
        EXPECT_TRUE(kGuidName.match(name).hasMatch()) << name.toStdString();
    }
}
