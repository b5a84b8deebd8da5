/*
 * Exercises the group store through its shared instance and checks the results both through its
 * own queries and by reading GroupData.db directly. Group rows live in the table GroupData, while
 * the members of a group get a table of their own, named GroupMemberData_ plus the group id, which
 * initGroupMemberTabel has to create before a member can be stored. The tests reuse the same few
 * group ids, so each counts on starting from empty files. Some go through the message or contacts
 * store as well, because a group switch is copied to the conversation row and new members are
 * looked up among the friends.
 */
#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOMessageListModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace storagetest;

namespace {

// Returns a reference so that the tests work on the one shared store; a plain auto would ask for a
// copy of it.
auto& groups()
{
    return TOSQDBGroupDataModel::sharedInstance();
}

// Fields not set here, such as city, stay null, and the test of missing values relies on that. The
// head url ends in the id, so two members can be told apart by it.
std::shared_ptr<TOContactsModel> member(const QString& id, const QString& name, const QString& markName = {})
{
    auto m = std::make_shared<TOContactsModel>();
    m->contactId = id;
    m->nickName = name;
    m->markName = markName;
    m->headUrl = QStringLiteral("http://h/") + id;
    return m;
}

// The name may be null, which the sorting test uses for a group without a name.
std::shared_ptr<TOGroupModel> group(const QString& id, const QString& name)
{
    auto g = std::make_shared<TOGroupModel>();
    g->groupId = id;
    g->name = name;
    g->createrId = QStringLiteral("10001");
    g->receiveTip = QStringLiteral("0");  // an insert always notifies
    return g;
}

// Keeps the order of the query, so comparing the result with a list checks order and content at
// once.
QStringList memberIds(const TOSQDBGroupDataModel::Members& list)
{
    QStringList result;
    for (const auto& m : list)
        result.append(m->contactId);
    return result;
}

}  // namespace

TEST(GroupStore, GroupRowsAndSwitches)
{
    signIn(QStringLiteral("10001"));
    auto g = group(QStringLiteral("20001"), QStringLiteral("爬山"));
    groups().upDataToDataBaseWithGroupModel(*g);
    // The insert changes the model it is given: g went in with receiveTip "0" and comes out with
    // "1".
    EXPECT_EQ(g->receiveTip, QStringLiteral("1"));
    EXPECT_TRUE(groups().queryGroupReceiveTipWithGroupId(QStringLiteral("20001")));
    EXPECT_TRUE(groups().queryGroupReceiveTipWithGroupId(QStringLiteral("29999")));
    EXPECT_TRUE(groups().queryGrouphifiVoiceWithGroupId(QStringLiteral("29999")));
    // A stored group whose hifi switch was not set reads false, yet an unknown id reads true just
    // above. The default for a missing row therefore differs from the one for a missing value.
    EXPECT_FALSE(groups().queryGrouphifiVoiceWithGroupId(QStringLiteral("20001")));
    groups().updateHHifiWithGroupId(QStringLiteral("20001"), QStringLiteral("1"));
    EXPECT_TRUE(groups().queryGrouphifiVoiceWithGroupId(QStringLiteral("20001")));

    // The conversation row must exist before the switch changes, because the change is expected to
    // reach its disturbFlag. Its id is "200000" followed by the group id, so group 20001 gives
    // 20000020001.
    TOMessageListModel row;
    row.sessionId = QStringLiteral("20000020001");
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(row);
    groups().updateIgonreWithGroupId(QStringLiteral("20001"), QStringLiteral("0"));
    EXPECT_FALSE(groups().queryGroupReceiveTipWithGroupId(QStringLiteral("20001")));
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("20000020001")).value(0)->disturbFlag,
              QStringLiteral("0"));

    // Renaming must leave the switch alone: receiveTip was set to "0" just before and is still "0"
    // below.
    groups().updateGroupNameWithGroupId(QStringLiteral("20001"), QStringLiteral("Hiking"));
    const auto stored = groups().queryDataFromDataBaseWithGroupId(QStringLiteral("20001")).value(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("Hiking"));
    EXPECT_EQ(stored->receiveTip, QStringLiteral("0"));

    // A partial dictionary update leaves the rest.
    groups().upDataToDataBaseWithDic({{QStringLiteral("id"), 20001}, {QStringLiteral("headUrl"), QStringLiteral("h")}});
    // The dictionary gave the id as a number, and it still has to find the row stored under the
    // text "20001".
    EXPECT_EQ(groups().queryDataFromDataBaseWithGroupId(QStringLiteral("20001")).value(0)->name, QStringLiteral("Hiking"));

    groups().upDataToDataBaseWithGroupModel(*group(QStringLiteral("20002"), QStringLiteral("工作")));
    groups().upDataToDataBaseWithGroupModel(*group(QStringLiteral("20003"), QString()));
    // The section key comes from the name: "Hiking" goes to H, "工作" to G by its pinyin gongzuo,
    // and the group with a null name to "#". The "#" sorts before the letters.
    const auto sections = TOSQDBGroupDataModel::sortingWithArray(groups().queryDataFromDataBase());
    EXPECT_EQ(sections.keys(), (QStringList{QStringLiteral("#"), QStringLiteral("G"), QStringLiteral("H")}));
}

