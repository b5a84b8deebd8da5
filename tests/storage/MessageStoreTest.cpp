/*
 * Checks the message store, which keeps messages, the conversation list and an inbox of incoming
 * messages in a database that depends on the signed-in user. The fixture therefore signs in 10001
 * before each of its tests. A conversation id is the type, five zeros and the peer or group id, so
 * type 1 with peer 10002 gives 10000010002. Data goes in as dictionaries or models and comes back
 * through the store's queries; where NULL and the text "(null)" must be told apart, a raw
 * connection reads the file. Changes to the conversation list are also followed by counting the
 * notification they post.
 */
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Dispatch.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "StorageTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

using namespace storagetest;

namespace {

// Posted after successful changes to the conversation list, but not by each of them: updating a
// row by model and deleting a row stay silent. The counts in the tests depend on that difference.
const QString kRefresh = QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST");

// The ids are QVariants so that a test can pass numbers or text, which must end up in the same
// conversation. There is no sessionId key because the store derives it. A fromType of 1 is a
// conversation with a peer, 2 one with a group.
QVariantMap incoming(const QString& msgId, const QVariant& fromId, const QVariant& destId,
                     const QVariant& fromType = 1)
{
    return {{QStringLiteral("msgId"), msgId},         {QStringLiteral("fromId"), fromId},
            {QStringLiteral("destId"), destId},       {QStringLiteral("fromType"), fromType},
            {QStringLiteral("messageType"), 2},       {QStringLiteral("content"), QStringLiteral("hi")},
            {QStringLiteral("sendTime"), QStringLiteral("1700000000000")},
            {QStringLiteral("version"), QStringLiteral("-1")}, {QStringLiteral("devType"), 2},
            {QStringLiteral("language_type"), 3},     {QStringLiteral("sendStatus"), 1},
            {QStringLiteral("fromName"), QStringLiteral("Li")}};
}

// Type and peer are cut out of the conversation id: "100000A" gives fromType "1" and destId "A".
// The id must therefore start with a six-character prefix. The sender is left unset, and lastMsg
// repeats the time, so time "1" gives "last 1".
TOMessageListModel row(const QString& sessionId, const QString& lastTime, const QString& topFlag,
                       const QString& unread = QStringLiteral("0"))
{
    TOMessageListModel r;
    r.sessionId = sessionId;
    r.destId = sessionId.mid(6);
    r.fromType = sessionId.left(1);
    r.lastTime = lastTime;
    r.topFlag = topFlag;
    r.disturbFlag = QStringLiteral("1");
    r.unReadMessageNum = unread;
    r.lastMsg = QStringLiteral("last ") + lastTime;
    r.messageType = 2;
    r.version = 1;
    return r;
}

// Fetched anew at each call instead of being kept, because the file behind the store changes with
// the signed-in user.
auto store()
{
    return TOSQDBMessageDataModel::sharedInstance();
}

class MessageStore : public testing::Test {
protected:
    // Runs before each TEST_F, so a test that signs out or signs in as somebody else does not
    // affect the next one.
    void SetUp() override { signIn(QStringLiteral("10001")); }
};

}  // namespace

TEST_F(MessageStore, FileFollowsTheSignedInUser)
{
    EXPECT_EQ(store()->databasePath(), documentsFile(QStringLiteral("MessageData_10001.db")));
    EXPECT_TRUE(QFileInfo::exists(documentsFile(QStringLiteral("MessageData_10001.db"))));
    store()->upDataToDataBaseWithDic(incoming(QStringLiteral("A"), QStringLiteral("10002"), QStringLiteral("10001")));

    signOut();
    // Without a user the missing id is written as "(null)" into the file name, so the store keeps
    // working on a file of its own.
    EXPECT_EQ(store()->databasePath(), documentsFile(QStringLiteral("MessageData_(null).db")));
    store()->upDataToDataBaseWithDic(incoming(QStringLiteral("B"), QStringLiteral("10002"), QStringLiteral("10001")));
    // One row, not two: message A belongs to the file of 10001 and must not appear here.
    EXPECT_TRUE(store()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).size() == 1);

    signIn(QStringLiteral("10001"));
    // Back in the first file, A is still there and B, stored while signed out, is not.
    const auto history = store()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002"));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first()->msgId, QStringLiteral("A"));
}

