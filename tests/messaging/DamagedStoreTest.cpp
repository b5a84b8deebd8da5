// A message store damaged behind the app's back (cut short, overwritten in the middle, a folder in
// its place): the damaged file is set aside, a new store is started, the user is told once, and
// messages go on being stored, acknowledged and shown.
#include "SignedInClient.h"
#include "PeerProcess.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "contacts/TOContactsModel.h"
#include "conversations/Model.h"
#include "conversations/TOMessageViewController.h"
#include "messaging/TOMessageListModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "storage/SQLiteConnection.h"
#include "storage/SQLiteStore.h"
#include "storage/StoreBatch.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

const QString kNotice = QStringLiteral("聊天记录已损坏，已另存并重新开始");
const QString kSession = QStringLiteral("10000010002");


QVariantMap fromLi(const QString& msgId, const QString& text, qint64 sendTime)
{
    return {{QStringLiteral("msgId"), msgId}, {QStringLiteral("messageType"), QStringLiteral("2")},
            {QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), QStringLiteral("10001")},
            {QStringLiteral("fromType"), QStringLiteral("1")}, {QStringLiteral("content"), text},
            {QStringLiteral("sendTime"), QString::number(sendTime)}};
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DamagedMessageStore : public SignedInClient {
protected:

    // A long conversation with 李博文, stored and shown, in a file that is then closed.
    void fillAndClose(int round)
    {
        auto store = TOSQDBMessageDataModel::sharedInstance();
        {
            StoreBatch batch;
            for (int i = 0; i < 1500; ++i)
                store->upDataToDataBaseWithDic(fromLi(QStringLiteral("OLD-%1-%2").arg(round).arg(i),
                                                      QStringLiteral("old message %1 ").arg(i).repeated(8), 1700000000000 + i));
        }
        (void)TOMessageListModel::initWithNewMessage(fromLi(QStringLiteral("OLD-%1-row").arg(round), QStringLiteral("old"), 1700000002000));
        SQLiteStore::closeAllConnections();
        ASSERT_FALSE(QFileInfo::exists(store->databasePath() + QStringLiteral("-wal")));
    }

};

}  // namespace

