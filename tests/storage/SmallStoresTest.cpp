/*
 * Drives the older conversation, pinned chat, account and friend request stores through their
 * shared instances and checks what they keep, replace or drop. Where a store's own lookup would
 * hide something, a test opens the same database file with RawDatabase and reads the rows
 * directly. Friend requests are owned by whoever is signed in at the moment of the call, so those
 * tests switch users with signIn and signOut between steps. The row counts presume that a test
 * begins without rows left by another one, since the stores are shared instances backed by files.
 */
#include "contacts/TONewFriendListModel.h"
#include "net/TOAccountModel.h"
#include "storage/TOSQDBAccountDataModel.h"
#include "storage/TOSQDBAddFriendRequestDataModel.h"
#include "storage/TOSQDBStorageDataModel.h"
#include "storage/TOSQDBTopListDataModel.h"
#include "StorageTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace storagetest;

namespace {

// Watched by the friend request tests: a first request posts it once, while a repeated one and
// actions on unknown requests post nothing.
const QString kRefresh = QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST");

// Builds one pin row. The userId is fixed, so a later change to 99 can be told apart from rows
// that were left alone.
QVariantMap pin(const QString& destId, const QString& destType)
{
    return {{QStringLiteral("destId"), destId}, {QStringLiteral("destType"), destType},
            {QStringLiteral("userId"), QStringLiteral("10001")}};
}

}  // namespace

// ---- Older conversation store ----