// The user id becomes part of a file name, so an id with a path separator or ".." could point
// outside the documents folder. Such an id gives an empty path.
TEST_F(MessageStore, UserIdThatIsNotAFileNameIsRefused)
{
    for (const QString& id : {QStringLiteral("../evil"), QStringLiteral("a/b"), QStringLiteral(".."),
                              QStringLiteral("x\\y")}) {
        signIn(id);
        auto s = store();
        EXPECT_TRUE(s->databasePath().isEmpty()) << qPrintable(id);
        // With no path, storing and reading have to do nothing quietly.
        s->upDataToDataBaseWithDic(incoming(QStringLiteral("A"), QStringLiteral("10002"), id));
        EXPECT_TRUE(s->queryDataFromDataBaseWithmsgId(QStringLiteral("A")).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(Sandbox::home() + QStringLiteral("/evil.db")));
}

TEST_F(MessageStore, DictionaryStoredTwiceUpdatesTheRowInTheSameConversation)
{
    // A message from a peer, and one of our own to that peer: both in "100000" + peer.
    store()->upDataToDataBaseWithDic(incoming(QStringLiteral("M1"), 10002, 10001));
    // The sender is the user, so the peer is taken from destId; for M1 it came from fromId. Both
    // give 10000010002, although M1 had its ids as numbers and this one has them as text.
    store()->upDataToDataBaseWithDic(incoming(QStringLiteral("M2"), QStringLiteral("10001"), QStringLiteral("10002")));
    QVariantMap again = incoming(QStringLiteral("M1"), 10002, 10001);
    again.insert(QStringLiteral("content"), QStringLiteral("edited"));
    // The id M1 is already stored, so this changes its row: the history holds two messages, not
    // three.
    store()->upDataToDataBaseWithDic(again);

    const auto history = store()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002"));
    ASSERT_EQ(history.size(), 2);
    const auto m1 = store()->queryDataFromDataBaseWithmsgId(QStringLiteral("M1"));
    ASSERT_EQ(m1.size(), 1);
    EXPECT_EQ(m1.first()->content, QStringLiteral("edited"));
    EXPECT_EQ(m1.first()->sessionId, QStringLiteral("10000010002"));
    EXPECT_EQ(m1.first()->destId, QStringLiteral("10001"));
    EXPECT_EQ(m1.first()->language_type, QStringLiteral("3"));
    EXPECT_EQ(m1.first()->sendStatus, 1);
    EXPECT_TRUE(m1.first()->isHide);
    // Rows read from the database have this flag set, whereas a freshly made model has it cleared.
    EXPECT_TRUE(m1.first()->isTranslateContentShow);

    // Group messages go to "200000" + group id whoever sent them; "sessionId" keys are ignored.
    QVariantMap group = incoming(QStringLiteral("G1"), 10003, 20001, 2);
    group.insert(QStringLiteral("sessionId"), QStringLiteral("bogus"));
    store()->upDataToDataBaseWithDic(group);
    // For a group the id is built from destId, 20001, and the sender 10003 plays no part.
    EXPECT_EQ(store()->queryDataFromDataBaseWithUid(QStringLiteral("20000020001")).size(), 1);
}

// The inbox: a waiting message keeps its row and place; once decided only its id stays, and the
// same message handed out again (its acknowledgement lost) waits anew.
TEST_F(MessageStore, InboxKeepsAWaitingMessageOnceAndADecidedOneAgain)
{
    // This local name hides the function store() for the rest of the test, hence the calls with a
    // dot.
    auto& store = *TOSQDBMessageDataModel::sharedInstance();
    const auto message = [](const char* id, const char* text) {
        return QVariantMap{{"msgId", QString::fromLatin1(id)}, {"content", QString::fromLatin1(text)}};
    };
    // Joins id and content in the order handed out, so one comparison covers the place of a
    // message and which version of it was kept.
    const auto waiting = [&] {
        QStringList ids;
        for (const QVariantMap& m : store.waitingIncoming())
            ids << m.value("msgId").toString() + QLatin1Char('=') + m.value("content").toString();
        return ids;
    };
    ASSERT_TRUE(store.keepIncomingWithMsgId("IN-1", message("IN-1", "a")));
    ASSERT_TRUE(store.keepIncomingWithMsgId("IN-2", message("IN-2", "b")));
    // Keeping a message that already waits reports success but changes nothing: its content stays
    // "a" and it remains ahead of IN-2.
    ASSERT_TRUE(store.keepIncomingWithMsgId("IN-1", message("IN-1", "again")));
    EXPECT_EQ(waiting(), (QStringList{"IN-1=a", "IN-2=b"}));

    ASSERT_TRUE(store.decideIncomingWithMsgId("IN-1"));
    EXPECT_TRUE(store.isIncomingDecidedWithMsgId("IN-1"));
    // A decided message no longer waits, though its id is still known as decided.
    EXPECT_EQ(waiting(), QStringList{"IN-2=b"});

    ASSERT_TRUE(store.keepIncomingWithMsgId("IN-1", message("IN-1", "handed out again")));
    EXPECT_FALSE(store.isIncomingDecidedWithMsgId("IN-1"));
    // The message starts over: it has the new content and stands behind IN-2, not in its former
    // place.
    EXPECT_EQ(waiting(), (QStringList{"IN-2=b", "IN-1=handed out again"}));
}

TEST_F(MessageStore, MessageWithoutIdIsNotStored)
{
    QVariantMap noId = incoming(QString(), 10002, 10001);
    // The key is taken out entirely, so the store sees a missing id and not an empty one.
    noId.remove(QStringLiteral("msgId"));
    store()->upDataToDataBaseWithDic(noId);
    // Stored twice on purpose. SQLite lets several rows hold NULL in a text primary key, so the
    // key alone would not stop a message without an id from piling up.
    store()->upDataToDataBaseWithDic(noId);
    TOMessageModel model;
    model.sessionId = QStringLiteral("10000010002");
    // The way in through a model must refuse a missing id just as the dictionary does.
    store()->upDataToDataBaseWithmessageModel(model);
    store()->upDataToDataBaseWithmessageModel(model);
    EXPECT_TRUE(store()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).isEmpty());
}