TEST(GroupStore, MemberTablesStoreMissingValuesAsNullText)
{
    const QString gid = QStringLiteral("20001");
    EXPECT_FALSE(groups().isExistWithTableName(QStringLiteral("GroupMemberData_20001")));
    EXPECT_TRUE(groups().queryDataFromGroupMemberDataBaseWithGroupId(gid).isEmpty());
    // No table yet: storing a member stores nothing.
    groups().upDataToGroupMemberDataBaseWithContactModel(*member(QStringLiteral("1"), QStringLiteral("a")), gid);
    // Creating the table does not bring back the member stored above; the table starts empty.
    groups().initGroupMemberTabel(gid);
    EXPECT_TRUE(groups().isExistWithTableName(QStringLiteral("GroupMemberData_20001")));
    EXPECT_TRUE(groups().queryDataFromGroupMemberDataBaseWithGroupId(gid).isEmpty());

    groups().upDataToGroupMemberDataBaseWithContactModel(*member(QStringLiteral("10002"), QStringLiteral("Li")), gid);
    groups().upDataToGroupMemberDataBaseWithContactModel(*member(QStringLiteral("10003"), QStringLiteral("O'Neil"), QStringLiteral("it's me")), gid);
    // value(0) gives a null pointer when the list is empty, so the ASSERT below stops the test
    // before li is used.
    const auto li = groups().queryDataFromGroupMemberDataBaseWithGroupIdUid(gid, QStringLiteral("10002")).value(0);
    ASSERT_TRUE(li);
    EXPECT_EQ(li->city, QStringLiteral(""));
    EXPECT_EQ(li->markName, QStringLiteral(""));
    // The model shows an empty city while the column holds the text "(null)". Only a separate
    // connection can show this, since the store turns the text into an empty string when reading.
    RawDatabase raw(documentsFile(QStringLiteral("GroupData.db")));
    EXPECT_EQ(raw.rows(QStringLiteral("select city from GroupMemberData_20001 where id='10002'")).value(0).value(0).toString(),
              QStringLiteral("(null)"));

    // Quotes in a nickname or mark name have to come back unchanged, both after the insert and
    // after the update that follows.
    const auto oneil = groups().queryDataFromGroupMemberDataBaseWithGroupIdUid(gid, QStringLiteral("10003")).value(0);
    EXPECT_EQ(oneil->nickName, QStringLiteral("O'Neil"));
    EXPECT_EQ(oneil->markName, QStringLiteral("it's me"));
    groups().updateGroupMemberMarkNameDataWithName(QStringLiteral("new 'nick'"), gid, QStringLiteral("10003"));
    EXPECT_EQ(groups().queryDataFromGroupMemberDataBaseWithGroupIdUid(gid, QStringLiteral("10003")).value(0)->markName,
              QStringLiteral("new 'nick'"));
    // The update is limited to one member: the mark name of 10002 is still empty after that of
    // 10003 changed.
    EXPECT_EQ(groups().queryDataFromGroupMemberDataBaseWithGroupIdUid(gid, QStringLiteral("10002")).value(0)->markName,
              QStringLiteral(""));

    // The nickname notice.
    groups().upDateGroupMemberDataWithGroupNameChangeDic({{QStringLiteral("destId"), 20001}, {QStringLiteral("fromId"), 10002},
                                                          {QStringLiteral("content"), QStringLiteral("博文")}});
    // The notice names the group in destId, the member in fromId and the new mark name in content.
    // Its ids are numbers here and still match the text ids in the table.
    EXPECT_EQ(groups().queryDataFromGroupMemberDataBaseWithGroupIdUid(gid, QStringLiteral("10002")).value(0)->markName,
              QStringLiteral("博文"));

    groups().deleteMemberDataFromGroupMemberDataBaseWithGroupId(gid, QStringLiteral("10002"));
    EXPECT_EQ(memberIds(groups().queryDataFromGroupMemberDataBaseWithGroupId(gid)), QStringList{QStringLiteral("10003")});

    // Quitting a group deletes its row and empties (keeps) its member table; YES also without a row.
    EXPECT_TRUE(groups().deleteDataFromDataBaseWithGroupId(gid));
    // Storing a member needs an existing table, so keeping the emptied one lets members be stored
    // again without another init call.
    EXPECT_TRUE(groups().isExistWithTableName(QStringLiteral("GroupMemberData_20001")));
    EXPECT_TRUE(groups().queryDataFromGroupMemberDataBaseWithGroupId(gid).isEmpty());
}