TEST_F(DamagedMessageStore, IsSetAsideAndANewOneStoresAcknowledgesAndShowsWhatComes)
{
    const QString path = TOSQDBMessageDataModel::databasePathForUser(QStringLiteral("10001"));
    using Damage = std::function<void(const QString&)>;
    const struct {
        const char* name;
        Damage damage;
        const char* setAsideAs;
    } cases[] = {
        {"cut short", [](const QString& file) { QFile(file).resize(QFileInfo(file).size() / 2); }, ".damaged-"},
        // Everything between the first page (the header and the schema) and the middle: the file
        // opens, and the first statement that reads a table finds it malformed.
        {"overwritten in the middle",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const qint64 size = f.size();
             f.seek(4096);
             QByteArray junk;
             for (qint64 i = 4096; i < size / 2; ++i)
                 junk.append(char((i * 131 + 7) % 253));
             f.write(junk);
         },
         ".damaged-"},
        // Only the pages that hold rows: the indexes answer the reads, and the first write of
        // the slice finds the damage inside its transaction.
        {"its row pages overwritten",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray bytes = f.readAll();
             const int pageSize = (uchar(bytes.at(16)) << 8) | uchar(bytes.at(17));
             ASSERT_GE(pageSize, 512);
             int overwritten = 0;
             for (qsizetype page = pageSize; page + pageSize <= bytes.size(); page += pageSize) {
                 if (bytes.at(page) != 0x0d)  // a leaf page of a table
                     continue;
                 for (int i = 0; i < pageSize; ++i)
                     bytes[page + i] = char((i * 29 + 3) % 251);
                 ++overwritten;
             }
             ASSERT_GT(overwritten, 10);
             f.seek(0);
             f.write(bytes);
         },
         ".damaged-"},
        {"a folder in its place",
         [](const QString& file) {
             QFile::remove(file);
             QDir().mkpath(file + QStringLiteral("/inside"));
         },
         ".notadb-"},
    };
    QObject owner;
    QStringList setAside;
    NotificationCenter::defaultCenter().addObserver(&owner, QString::fromLatin1(SQLiteStore::kSetAsideNotification),
                                                    [&](const Notification& n) {
                                                        if (n.userInfo.value(QStringLiteral("path")).toString() == path)
                                                            setAside << n.userInfo.value(QStringLiteral("movedTo")).toString();
                                                    });
    // The notice stays up on a clock the test holds until the round has read it, however long a
    // busy machine takes over the acknowledgements.
    ManualClock clock;
    const qint64 base = justNow();
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        ASSERT_NO_FATAL_FAILURE(fillAndClose(round));
        c.damage(path);
        const QByteArray damaged = contentOf(path);
        const qsizetype before = setAside.size();

        // Two messages arrive at once, then one more: all stored, acknowledged and shown.
        const QString first = QStringLiteral("NEW-%1-a").arg(round);
        const QString second = QStringLiteral("NEW-%1-b").arg(round);
        const QString third = QStringLiteral("NEW-%1-c").arg(round);
        for (const QString& id : {first, second}) {
            server.control(QStringLiteral("POST"), QStringLiteral("push"),
                           {{QStringLiteral("userId"), 10001},
                            {QStringLiteral("message"), QJsonObject::fromVariantMap(fromLi(id, QStringLiteral("after ") + id, base + round))}});
        }
        ASSERT_TRUE(waitUntil([&] { return server.pendingMessages(10001).isEmpty(); }, 15000)) << "acknowledged";
        server.control(QStringLiteral("POST"), QStringLiteral("push"),
                       {{QStringLiteral("userId"), 10001},
                        {QStringLiteral("message"), QJsonObject::fromVariantMap(fromLi(third, QStringLiteral("and ") + third, base + 100 + round))}});
        ASSERT_TRUE(waitUntil([&] { return server.pendingMessages(10001).isEmpty(); }, 15000)) << "acknowledged";
        auto store = TOSQDBMessageDataModel::sharedInstance();
        for (const QString& id : {first, second, third})
            EXPECT_TRUE(store->isExistWithMsgId(id)) << id.toStdString();
        EXPECT_TRUE(store->lastError().isEmpty()) << store->lastError().toStdString();

        // The damaged file, kept under its new name; told once.
        ASSERT_EQ(setAside.size(), before + 1);
        EXPECT_TRUE(setAside.last().startsWith(path + QLatin1String(c.setAsideAs))) << setAside.last().toStdString();
        EXPECT_TRUE(QFileInfo::exists(setAside.last()));
        if (!QFileInfo(setAside.last()).isDir()) {
            EXPECT_EQ(contentOf(setAside.last()), damaged);
        }
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_TRUE(waitUntil([] { return testsupport::findByText(kNotice) != nullptr; }, 3000));
        if (round == 2)
            testsupport::screenshot(QStringLiteral("messaging-damaged-store-notice"));

        // The conversation is listed with what came after the damage.
        testsupport::settle();
        const auto rows = list->dataModel()->dataSourceArray();
        const auto li = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row->sessionId == kSession; });
        ASSERT_NE(li, rows.end());
        EXPECT_EQ((*li)->lastMsg, QStringLiteral("and ") + third);
        EXPECT_EQ((*li)->unReadMessageNum, QStringLiteral("3")) << "each of the three counted once";
        EXPECT_EQ(testsupport::findByText(QStringLiteral("还没有消息哦")), nullptr);
        EXPECT_EQ(store->queryDataFromDataBaseWithUid(kSession).size(), 3);
        // The notice goes after its time, so that the next round's is its own.
        testsupport::elapse(3000);
        EXPECT_EQ(testsupport::findByName(QStringLiteral("TOShowMessage")), nullptr);
    }
}