// A message stored again from a dictionary: every column of the update takes the dictionary's
// value (a missing one none), the conversation id is derived again; sender name and avatar stay.
TEST_F(MessageStore, DictionaryUpdateRewritesEveryColumnOfTheStatement)
{
    store()->upDataToDataBaseWithDic(incoming(QStringLiteral("M1"), 10002, 10001));
    // Gives the row a status that the dictionary below does not carry, so that a null afterwards
    // proves the update overwrote it.
    store()->updataStatusToChatDataBaseUserStatus(QStringLiteral("M1"), QStringLiteral("2"));
    QVariantMap again = incoming(QStringLiteral("M1"), 10002, 10001);
    again.remove(QStringLiteral("content"));
    again.remove(QStringLiteral("fromName"));
    again.insert(QStringLiteral("fromType"), QStringLiteral("2"));
    store()->upDataToDataBaseWithDic(again);
    const auto m = store()->queryDataFromDataBaseWithmsgId(QStringLiteral("M1")).value(0);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->status.isNull()) << m->status.toStdString();
    EXPECT_TRUE(m->content.isNull()) << m->content.toStdString();
    // The type changed from 1 to 2, so the id is now built as for a group: "2", "00000" and destId
    // 10001. The message has thereby moved out of conversation 10000010002.
    EXPECT_EQ(m->sessionId, QStringLiteral("20000010001"));
    // The name was removed from the dictionary as well, yet it survives because the update does
    // not touch that column.
    EXPECT_EQ(m->fromName, QStringLiteral("Li"));

    // Only the id: the conversation id made of missing values, as "%@" writes them.
    store()->upDataToDataBaseWithDic({{QStringLiteral("msgId"), QStringLiteral("M1")}});
    const auto bare = store()->queryDataFromDataBaseWithmsgId(QStringLiteral("M1")).value(0);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->sessionId, QStringLiteral("(null)00000(null)"));
    // A missing sender is stored as the text "(null)", while missing content and status become
    // real nulls. Code that reads these rows has to expect both forms.
    EXPECT_EQ(bare->fromId, QStringLiteral("(null)"));

    // Inserted, a missing language mark is written in its text form too.
    QVariantMap unmarked = incoming(QStringLiteral("M2"), 10002, 10001);
    unmarked.remove(QStringLiteral("language_type"));
    store()->upDataToDataBaseWithDic(unmarked);
    // M2 is a new id, so this goes through the insert and not the update tested above.
    EXPECT_EQ(store()->queryDataFromDataBaseWithmsgId(QStringLiteral("M2")).value(0)->language_type, QStringLiteral("(null)"));
}

TEST_F(MessageStore, ModelInsertAndUpdateKeepTheirColumns)
{
    TOMessageModel voice;
    voice.msgId = QStringLiteral("V1");
    voice.fromType = QStringLiteral("1");
    voice.fromId = QStringLiteral("10001");
    voice.destId = QStringLiteral("10002");
    voice.messageType = QStringLiteral("16");
    voice.sessionId = QStringLiteral("10000010002");
    // A file the app made inside its own folder (any other path is not kept as a local file).
    voice.audioLocationPath = Sandbox::documentsPath() + QStringLiteral("/Audio/Audio1.wav");
    voice.fromName = QStringLiteral("me");
    voice.isRead = QStringLiteral("1");  // not written by the insert
    voice.sendStatus = 2;
    voice.sendTime = QStringLiteral("1700000000001");
    store()->upDataToDataBaseWithmessageModel(voice);

    auto stored = store()->queryDataFromDataBaseWithmsgId(QStringLiteral("V1")).value(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->audioLocationPath, voice.audioLocationPath);
    // The model said 2, but an insert by model does not carry the send state over, so it reads
    // back as 0.
    EXPECT_EQ(stored->sendStatus, 0);
    EXPECT_TRUE(stored->isRead.isNull());
    RawDatabase raw(store()->databasePath());
    // Reads the column itself to make sure that it holds NULL and not the text "(null)".
    EXPECT_TRUE(raw.rows(QStringLiteral("select isRead from MessageData where msgId='V1'")).value(0).value(0).isNull());

    // The update by model keeps the row's sessionId, fromName and avatar and writes isRead.
    voice.sendStatus = 1;
    // The conversation id and sender name are changed only to show that the update ignores them.
    voice.sessionId = QStringLiteral("elsewhere");
    voice.fromName = QStringLiteral("changed");
    store()->upDataToDataBaseWithmessageModel(voice);
    stored = store()->queryDataFromDataBaseWithmsgId(QStringLiteral("V1")).value(0);
    EXPECT_EQ(stored->sendStatus, 1);
    EXPECT_EQ(stored->sessionId, QStringLiteral("10000010002"));
    EXPECT_EQ(stored->fromName, QStringLiteral("me"));
    EXPECT_EQ(raw.rows(QStringLiteral("select isRead from MessageData where msgId='V1'")).value(0).value(0).toString(),
              QStringLiteral("1"));

    // Any send state but 0, 1 and 2 is stored as no value and reads back as 0.
    voice.sendStatus = 7;
    store()->upDataToDataBaseWithmessageModel(voice);
    // The state 7 replaced the 1 stored before it, so an unknown value clears the column and does
    // not leave the last known state standing.
    EXPECT_TRUE(raw.rows(QStringLiteral("select sendStatus from MessageData where msgId='V1'")).value(0).value(0).isNull());
    EXPECT_EQ(store()->queryDataFromDataBaseWithmsgId(QStringLiteral("V1")).value(0)->sendStatus, 0);
}