// A table name cannot be bound as a statement parameter, so the group id ends up in the SQL text
// itself. That is why the id is checked, and why each method taking one has to refuse anything but
// digits.
TEST(GroupStore, TableNamesFromOutsideIdsMustBeDigits)
{
    // This table and its one member are the witnesses: they must look the same after the loop.
    groups().initGroupMemberTabel(QStringLiteral("20001"));
    groups().upDataToGroupMemberDataBaseWithContactModel(*member(QStringLiteral("10002"), QStringLiteral("Li")),
                                                         QStringLiteral("20001"));
    // Quotes are not the sole concern. An empty id, a trailing space and full-width digits have to
    // fail too; QChar::isDigit accepts full-width digits, so a check built on it would let the
    // last entry pass.
    const QString attacks[] = {
        QStringLiteral("1'; DROP TABLE GroupData; --"),
        QStringLiteral("1' OR '1'='1"),
        QStringLiteral("20001' UNION SELECT * FROM ContactData --"),
        QStringLiteral("../x"),
        QStringLiteral(""),
        QStringLiteral("20001 "),
        QStringLiteral("２０００１"),  // full-width digits
    };
    for (const QString& id : attacks) {
        // An empty table name is the sign of refusal, and the calls below must then do nothing.
        EXPECT_TRUE(TOSQDBGroupDataModel::memberTableName(id).isEmpty()) << qPrintable(id);
        groups().initGroupMemberTabel(id);
        groups().upDataToGroupMemberDataBaseWithContactModel(*member(QStringLiteral("9"), QStringLiteral("x")), id);
        groups().deleteGroupMemberDataBaseWithGroupId(id);
        groups().deleteMemberDataFromGroupMemberDataBaseWithGroupId(id, QStringLiteral("10002"));
        EXPECT_TRUE(groups().queryDataFromGroupMemberDataBaseWithGroupId(id).isEmpty());
        // The result is empty for a refused id, so a caller has to test it before dereferencing
        // it.
        EXPECT_FALSE(TOSQDBGroupDataModel::memberInsertStatement(*member(QStringLiteral("9"), QStringLiteral("x")), id));
    }
    RawDatabase raw(documentsFile(QStringLiteral("GroupData.db")));
    // Comparing the whole list of tables shows both that nothing was dropped and that no odd table
    // was created.
    EXPECT_EQ(raw.tables(), (QStringList{QStringLiteral("GroupData"), QStringLiteral("GroupMemberData_20001")}));
    EXPECT_EQ(memberIds(groups().queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("20001"))),
              QStringList{QStringLiteral("10002")});
}