TEST(OlderStore, LaunchDropsRowsWithoutHiddenMark)
{
    {
        // The inner scope closes this connection before the store opens the file. The table lacks
        // the hidden column on purpose, so set-up has to add it, and the row already there then
        // has no mark.
        RawDatabase raw(documentsFile(QStringLiteral("DataStored.db")));
        raw.exec(QStringLiteral("CREATE TABLE DataStored (destId TEXT,fromType TEXT,lastTime TEXT,name TEXT)"));
        raw.exec(QStringLiteral("INSERT INTO DataStored (destId, name) VALUES ('1', 'no mark')"));
    }
    // Only the side effect counts: no other store call comes before the checks, so getting the
    // instance must itself run the set-up that adds the column, drops the unmarked row and creates
    // chatDataBase.
    TOSQDBStorageDataModel::sharedInstance();
    RawDatabase raw(documentsFile(QStringLiteral("DataStored.db")));
    EXPECT_TRUE(raw.columns(QStringLiteral("DataStored")).contains(QStringLiteral("hidden")));
    EXPECT_TRUE(raw.rows(QStringLiteral("select * from DataStored")).isEmpty());
    EXPECT_TRUE(raw.tables().contains(QStringLiteral("chatDataBase")));

    // Row 2 carries a mark and row 3 has NULL in hidden, so the next clean-up must keep the first
    // and drop the second.
    raw.exec(QStringLiteral("INSERT INTO DataStored (destId, hidden) VALUES ('2', '1')"));
    raw.exec(QStringLiteral("INSERT INTO DataStored (destId) VALUES ('3')"));
    // The clean-up runs when set-up runs again (a new home here stands for the next launch).
    auto& store = TOSQDBStorageDataModel::sharedInstance();
    // This run meets a table that already has the hidden column and a chatDataBase that already
    // exists. It has to accept both and still do the clean-up.
    store.initDataBase();
    const auto rows = raw.rows(QStringLiteral("select destId from DataStored"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(0).toString(), QStringLiteral("2"));
}

// Covers three things on one conversation: the version bound of a read mark, a stored conversation
// version that only moves up in these steps, and a content change addressed by message id.
TEST(OlderStore, ReadMarksAndVersions)
{
    signIn(QStringLiteral("10001"));
    auto& store = TOSQDBStorageDataModel::sharedInstance();
    // The first element names std::pair so that the list's type can be deduced; the braced ones
    // after it convert to that type.
    for (const auto& [msgId, version] : {std::pair{"a", "5"}, {"b", "-1"}, {"c", "6"}}) {
        store.upDataToDataBaseWithType(QStringLiteral("1"),
                                       {{QStringLiteral("msgId"), QLatin1String(msgId)},
                                        {QStringLiteral("fromId"), 10001}, {QStringLiteral("destId"), 10002},
                                        {QStringLiteral("version"), QLatin1String(version)},
                                        {QStringLiteral("sendTime"), 1}},
                                       {}, false);
    }
    // The bound is inclusive and compares with each message's version: with 5, message a (5) and
    // message b (-1) become read, while c (6) stays unread.
    store.updateMessageReaddestId(QStringLiteral("10002"), QStringLiteral("5"));
    RawDatabase raw(documentsFile(QStringLiteral("DataStored.db")));
    // All three messages share one sendTime, so sorting by msgId is what makes rows 0, 1 and 2
    // stand for a, b and c.
    const auto rows = raw.rows(QStringLiteral("select msgId, read from chatDataBase order by msgId"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value(1).toString(), QStringLiteral("YES"));
    EXPECT_EQ(rows[1].value(1).toString(), QStringLiteral("YES"));
    EXPECT_EQ(rows[2].value(1).toString(), QStringLiteral("NO"));

    // With type 3 the data travels in the third argument and the message argument stays empty. It
    // records version 4 for the conversation, the starting point for the next two calls.
    store.upDataToDataBaseWithType(QStringLiteral("3"), {},
                                   {{QStringLiteral("destId"), QStringLiteral("10002")},
                                    {QStringLiteral("version"), 4}},
                                   false);
    // Despite its name this call writes, and only upwards: 3 is below the stored 4 and leaves it,
    // then 9 is above it and replaces it.
    store.queryFromDataBaseToversion(QStringLiteral("10002"), QStringLiteral("3"));
    EXPECT_EQ(store.queryversionFromDataBase(QStringLiteral("10002"), {}), 4);
    store.queryFromDataBaseToversion(QStringLiteral("10002"), QStringLiteral("9"));
    EXPECT_EQ(store.queryversionFromDataBase(QStringLiteral("10002"), {}), 9);

    // The raw connection was opened before this write, and can see the new content only if the
    // store has committed it by the time the call returns.
    store.updataContentToDataBase(QStringLiteral("10002"), QStringLiteral("uploaded"), QStringLiteral("a"));
    EXPECT_EQ(raw.rows(QStringLiteral("select content from chatDataBase where msgId='a'")).value(0).value(0).toString(),
              QStringLiteral("uploaded"));
    // The count is still three: neither the version record of type 3 nor the content change added
    // a message to the type 1 list.
    EXPECT_EQ(store.queryDataFromeDataBaseWithDicType(QStringLiteral("1"), {}, 0, QStringLiteral("10001")).size(), 3);
}

// ---- Pinned chats ----

TEST(PinnedStore, PinsArePairsAndUnique)
{
    auto& pins = TOSQDBTopListDataModel::sharedInstance();
    pins.insertDataToTopListDataBaseWithDic(pin(QStringLiteral("12"), QStringLiteral("1")));
    // Repeating the same destId and destType must not add a row, while the next line changes only
    // destType and so makes a second pin. A destId alone therefore doesn't identify a pin.
    pins.insertDataToTopListDataBaseWithDic(pin(QStringLiteral("12"), QStringLiteral("1")));
    pins.insertDataToTopListDataBaseWithDic(pin(QStringLiteral("12"), QStringLiteral("2")));
    EXPECT_EQ(pins.queryDataFromTopListDataBaseWithDestId(QStringLiteral("12"), QStringLiteral("1")).size(), 1);
    EXPECT_EQ(pins.queryTopFlagWithDestId(QStringLiteral("12"), QStringLiteral("2")), QStringLiteral("1"));
    // The id is compared as text without trimming: with a leading space it is another id, so the
    // flag is 0 although 12 is pinned.
    EXPECT_EQ(pins.queryTopFlagWithDestId(QStringLiteral(" 12"), QStringLiteral("1")), QStringLiteral("0"));

    // Deletion needs both halves of the pair: (12, 1) goes and (12, 2) keeps its flag.
    EXPECT_TRUE(pins.deleteDataFromTopListDataBaseWithDestId(QStringLiteral("12"), QStringLiteral("1")));
    EXPECT_EQ(pins.queryTopFlagWithDestId(QStringLiteral("12"), QStringLiteral("1")), QStringLiteral("0"));
    EXPECT_EQ(pins.queryTopFlagWithDestId(QStringLiteral("12"), QStringLiteral("2")), QStringLiteral("1"));

    // The update changes only the named pin.
    pins.insertDataToTopListDataBaseWithDic(pin(QStringLiteral("13"), QStringLiteral("1")));
    pins.updateDataToTopListDataBaseWithDic({{QStringLiteral("destId"), QStringLiteral("13")},
                                             {QStringLiteral("destType"), QStringLiteral("1")},
                                             {QStringLiteral("userId"), QStringLiteral("99")}});
    // value(0) gives an empty map when nothing matched, so a missing row shows up as a failed
    // comparison rather than an out-of-range access.
    EXPECT_EQ(pins.queryDataFromTopListDataBaseWithDestId(QStringLiteral("13"), QStringLiteral("1")).value(0).value(QStringLiteral("userId")),
              QStringLiteral("99"));
    EXPECT_EQ(pins.queryDataFromTopListDataBaseWithDestId(QStringLiteral("12"), QStringLiteral("2")).value(0).value(QStringLiteral("userId")),
              QStringLiteral("10001"));
}

TEST(PinnedStore, DeletedFileComesBackEmpty)
{
    TOSQDBTopListDataModel::sharedInstance().insertDataToTopListDataBaseWithDic(pin(QStringLiteral("1"), QStringLiteral("1")));
    // Asserted rather than expected, because with the file still in place the old pin would be
    // found and the next check would say nothing about recovery.
    ASSERT_TRUE(QFile::remove(documentsFile(QStringLiteral("TopListData.db"))));
    // The instance has already been used with the old file. It must notice that the file is gone
    // and work on a new one, where the pin no longer exists, hence 0 instead of an error.
    EXPECT_EQ(TOSQDBTopListDataModel::sharedInstance().queryTopFlagWithDestId(QStringLiteral("1"), QStringLiteral("1")),
              QStringLiteral("0"));
    EXPECT_TRUE(QFileInfo::exists(documentsFile(QStringLiteral("TopListData.db"))));
}

// ---- Accounts ----

TEST(AccountStore, SecondLoginUpdatesProfileAndKeepsCredentials)
{
    // Needed for the head picture and isAuth updates further down, which take no user id.
    signIn(QStringLiteral("10001"));
    auto& accounts = TOSQDBAccountDataModel::sharedInstance();
    TOAccountModel me;
    me.uid = QStringLiteral("10001");
    me.account = QStringLiteral("13800000001");
    me.password = QStringLiteral("first");
    me.name = QStringLiteral("Anna");
    me.payInfo = QStringLiteral("1");
    // The first save inserts the row, and its account and password are the values that later saves
    // must not replace.
    accounts.upDataToDataBaseWithAccountModel(me);
    me.account = QStringLiteral("other");
    me.password = QStringLiteral("second");
    me.name = QStringLiteral("Anna C");
    // Same uid, so this updates the existing row: the name is taken over, but the changed account
    // and password are ignored.
    accounts.upDataToDataBaseWithAccountModel(me);

    // The account argument is null here, so the row is found by its uid alone.
    const auto rows = accounts.queryDataFromDataBaseWithAccountUid(QString(), QStringLiteral("10001"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().account, QStringLiteral("13800000001"));
    EXPECT_EQ(rows.first().password, QStringLiteral("first"));
    EXPECT_EQ(rows.first().name, QStringLiteral("Anna C"));
    EXPECT_TRUE(rows.first().payInfo.isNull());  // not read back

    // Neither update names a user. Here the signed-in user and the only stored row are both 10001,
    // so the lookup below can check them by that uid.
    accounts.updataUserHeadUrl(QStringLiteral("http://a/h.png"));
    accounts.updataisAuth(QStringLiteral("1"));
    const auto updated = accounts.queryDataFromDataBaseWithAccountUid(QString(), QStringLiteral("10001")).value(0);
    EXPECT_EQ(updated.headUrl, QStringLiteral("http://a/h.png"));
    EXPECT_EQ(updated.isAuth, QStringLiteral("1"));

    // A dictionary update names only some columns: the rest stay.
    accounts.upDataToDataBaseWithDic({{QStringLiteral("id"), QStringLiteral("10001")},
                                      {QStringLiteral("sign"), QStringLiteral("hello")}});
    const auto afterDic = accounts.queryDataFromDataBaseWithAccountUid(QString(), QStringLiteral("10001")).value(0);
    EXPECT_EQ(afterDic.sign, QStringLiteral("hello"));
    EXPECT_EQ(afterDic.name, QStringLiteral("Anna C"));
    EXPECT_EQ(afterDic.isAuth, QStringLiteral("1"));

    // With the row gone, saving the same model is an insert again and its account is stored as
    // given. This shows that the earlier account was kept by the update path and not by the model.
    EXPECT_TRUE(accounts.deleteDataFromDataBaseWithUid(QStringLiteral("10001")));
    accounts.upDataToDataBaseWithAccountModel(me);
    EXPECT_EQ(accounts.queryDataFromDataBaseWithAccountUid(QString(), QStringLiteral("10001")).value(0).account,
              QStringLiteral("other"));
}

TEST(AccountStore, ModelUpdateWritesTheWalletFieldsAndADictionaryKeepsThem)
{
    auto& accounts = TOSQDBAccountDataModel::sharedInstance();
    TOAccountModel me;
    me.uid = QStringLiteral("10001");
    me.account = QStringLiteral("13800000001");
    // The row is first created without wallet fields, so the second save has to bring them in
    // through an update and not through an insert.
    accounts.upDataToDataBaseWithAccountModel(me);
    me.payInfo = QStringLiteral("1");
    me.idNo = QStringLiteral("110101199001011234");
    me.isAuth = QStringLiteral("1");
    me.realName = QStringLiteral("张三");
    accounts.upDataToDataBaseWithAccountModel(me);
    const QString wallet = QStringLiteral("select payInfo, idNo, isAuth, realName from AccountData where uid='10001'");
    // The values must stand in the order of the columns in the select above, because the whole row
    // is compared as one list.
    const QVariantList expected{QStringLiteral("1"), QStringLiteral("110101199001011234"), QStringLiteral("1"),
                                QStringLiteral("张三")};
    // The table is read directly because the store's lookup leaves payInfo out of the models it
    // returns.
    RawDatabase raw(documentsFile(QStringLiteral("AccountData.db")));
    EXPECT_EQ(raw.rows(wallet).value(0), expected);

    // Mixes wallet keys with an ordinary one. The store must ignore payInfo and realName yet still
    // apply nickName, so the whole dictionary is neither rejected nor applied blindly.
    accounts.upDataToDataBaseWithDic({{QStringLiteral("id"), QStringLiteral("10001")},
                                      {QStringLiteral("payInfo"), QStringLiteral("0")},
                                      {QStringLiteral("realName"), QStringLiteral("x")},
                                      {QStringLiteral("nickName"), QStringLiteral("Zhang")}});
    EXPECT_EQ(raw.rows(wallet).value(0), expected);
    EXPECT_EQ(accounts.queryDataFromDataBaseWithAccountUid(QString(), QStringLiteral("10001")).value(0).nickName,
              QStringLiteral("Zhang"));
}

TEST(AccountStore, EmptyAccountArgumentMatchesRowsWithEmptyAccount)
{
    auto& accounts = TOSQDBAccountDataModel::sharedInstance();
    accounts.upDataToDataBaseWithDic({{QStringLiteral("id"), QStringLiteral("1")}, {QStringLiteral("account"), QString("")}});
    accounts.upDataToDataBaseWithDic({{QStringLiteral("id"), QStringLiteral("2")}, {QStringLiteral("account"), QStringLiteral("x")}});
    // Account and uid are alternatives in this lookup, not joint conditions: asking for uid 2 also
    // returns the row of uid 1, which matches through its account.
    EXPECT_EQ(accounts.queryDataFromDataBaseWithAccountUid(QStringLiteral(""), QStringLiteral("2")).size(), 2);
}

// ---- Friend requests ----

namespace {

// Builds a server message whose content is JSON text inside a string, as the parser expects. Name
// and time are put in unescaped, so they must not hold quotes or backslashes. The ids are
// QVariant, so tests can pass plain numbers.
QVariantMap requestMessage(int type, const QVariant& fromId, const QVariant& destId, const QString& name,
                           const QString& time)
{
    return {{QStringLiteral("messageType"), type},
            {QStringLiteral("fromId"), fromId},
            {QStringLiteral("destId"), destId},
            {QStringLiteral("content"),
             QStringLiteral("{\"headUrl\":\"h\",\"name\":\"%1\",\"sendTime\":\"%2\"}").arg(name, time)}};
}

}  // namespace

TEST(FriendRequestStore, RequestsBelongToTheUserWhoReceivedThem)
{
    signIn(QStringLiteral("10001"));
    // Must exist before the first save, since it counts only posts made during its lifetime.
    NotificationLog log({kRefresh});
    TONewFriendListModel::saveNewAddFriendMessage(requestMessage(11, 10002, 10001, QStringLiteral("Li"), QStringLiteral("1")));
    EXPECT_EQ(log.count(kRefresh), 1);
    auto& requests = TOSQDBAddFriendRequestDataModel::sharedInstance();
    // Gives the request a status first, so that the repeat below has something to reset.
    requests.updataAddFriendRequestStatusWithRequestId(QStringLiteral("10002"), QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_EQ(requests.queryAllAddFriendRequestListWithcategory(QStringLiteral("1")).value(0)->audit_status,
              QStringLiteral("1"));

    // The same person again: one row, pending again, newer time, nothing posted.
    TONewFriendListModel::saveNewAddFriendMessage(requestMessage(11, 10002, 10001, QStringLiteral("Li 2"), QStringLiteral("2")));
    EXPECT_EQ(log.count(kRefresh), 1);
    auto list = requests.queryAllAddFriendRequestListWithcategory(QStringLiteral("1"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list.first()->audit_status.isNull());
    EXPECT_EQ(list.first()->request_time, QStringLiteral("2"));
    EXPECT_EQ(list.first()->request_user_name, QStringLiteral("Li 2"));

    // A group notice whose group id equals that user id clashes on the key and is not stored.
    TONewFriendListModel::saveNewAddFriendMessage(requestMessage(13, 10005, 10002, QStringLiteral("G"), QStringLiteral("3")));
    EXPECT_TRUE(requests.queryAllAddFriendRequestListWithcategory(QStringLiteral("2")).isEmpty());
    TONewFriendListModel::saveNewAddFriendMessage(requestMessage(13, 10005, 20001, QStringLiteral("G"), QStringLiteral("3")));
    EXPECT_EQ(requests.queryAllAddFriendRequestListWithcategory(QStringLiteral("2")).value(0)->request_id,
              QStringLiteral("20001"));

    // After the switch, the rows of 10001 must be out of sight although they are still in the same
    // table.
    signIn(QStringLiteral("10003"));
    EXPECT_TRUE(requests.queryAllAddFriendRequestList().isEmpty());
    TONewFriendListModel::saveNewAddFriendMessage(requestMessage(11, 10004, 10003, QStringLiteral("Z"), QStringLiteral("4")));
    // The second argument is not used: the signed-in user's row goes.
    requests.deleteAddFriendRequestStatusWithRequestId(QStringLiteral("10004"), QStringLiteral("10001"), QStringLiteral("1"));
    EXPECT_TRUE(requests.queryAllAddFriendRequestList().isEmpty());

    // Back with the first user, the person 10002 and the group 20001 are both still there, so the
    // deletion above did not reach this user's rows.
    signIn(QStringLiteral("10001"));
    EXPECT_EQ(requests.queryAllAddFriendRequestList().size(), 2);
}

// With nobody signed in the receiver is no one: the row holds no user id, and no lookup finds it,
// then or after a sign-in.
TEST(FriendRequestStore, ARequestStoredWhileNobodyIsSignedInBelongsToNoOne)
{
    signOut();
    // The message names 10001 as its receiver, but the row's owner is taken from the sign-in state
    // and not from destId.
    TONewFriendListModel::saveNewAddFriendMessage(requestMessage(11, 10002, 10001, QStringLiteral("Li"), QStringLiteral("1")));
    auto& requests = TOSQDBAddFriendRequestDataModel::sharedInstance();
    EXPECT_TRUE(requests.queryAllAddFriendRequestList().isEmpty());
    // The store's lookups cannot find a row without an owner, so only a direct read can show that
    // it was written at all.
    RawDatabase raw(documentsFile(QStringLiteral("AddFriendData.db")));
    const auto rows = raw.rows(QStringLiteral("select uid, addFriend_id from AddFriendData"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first().at(0).isNull()) << rows.first().at(0).toString().toStdString();
    // The missing user appears as the text (null) within the key, while the uid column itself
    // holds a real SQL NULL.
    EXPECT_EQ(rows.first().at(1).toString(), QStringLiteral("(null)_10002"));
    signIn(QStringLiteral("10001"));
    EXPECT_TRUE(requests.queryAllAddFriendRequestList().isEmpty());
}

TEST(FriendRequestStore, ListComesOldestFirstAndUnstoredAnswersChangeNothing)
{
    signIn(QStringLiteral("10001"));
    // Ids whose keys sort otherwise ("10001_10" < "10001_2" < "10001_9"): the list keeps arrival order.
    for (const int from : {9, 10, 2})
        TONewFriendListModel::saveNewAddFriendMessage(
            requestMessage(11, from, 10001, QStringLiteral("n%1").arg(from), QString::number(from)));
    auto& requests = TOSQDBAddFriendRequestDataModel::sharedInstance();
    QStringList order;
    for (const auto& r : requests.queryAllAddFriendRequestListWithcategory(QStringLiteral("1")))
        order.append(r->request_id);
    EXPECT_EQ(order, (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("2")}));

    // Agreeing to or deleting a request that is not stored changes nothing.
    NotificationLog log({kRefresh});
    requests.updataAddFriendRequestStatusWithRequestId(QStringLiteral("77"), QStringLiteral("1"), QStringLiteral("1"));
    requests.deleteAddFriendRequestStatusWithRequestId(QStringLiteral("77"), QStringLiteral("10001"), QStringLiteral("1"));
    EXPECT_EQ(log.count(kRefresh), 0);
    // An update that inserted a missing row would make four, and one that ignored the id would set
    // a status on the stored ones. Both are ruled out here.
    const auto after = requests.queryAllAddFriendRequestListWithcategory(QStringLiteral("1"));
    ASSERT_EQ(after.size(), 3);
    for (const auto& r : after)
        EXPECT_TRUE(r->audit_status.isNull()) << qPrintable(r->request_id);
}

TEST(FriendRequestStore, RecordFromTheGenericMapping)
{
    // The key id feeds applyId, and a key spelled applyId is ignored: the result is 41, not x.
    // Numbers become text, and a field whose key is absent, like category, stays null.
    const auto r = TONewFriendListModel::objectWithKeyValues(
        {{QStringLiteral("id"), 41}, {QStringLiteral("request_id"), 7}, {QStringLiteral("request_comment"), QStringLiteral("你好")},
         {QStringLiteral("audit_status"), QStringLiteral("1")}, {QStringLiteral("applyId"), QStringLiteral("x")}});
    EXPECT_EQ(r->applyId, QStringLiteral("41"));
    EXPECT_EQ(r->request_id, QStringLiteral("7"));
    EXPECT_EQ(r->request_comment, QStringLiteral("你好"));
    EXPECT_EQ(r->audit_status, QStringLiteral("1"));
    EXPECT_TRUE(r->category.isNull());
}

TEST(FriendRequestStore, RecordFromMessage)
{
    // One message type with the values expected from it. A null category means that the type
    // belongs to no category.
    struct Case {
        int type;
        const char* category;
        const char* requestId;
    };
    // All messages have sender 7 and destination 9. Types 11 and 12 are category 1 and take the
    // sender's id, types 13 and 8 are category 2 and take the destination's, and type 15 gets no
    // category but still the sender's id.
    for (const Case& c : {Case{11, "1", "7"}, Case{12, "1", "7"}, Case{13, "2", "9"}, Case{8, "2", "9"},
                          Case{15, nullptr, "7"}}) {
        const auto r = TONewFriendListModel::initWithNewAddFriendMessage(
            requestMessage(c.type, 7, 9, QStringLiteral("n"), QStringLiteral("t")));
        EXPECT_EQ(r->category, c.category ? QString::fromLatin1(c.category) : QString()) << c.type;
        EXPECT_EQ(r->request_id, QLatin1String(c.requestId)) << c.type;
        EXPECT_EQ(r->messageType, QString::number(c.type));
        EXPECT_TRUE(r->audit_status.isNull());
    }
    // Unreadable content costs only the fields that come from it: the name stays null, while the
    // category still follows from messageType.
    const auto broken = TONewFriendListModel::initWithNewAddFriendMessage(
        {{QStringLiteral("messageType"), 11}, {QStringLiteral("fromId"), 7}, {QStringLiteral("content"), QStringLiteral("{nope")}});
    EXPECT_TRUE(broken->request_user_name.isNull());
    EXPECT_EQ(broken->category, QStringLiteral("1"));
}