// The history query and the lookup by id must build equal models from the same row. The test
// compares them field by field on rows that the store itself would not write this way.
TEST_F(MessageStore, HistoryRowsReadAsTheSameModelsAsOneRowReadByItsId)
{
    // Rows as any writer may have left them: empty columns, numbers in text columns, a path that
    // is not the app's own, a column an older version added.
    store()->upDataToDataBaseWithDic(incoming(QStringLiteral("R1"), 10002, 10001));
    RawDatabase raw(store()->databasePath());
    // The additional column must not disturb how the known columns are matched to their fields.
    ASSERT_TRUE(raw.exec(QStringLiteral("alter table MessageData add receiptSent INT1")));
    ASSERT_TRUE(raw.exec(QStringLiteral("insert into MessageData (msgId, sessionId, sendTime, fromId, content, sendStatus, "
                                        "receiptSent, audioLocationPath, language_type) values ('R2', '10000010002', "
                                        "1700000000001, 10002, NULL, 1, 1, '/etc/passwd', 5)")));
    // Just three columns are filled, so the rest of R3 is NULL.
    ASSERT_TRUE(raw.exec(QStringLiteral("insert into MessageData (msgId, sessionId, sendTime) values ('R3', '10000010002', "
                                        "'1700000000002')")));
    const auto history = store()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002"));
    ASSERT_EQ(history.size(), 3);
    for (const auto& m : history) {
        const auto one = store()->queryDataFromDataBaseWithmsgId(m->msgId).value(0);
        ASSERT_TRUE(one) << m->msgId.toStdString();
        // Each entry pairs a column name with a pointer to the model's field, so a column added to
        // that table is compared here without a change to the test.
        for (const auto& column : TOMessageModelColumns::kTextColumns) {
            EXPECT_EQ((*m).*column.field, (*one).*column.field) << m->msgId.toStdString() << " " << column.name;
            // QString treats a null and an empty string as equal, so the check above would not
            // notice if one query gave null and the other "".
            EXPECT_EQ(((*m).*column.field).isNull(), ((*one).*column.field).isNull()) << m->msgId.toStdString() << " " << column.name;
        }
        EXPECT_EQ(m->audioLocationPath, one->audioLocationPath) << m->msgId.toStdString();
        EXPECT_EQ(m->sendStatus, one->sendStatus) << m->msgId.toStdString();
        EXPECT_TRUE(m->isHide && m->isTranslateContentShow) << m->msgId.toStdString();
    }
    // The newest comes first: R3 ends in 002, R2 in 001 and R1 in 000.
    EXPECT_EQ(history.at(0)->msgId, QStringLiteral("R3"));
    EXPECT_TRUE(history.at(0)->content.isNull());
    // The sender was inserted as a number and has to read back as text.
    EXPECT_EQ(history.at(1)->fromId, QStringLiteral("10002"));
    EXPECT_EQ(history.at(1)->language_type, QStringLiteral("5"));
    EXPECT_EQ(history.at(1)->sendStatus, 1);
    // The stored path lies outside the app's own folder, so it is dropped when the row is read.
    EXPECT_TRUE(history.at(1)->audioLocationPath.isEmpty());
    EXPECT_EQ(history.at(2)->content, QStringLiteral("hi"));
}

TEST_F(MessageStore, HistoryPagesTypesAndDeletes)
{
    for (int i = 0; i < 45; ++i) {
        QVariantMap m = incoming(QStringLiteral("M%1").arg(i), 10002, 10001);
        // The times rise with i, so M44 is the newest message and M0 the oldest.
        m.insert(QStringLiteral("sendTime"), QString::number(1700000000000LL + i));
        // Every fifth message gets type 3: i = 0, 5, up to 40, which makes nine of 45.
        m.insert(QStringLiteral("messageType"), i % 5 == 0 ? 3 : 2);
        store()->upDataToDataBaseWithDic(m);
    }
    const QString sid = QStringLiteral("10000010002");
    const auto all = store()->queryDataFromDataBaseWithUid(sid);
    ASSERT_EQ(all.size(), 45);
    EXPECT_EQ(all.first()->msgId, QStringLiteral("M44"));
    EXPECT_EQ(all.last()->msgId, QStringLiteral("M0"));

    // The second argument is the number of rows to skip, not a page number. A page has at most 20
    // rows, so 0 gives M44 down to M25.
    const auto first = store()->queryDataFromeDataBaseWithDicSessionId(sid, 0);
    ASSERT_EQ(first.size(), 20);
    EXPECT_EQ(first.first()->msgId, QStringLiteral("M44"));
    // Skipping 40 of 45 leaves a short last page, M4 down to M0.
    const auto third = store()->queryDataFromeDataBaseWithDicSessionId(sid, 40);
    ASSERT_EQ(third.size(), 5);
    EXPECT_EQ(third.last()->msgId, QStringLiteral("M0"));

    const auto pictures = store()->queryDataFromDataBaseWithmessageType(3, sid);
    ASSERT_EQ(pictures.size(), 9);
    // The lookup by type runs the other way round from the history, so the oldest picture comes
    // first here.
    EXPECT_EQ(pictures.first()->msgId, QStringLiteral("M0"));  // insertion order

    EXPECT_TRUE(store()->isExistWithMsgId(QStringLiteral("M3")));
    store()->updataStatusToChatDataBaseUserMessageType(QStringLiteral("M3"), QStringLiteral("32"));
    store()->updataStatusToChatDataBaseUserStatus(QStringLiteral("M3"), QStringLiteral("2"));
    const auto m3 = store()->queryDataFromDataBaseWithmsgId(QStringLiteral("M3")).value(0);
    EXPECT_EQ(m3->messageType, QStringLiteral("32"));
    EXPECT_EQ(m3->status, QStringLiteral("2"));

    EXPECT_TRUE(store()->deleteDataFromDataBaseWithmsgId(QStringLiteral("M3")));
    // True means that the statement ran, not that a row was removed.
    EXPECT_TRUE(store()->deleteDataFromDataBaseWithmsgId(QStringLiteral("no such")));
    EXPECT_FALSE(store()->isExistWithMsgId(QStringLiteral("M3")));
    EXPECT_TRUE(store()->deleteDataFromDataBaseWithUid(sid));
    EXPECT_TRUE(store()->queryDataFromDataBaseWithUid(sid).isEmpty());
}