TEST(GroupStore, StatementListRunsInOneTransaction)
{
    groups().initGroupMemberTabel(QStringLiteral("20001"));
    QList<TOSQLStatement> list;
    list.append(*TOSQDBGroupDataModel::memberInsertStatement(*member(QStringLiteral("1"), QStringLiteral("a")), QStringLiteral("20001")));
    // This fails because the table does not exist. The member after it must still be stored, so a
    // failing statement is skipped and does not roll back the rest of the transaction.
    list.append({QStringLiteral("INSERT INTO nowhere VALUES (?)"), {1}});
    list.append(*TOSQDBGroupDataModel::memberInsertStatement(*member(QStringLiteral("3"), QStringLiteral("c'; --")), QStringLiteral("20001")));
    list.append(*TOSQDBGroupDataModel::memberInsertStatement(*member(QStringLiteral("1"), QStringLiteral("dup")), QStringLiteral("20001")));
    groups().insertDataWithStrArray(list);
    const auto stored = groups().queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("20001"));
    // Four statements leave two members: "1" and "3" are stored, the unknown table fails, and the
    // second row for "1" adds no member.
    EXPECT_EQ(memberIds(stored), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(stored.value(1)->nickName, QStringLiteral("c'; --"));
    // An empty list is allowed and changes nothing.
    groups().insertDataWithStrArray({});
    EXPECT_EQ(groups().queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("20001")).size(), 2);
}

TEST(GroupStore, MemberSummaryCountsAllAndReadsTheFirstInTableOrder)
{
    const QString gid = QStringLiteral("20001");
    // No table, and digits only.
    EXPECT_EQ(groups().queryGroupMemberSummaryWithGroupId(gid, 4).count, 0);
    EXPECT_EQ(groups().queryGroupMemberSummaryWithGroupId(QStringLiteral("1' OR '1'='1"), 4).count, 0);
    groups().initGroupMemberTabel(gid);
    struct Case {
        int stored;
        int first;
    };
    int stored = 0;
    // The inner loop only adds members, so the stored numbers must not decrease from case to case.
    // The table grows to 0, 2, 4 and 9 rows and stays at 9 for the last two cases.
    for (const Case& c : {Case{0, 4}, Case{2, 4}, Case{4, 4}, Case{9, 4}, Case{9, 0}, Case{9, -1}}) {
        for (; stored < c.stored; ++stored)
            groups().upDataToGroupMemberDataBaseWithContactModel(
                *member(QString::number(30 - stored), QStringLiteral("m%1").arg(stored)), gid);
        const auto summary = groups().queryGroupMemberSummaryWithGroupId(gid, c.first);
        const auto all = groups().queryDataFromGroupMemberDataBaseWithGroupId(gid);
        EXPECT_EQ(summary.count, all.size()) << c.stored;
        // The limit is clamped because mid with a length of -1 returns everything up to the end,
        // while the summary must give no members for -1. The ids run down from 30, so storing
        // order and id order differ and a mismatch between the two queries would show.
        EXPECT_EQ(memberIds(summary.first), memberIds(all.mid(0, std::max(0, c.first)))) << c.stored << " " << c.first;
        // Calling first() on an empty list is not allowed, and the list is empty for no members
        // and for limits of 0 or -1.
        if (!summary.first.isEmpty()) {
            EXPECT_EQ(summary.first.first()->headUrl, all.first()->headUrl);
        }
    }
}