TEST_F(MessageStore, TypeLookupKeepsTheOrderOfStoring)
{
    // Stored out of time order (a late history page): the lookup keeps the storing order.
    const std::pair<const char*, const char*> stored[] = {
        {"P1", "1700000000300"}, {"P2", "1700000000100"}, {"T1", "1700000000150"}, {"P3", "1700000000200"}};
    for (const auto& [msgId, sendTime] : stored) {
        QVariantMap m = incoming(QString::fromLatin1(msgId), 10002, 10001);
        m.insert(QStringLiteral("sendTime"), QString::fromLatin1(sendTime));
        // The first letter of the id chooses the type: P gives 3, anything else 2.
        m.insert(QStringLiteral("messageType"), msgId[0] == 'P' ? 3 : 2);
        store()->upDataToDataBaseWithDic(m);
    }
    QStringList order;
    for (const auto& m : store()->queryDataFromDataBaseWithmessageType(3, QStringLiteral("10000010002")))
        order.append(m->msgId);
    EXPECT_EQ(order, (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
}

TEST_F(MessageStore, ConversationListPinnedFirstThenNewest)
{
    store()->upDataToSessionListWithSessionModel(row(QStringLiteral("100000A"), QStringLiteral("1700000000300"), QStringLiteral("0")));
    store()->upDataToSessionListWithSessionModel(row(QStringLiteral("100000B"), QStringLiteral("1700000000200"), QStringLiteral("1")));
    store()->upDataToSessionListWithSessionModel(row(QStringLiteral("100000C"), QStringLiteral("1700000000100"), QStringLiteral("1")));
    store()->upDataToSessionListWithSessionModel(row(QStringLiteral("100000D"), QStringLiteral("1700000000400"), QStringLiteral("0")));

    QStringList order;
    for (const auto& r : store()->queryDataFromSessionAllList())
        order.append(r->sessionId);
    // B and C are pinned and come first although A and D are newer; within each part the later
    // time leads, so B (200) is before C (100) and D (400) before A (300).
    EXPECT_EQ(order, (QStringList{QStringLiteral("100000B"), QStringLiteral("100000C"), QStringLiteral("100000D"),
                                  QStringLiteral("100000A")}));

    // Swaps the pins of D and B. Now D (400) and C (100) are the pinned part, followed by A (300)
    // and B (200).
    store()->updataSessionListTopFlagWithSessionId(QStringLiteral("100000D"), QStringLiteral("1"));
    store()->updataSessionListTopFlagWithSessionId(QStringLiteral("100000B"), QStringLiteral("0"));
    order.clear();
    for (const auto& r : store()->queryDataFromSessionAllList())
        order.append(r->sessionId);
    EXPECT_EQ(order, (QStringList{QStringLiteral("100000D"), QStringLiteral("100000C"), QStringLiteral("100000A"),
                                  QStringLiteral("100000B")}));
}

TEST_F(MessageStore, ConversationListOrdersByThePhonesClock)
{
    // The user's own last message carries the phone's time, anybody else's the server's;
    // "syncTime" is the server's clock minus the phone's. Rows in the order expected.
    const qint64 year = 365LL * 24 * 3600 * 1000;
    const qint64 phone = 1700000000000;
    struct Row {
        const char* id;
        const char* fromId;
        qint64 lastTime;
        const char* topFlag;
    };
    // Times from the server are brought to the phone's clock by subtracting syncTime. In the first
    // case B counts as phone + year - year = phone, so A at phone + 60000 leads. In the second, B
    // counts as phone - year + 60000 + year = phone + 60000 and passes A at phone. Without a
    // sender, N counts as phone + 1000 and stays behind A.
    const struct {
        const char* name;
        qint64 syncTime;
        std::vector<Row> rows;
        QStringList order;
    } cases[] = {
        // The phone a year behind: the chat just written to (a minute after the peer wrote) leads.
        {"phone behind", year,
         {{"100000B", "20002", phone + year, "0"}, {"100000A", "10001", phone + 60000, "0"}},
         {"100000A", "100000B"}},
        // The phone a year ahead: the peer wrote a minute after the user.
        {"phone ahead", -year,
         {{"100000A", "10001", phone, "0"}, {"100000B", "20002", phone - year + 60000, "0"}},
         {"100000B", "100000A"}},
        // A row made from someone else's message records no sender: the server's time too.
        {"no sender", year,
         {{"100000N", "", phone + year + 1000, "0"}, {"100000A", "10001", phone + 60000, "0"}},
         {"100000A", "100000N"}},
        // Pinned rows still come first, each part newest first.
        {"pinned", year,
         {{"100000P", "20002", phone + year - 1000, "1"}, {"100000A", "10001", phone + 60000, "0"},
          {"100000B", "20002", phone + year, "0"}},
         {"100000P", "100000A", "100000B"}},
        // Without an offset the stored times decide.
        {"no offset", 0,
         {{"100000A", "10001", phone, "0"}, {"100000B", "20002", phone + 1, "0"}},
         {"100000B", "100000A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the rows of the case before. Deleting inside the loop is possible because it
        // walks over a list that has already been read.
        for (const auto& r : store()->queryDataFromSessionAllList())
            store()->deleteSessionWithSessionId(r->sessionId);
        // The offset is kept as text in the user defaults and is set before the rows are written
        // and the list is read.
        UserDefaults::standard().setString(QString::number(c.syncTime), QStringLiteral("syncTime"));
        for (const Row& r : c.rows) {
            TOMessageListModel stored = row(QString::fromLatin1(r.id), QString::number(r.lastTime), QString::fromLatin1(r.topFlag));
            // row() leaves the sender unset. "10001" is the signed-in user and marks the last
            // message as the user's own.
            stored.fromId = QString::fromLatin1(r.fromId);
            store()->upDataToSessionListWithSessionModel(stored);
        }
        QStringList order;
        for (const auto& r : store()->queryDataFromSessionAllList())
            order.append(r->sessionId);
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(MessageStore, ConversationRowReadBack)
{
    TOMessageListModel r = row(QStringLiteral("100000A"), QStringLiteral("1700000000300"), QStringLiteral("0"));
    // The type may be given as text and still reads back as the number 16, while an unset version
    // reads back as 0.
    r.messageType = QStringLiteral("16");
    r.version = QVariant();
    r.disturbFlag = QString();
    store()->upDataToSessionListWithSessionModel(r);
    const auto read = store()->querySessionListWithmsgId(QStringLiteral("100000A")).value(0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->messageType.toLongLong(), 16);
    EXPECT_EQ(read->version.toLongLong(), 0);
    // The unset flag is stored as the text "(null)" and handed out like that, not turned into an
    // empty string.
    EXPECT_EQ(read->disturbFlag, QStringLiteral("(null)"));
    EXPECT_EQ(read->lastMsg, QStringLiteral("last 1700000000300"));
    EXPECT_TRUE(store()->querySessionDisturbFlagWithSessionId(QStringLiteral("nothing")));
    // A row that holds "(null)" answers false, while the missing conversation above answers true.
    EXPECT_FALSE(store()->querySessionDisturbFlagWithSessionId(QStringLiteral("100000A")));
}

TEST_F(MessageStore, UnreadCountsAndTheMutedMarker)
{
    store()->upDataToSessionListWithSessionModel(row(QStringLiteral("100000A"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("3")));
    store()->upDataToSessionListWithSessionModel(row(QStringLiteral("100000B"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("10086")));
    store()->upDataToSessionListWithSessionModel(row(QStringLiteral("100000C"), QStringLiteral("3"), QStringLiteral("0"), QString()));

    // The total is 3 + 10086, and the row without a number counts as 0.
    EXPECT_EQ(store()->updataNumberToDataBase(), 10089);
    EXPECT_EQ(store()->getNumberFromDataBase(QStringLiteral("100000B")), 10086);
    EXPECT_EQ(store()->getNumberFromDataBase(QStringLiteral("100000Z")), 0);

    // Created after the inserts, because those post too and would spoil the counts.
    NotificationLog log({kRefresh});
    store()->queryNumberFromeDataBaseWithdestId(QStringLiteral("100000Z"), QStringLiteral("4"), QStringLiteral("x"),
                                                QStringLiteral("9"), 2, 1, QStringLiteral("10002"));
    // A conversation without a row gets neither an update nor a notification.
    EXPECT_EQ(log.count(kRefresh), 0);
    store()->queryNumberFromeDataBaseWithdestId(QStringLiteral("100000A"), QStringLiteral("4"), QStringLiteral("new"),
                                                QStringLiteral("9"), 2, 5, QStringLiteral("10002"));
    EXPECT_EQ(log.count(kRefresh), 1);
    // The "4" replaced the earlier 3; it was not added to it.
    EXPECT_EQ(store()->getNumberFromDataBase(QStringLiteral("100000A")), 4);
    EXPECT_EQ(store()->querySessionListWithmsgId(QStringLiteral("100000A")).value(0)->lastMsg, QStringLiteral("new"));

    // Opening a conversation, also one without a row, still posts.
    store()->updataIDToDataBase(QStringLiteral("100000Z"));
    store()->updataIDToDataBase(QStringLiteral("100000A"));
    // One post from the update of A and two from opening Z and A.
    EXPECT_EQ(log.count(kRefresh), 3);
    // Opening A set its number to 0, so B alone is left in the total.
    EXPECT_EQ(store()->updataNumberToDataBase(), 10086);
}

TEST_F(MessageStore, SessionInsertPostsButUpdateDoesNot)
{
    NotificationLog log({kRefresh});
    auto r = row(QStringLiteral("100000A"), QStringLiteral("1"), QStringLiteral("0"));
    store()->upDataToSessionListWithSessionModel(r);
    EXPECT_EQ(log.count(kRefresh), 1);
    r.name = QStringLiteral("renamed");
    store()->upDataToSessionListWithSessionModel(r);
    // The count is still 1: the row existed, so this was an update, which writes the new name but
    // does not post.
    EXPECT_EQ(log.count(kRefresh), 1);
    EXPECT_EQ(store()->querySessionListWithmsgId(QStringLiteral("100000A")).value(0)->name, QStringLiteral("renamed"));

    // A row without an id is refused instead of being added again at every write.
    TOMessageListModel noId;
    // Both writes without an id must also stay silent; the count of 3 further down would be off
    // otherwise.
    store()->upDataToSessionListWithSessionModel(noId);
    store()->upDataToSessionListWithSessionModel(noId);
    EXPECT_EQ(store()->queryDataFromSessionAllList().size(), 1);

    store()->updateSessionDisturbFlagWithSessionId(QStringLiteral("100000A"), QStringLiteral("0"));
    store()->updateSessionUserMarkNameWithSessionId(QStringLiteral("100000A"), QStringLiteral("小李"));
    // Changing a single field does post, unlike the update by model: one from the insert plus two
    // from here.
    EXPECT_EQ(log.count(kRefresh), 3);
    EXPECT_TRUE(store()->deleteSessionWithSessionId(QStringLiteral("100000A")));
    // Deleting a row leaves the count at 3, so a caller that deletes cannot rely on the
    // notification.
    EXPECT_EQ(log.count(kRefresh), 3);
}

TEST_F(MessageStore, WritesThatMatchNoRowStillSucceed)
{
    NotificationLog log({kRefresh});
    store()->upDataToSessionListWithSessionModel(row(QStringLiteral("100000A"), QStringLiteral("1"), QStringLiteral("0")));
    // Drops the post of the insert, so the 2 below comes from the updates alone.
    log.clear();
    // An UPDATE whose condition matches nothing succeeds, and posts as any success does.
    store()->updateSessionUserMarkNameWithSessionId(QStringLiteral("100000NOBODY"), QStringLiteral("小李"));
    store()->updateSessionDisturbFlagWithSessionId(QStringLiteral("100000NOBODY"), QStringLiteral("0"));
    EXPECT_EQ(log.count(kRefresh), 2);
    // So does a DELETE of a row that is not there.
    EXPECT_TRUE(store()->deleteSessionWithSessionId(QStringLiteral("100000NOBODY")));
    EXPECT_TRUE(store()->deleteDataFromDataBaseWithmsgId(QStringLiteral("NOBODY")));
    // The row that is there is untouched.
    const auto rows = store()->queryDataFromSessionAllList();
    // Still one row: an update for an unknown conversation does not create it.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->name, QString());
    EXPECT_EQ(rows.first()->disturbFlag, QStringLiteral("1"));
}

TEST_F(MessageStore, ClearingMessagesKeepsConversationRows)
{
    store()->upDataToDataBaseWithDic(incoming(QStringLiteral("M1"), 10002, 10001));
    store()->upDataToSessionListWithSessionModel(row(QStringLiteral("10000010002"), QStringLiteral("1"), QStringLiteral("0")));
    // Despite its name, this call empties the messages and leaves the conversation list in the
    // same store as it was, including the text of the last message.
    store()->deleteDataBase();
    EXPECT_TRUE(store()->queryDataFromDataBaseWithmsgId(QStringLiteral("M1")).isEmpty());
    const auto rows = store()->queryDataFromSessionAllList();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->lastMsg, QStringLiteral("last 1"));
}

TEST_F(MessageStore, SessionDictionaryOperations)
{
    // There is no sessionId here, so it is derived from fromType 1 and destId 10002 and gives
    // 10000010002.
    const QVariantMap dic{{QStringLiteral("fromType"), 1}, {QStringLiteral("destId"), 10002},
                          {QStringLiteral("lastTime"), 5}, {QStringLiteral("name"), QStringLiteral("Li")},
                          {QStringLiteral("unReadMessageNum"), QStringLiteral("2")}};
    store()->upDataToSessionListWithDic(dic);
    auto r = store()->querySessionListWithmsgId(QStringLiteral("10000010002")).value(0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, QStringLiteral("Li"));
    // An update from a dictionary leaves alone what it does not name.
    QVariantMap partial{{QStringLiteral("sessionId"), QStringLiteral("10000010002")},
                        {QStringLiteral("fromType"), 1}, {QStringLiteral("destId"), 10002},
                        {QStringLiteral("lastMsg"), QStringLiteral("yo")}};
    store()->upDataToSessionListWithDic(partial);
    r = store()->querySessionListWithmsgId(QStringLiteral("10000010002")).value(0);
    EXPECT_EQ(r->lastMsg, QStringLiteral("yo"));
    // The name and the unread number were not in the second dictionary and survive. Messages
    // behave differently: there a missing key overwrites the content.
    EXPECT_EQ(r->name, QStringLiteral("Li"));
    EXPECT_EQ(r->unReadMessageNum, QStringLiteral("2"));
}

TEST_F(MessageStore, OlderFileGainsMissingColumns)
{
    const QString path = documentsFile(QStringLiteral("MessageData_10001.db"));
    {
        // The older file is written before the test first asks for the store, and the scope closes
        // this connection again before the store opens the file.
        RawDatabase raw(path);
        raw.exec(QStringLiteral("CREATE TABLE MessageData (msgId TEXT PRIMARY KEY, fromType TEXT, destId TEXT, "
                                "fromId TEXT, content TEXT, sessionId TEXT, sendTime TEXT)"));
        raw.exec(QStringLiteral("INSERT INTO MessageData VALUES ('old', '1', '10001', '10002', 'before', "
                                "'10000010002', '1')"));
        raw.exec(QStringLiteral("CREATE TABLE SessionList (sessionId TEXT PRIMARY KEY, lastTime TEXT)"));
        raw.exec(QStringLiteral("INSERT INTO SessionList VALUES ('10000010002', '1')"));
    }
    // Asking for the store is enough to add the missing columns: they are read below before any
    // query has run.
    auto s = store();
    RawDatabase raw(path);
    const QStringList columns = raw.columns(QStringLiteral("MessageData"));
    for (const char* c : {"version", "fromName", "imageIconUrl", "language_type", "sendStatus", "isRead"})
        EXPECT_TRUE(columns.contains(QLatin1String(c))) << c;
    EXPECT_TRUE(raw.columns(QStringLiteral("SessionList")).contains(QStringLiteral("fromId")));
    const auto old = s->queryDataFromDataBaseWithmsgId(QStringLiteral("old")).value(0);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->content, QStringLiteral("before"));
    // The old row has no value in the added column, which reads as null and not as the text
    // "(null)".
    EXPECT_TRUE(old->fromName.isNull());
    store()->upDataToDataBaseWithDic(incoming(QStringLiteral("new"), 10002, 10001));
    EXPECT_EQ(store()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).size(), 2);
    // A lookup on an added column does not match the old rows, which hold no value there.
    const auto texts = store()->queryDataFromDataBaseWithmessageType(2, QStringLiteral("10000010002"));
    // The old row has NULL as its type. In SQL a comparison with NULL is not true, so the lookup
    // finds just the new message.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first()->msgId, QStringLiteral("new"));
}

TEST_F(MessageStore, DeletedFileComesBackEmpty)
{
    store()->upDataToDataBaseWithDic(incoming(QStringLiteral("M1"), 10002, 10001));
    // On Unix-like systems an open file can be removed and stays readable through its open
    // connection. The store therefore has to notice the loss, or M1 would still be found.
    ASSERT_TRUE(QFile::remove(documentsFile(QStringLiteral("MessageData_10001.db"))));
    EXPECT_TRUE(store()->queryDataFromDataBaseWithmsgId(QStringLiteral("M1")).isEmpty());
    // Storing works at once, so the tables were created again in the new file.
    store()->upDataToDataBaseWithDic(incoming(QStringLiteral("M2"), 10002, 10001));
    EXPECT_EQ(store()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).size(), 1);
}

TEST_F(MessageStore, CorruptFileIsReportedWithoutACrash)
{
    // A file that is not a database is moved aside (StoreConnections); one that cannot be
    // opened at all still gives the documented defaults.
    makeUnopenable(documentsFile(QStringLiteral("MessageData_10001.db")));
    NotificationLog log({kRefresh});
    auto s = store();
    s->upDataToDataBaseWithDic(incoming(QStringLiteral("M1"), 10002, 10001));
    EXPECT_TRUE(s->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).isEmpty());
    EXPECT_TRUE(s->queryDataFromSessionAllList().isEmpty());
    EXPECT_EQ(s->updataNumberToDataBase(), 0);
    // False because the statement could not run; in a working file, deleting an unknown id gives
    // true.
    EXPECT_FALSE(s->deleteDataFromDataBaseWithmsgId(QStringLiteral("M1")));
    EXPECT_TRUE(s->querySessionDisturbFlagWithSessionId(QStringLiteral("x")));
    s->updataIDToDataBase(QStringLiteral("100000A"));
    // In a working file, opening a conversation posts even without a row. Here the write failed,
    // so nothing is posted, and lastError holds the reason.
    EXPECT_EQ(log.count(kRefresh), 0);
    EXPECT_FALSE(s->lastError().isEmpty());
}

TEST_F(MessageStore, FormattedTimestamp)
{
    const QString text = TOSQDBMessageDataModel::timestampSwitchTime(0, QStringLiteral("yyyy"));
    // The time is formatted in the local time zone, so the moment 0 still falls in 1969 west of
    // Greenwich.
    EXPECT_TRUE(text == QStringLiteral("1970") || text == QStringLiteral("1969"));
}

// Needs no signed-in user or file, hence a plain TEST without the fixture.
TEST(MessageModel, DefaultsAndTheSharedDownloadQueue)
{
    const TOMessageModel fresh;
    EXPECT_TRUE(fresh.isHide);
    EXPECT_FALSE(fresh.hideTime);
    EXPECT_FALSE(fresh.isTranslateContentShow);
    EXPECT_EQ(fresh.sendStatus, 0);
    EXPECT_TRUE(fresh.msgId.isNull());
    // Equal addresses show that the models share one queue, so the limit of three downloads at a
    // time applies to them together and not per message.
    EXPECT_EQ(&TOMessageModel::downloadQueue(), &TOMessageModel::downloadQueue());
    EXPECT_EQ(TOMessageModel::downloadQueue().maxConcurrentOperationCount(), 3);
}