TEST(GroupStore, OlderMemberTableGainsMissingColumns)
{
    {
        RawDatabase raw(documentsFile(QStringLiteral("GroupData.db")));
        raw.exec(QStringLiteral("CREATE TABLE 'GroupMemberData_7' (id TEXT PRIMARY KEY, name TEXT)"));
        raw.exec(QStringLiteral("INSERT INTO 'GroupMemberData_7' VALUES ('1', 'old')"));
    }
    // The table already exists here, so the call has to add the columns it lacks and keep the old
    // row. The inner scope above closed its connection first.
    groups().initGroupMemberTabel(QStringLiteral("7"));
    RawDatabase raw(documentsFile(QStringLiteral("GroupData.db")));
    EXPECT_TRUE(raw.columns(QStringLiteral("GroupMemberData_7")).contains(QStringLiteral("markName")));
    const auto old = groups().queryDataFromGroupMemberDataBaseWithGroupIdUid(QStringLiteral("7"), QStringLiteral("1")).value(0);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->nickName, QStringLiteral("old"));
    // A column added to an existing table holds NULL in the old rows, which reads back as a null
    // string.
    EXPECT_TRUE(old->city.isNull());
}

TEST(GroupStore, MembersLeftAndAddedByNotices)
{
    signIn(QStringLiteral("10001"));
    const QString gid = QStringLiteral("20001");
    groups().initGroupMemberTabel(gid);
    // The new member is looked up among the stored contacts by id, so this row has to be there
    // before the notice is handled.
    auto friendRow = std::make_shared<TOContactsModel>();
    friendRow->contactId = QStringLiteral("10002");
    friendRow->nickName = QStringLiteral("Li");
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(*friendRow);

    // "10099" is not a friend and is skipped.
    groups().uploadGroupMemberDataWithUserFriendDic({{QStringLiteral("destId"), gid},
                                                     {QStringLiteral("userId"), QStringLiteral("10099,10002")}});
    // The member may arrive after the call has returned, so the test waits for the row instead of
    // reading at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return groups().queryDataFromGroupMemberDataBaseWithGroupId(gid).size() == 1; }));
    EXPECT_EQ(memberIds(groups().queryDataFromGroupMemberDataBaseWithGroupId(gid)), QStringList{QStringLiteral("10002")});

    // The log has to exist before the removal, or it could miss the notification. Once the post is
    // seen, the member must already be gone, which the last check relies on.
    NotificationLog log({QStringLiteral("NOTIFICATION_REFRESH_GROUPS")});
    groups().delGroupMemberDataWithDic({{QStringLiteral("destId"), 20001}, {QStringLiteral("fromId"), 10002}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(QStringLiteral("NOTIFICATION_REFRESH_GROUPS")) == 1; }));
    EXPECT_TRUE(groups().queryDataFromGroupMemberDataBaseWithGroupId(gid).isEmpty());
}

TEST(GroupStore, CorruptFileGivesDefaults)
{
    // A file that is not a database is moved aside (StoreConnections); one that cannot be
    // opened at all still gives the documented defaults.
    makeUnopenable(documentsFile(QStringLiteral("GroupData.db")));
    EXPECT_TRUE(groups().queryGroupReceiveTipWithGroupId(QStringLiteral("1")));
    EXPECT_TRUE(groups().queryGrouphifiVoiceWithGroupId(QStringLiteral("1")));
    // Deleting a group without a row succeeds in a working file; here it is false because the
    // statement cannot run at all.
    EXPECT_FALSE(groups().deleteDataFromDataBaseWithGroupId(QStringLiteral("1")));
    EXPECT_TRUE(groups().queryDataFromDataBase().isEmpty());
    groups().initGroupMemberTabel(QStringLiteral("1"));
    EXPECT_FALSE(groups().isExistWithTableName(QStringLiteral("GroupMemberData_1")));
}

TEST(GroupStore, GroupRecordFromServer)
{
    const auto g = TOGroupModel::initWithDic({{QStringLiteral("id"), 20001}, {QStringLiteral("name"), QStringLiteral("n")},
                                              {QStringLiteral("receiveTip"), QStringLiteral("0")}});
    EXPECT_EQ(g->groupId, QStringLiteral("20001"));
    // The "0" from the server is not taken over: a record made from a dictionary starts with "1".
    // The missing headUrl stays null.
    EXPECT_EQ(g->receiveTip, QStringLiteral("1"));
    EXPECT_TRUE(g->headUrl.isNull());
    EXPECT_TRUE(g->groupMemberArray.isEmpty());
}
