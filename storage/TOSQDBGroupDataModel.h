#pragma once

#include "storage/LookupAnswer.h"
#include "storage/SQLiteStore.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class TOContactsModel;
class TOGroupModel;

// A statement text written by the app with its values bound as parameters.
struct TOSQLStatement {
    QString sql;
    QVariantList values;
};

// The user's groups (table GroupData in "GroupData.db") and one member table per group,
// "GroupMemberData_<group id>". Group ids that become table names must be digits only;
// an operation given any other id refuses, logs why and runs no SQL.
class TOSQDBGroupDataModel final : public SQLiteStore {
public:
    using Groups = QList<std::shared_ptr<TOGroupModel>>;
    using Members = QList<std::shared_ptr<TOContactsModel>>;
    using GroupSectionDictionary = QMap<QString, Groups>;

    static TOSQDBGroupDataModel& sharedInstance();

    void initDataBase() override;

    // Group rows.
    void upDataToDataBaseWithGroupModel(TOGroupModel& group);
    void updateDataWithGroupModel(const TOGroupModel& group);
    void upDataToDataBaseWithDic(const QVariantMap& dic);
    // Updates only the columns whose keys the dictionary holds.
    void updateDataWithDic(const QVariantMap& dic);
    void updateGroupNameWithGroupId(const QString& groupId, const QString& name);
    void updateIgonreWithGroupId(const QString& groupId, const QString& receiveTip);
    void updateHHifiWithGroupId(const QString& groupId, const QString& hifiVoice);
    bool deleteDataFromDataBaseWithGroupId(const QString& groupId);
    void deleteDataBase();
    // Runs one statement of the app's own with bound values.
    bool updateSQL(const QString& sql, const QVariantList& values = {});
    // Runs the statements in one transaction; a failing statement is skipped.
    void insertDataWithStrArray(const QList<TOSQLStatement>& statements);

    // Group lookups.
    [[nodiscard]] Groups queryDataFromDataBaseWithGroupId(const QString& groupId);
    [[nodiscard]] Groups queryDataFromDataBase();
    [[nodiscard]] bool queryGroupReceiveTipWithGroupId(const QString& groupId);
    [[nodiscard]] bool queryGrouphifiVoiceWithGroupId(const QString& groupId);
    [[nodiscard]] static GroupSectionDictionary sortingWithArray(const Groups& groups);

    // Member tables.
    void initGroupMemberTabel(const QString& groupId);
    [[nodiscard]] bool isExistWithTableName(const QString& tableName);
    void upDataToGroupMemberDataBaseWithContactModel(const TOContactsModel& member, const QString& groupId);
    void updateGroupMemberDataWithContactModel(const TOContactsModel& member, const QString& groupId);
    void upDataToGroupMemberDataBaseWithDic(const QVariantMap& dic, const QString& groupId);
    // Updates only the columns whose keys the dictionary holds.
    void updateGroupMemberDataWithDic(const QVariantMap& dic, const QString& groupId);
    void updateGroupMemberMarkNameDataWithName(const QString& name, const QString& groupId,
                                               const QString& contactId);
    [[nodiscard]] Members queryDataFromGroupMemberDataBaseWithGroupId(const QString& groupId);
    [[nodiscard]] Members queryDataFromGroupMemberDataBaseWithGroupIdUid(const QString& groupId, const QString& uid);
    // Whether the group's member table holds a row (reads one row at most).
    [[nodiscard]] bool hasGroupMembersWithGroupId(const QString& groupId);
    // What a group row shows of the member table: the number of members and the first few of
    // them (in the order of the whole table), without reading the others.
    struct MemberSummary {
        qsizetype count = 0;
        Members first;
    };
    [[nodiscard]] MemberSummary queryGroupMemberSummaryWithGroupId(const QString& groupId, int first);
    void deleteMemberDataFromGroupMemberDataBaseWithGroupId(const QString& groupId, const QString& memberId);
    void deleteGroupMemberDataBaseWithGroupId(const QString& groupId);

    // The insert of one member into a group's member table, for insertDataWithStrArray;
    // nothing when the group id is not digits.
    [[nodiscard]] static std::optional<TOSQLStatement> memberInsertStatement(const TOContactsModel& member,
                                                                              const QString& groupId);
    // "GroupMemberData_<id>", or an empty text when the id is not digits.
    [[nodiscard]] static QString memberTableName(const QString& groupId);

    // Notices and fetches; the fetching ones return at once.
    void uploadGroupDataWithDic(const QVariantMap& dic);
    // The same fetch, adding the fetched members to the stored ones; the block is never called.
    void uploadGroupDataWithDicCompleted(const QVariantMap& dic, const std::function<void()>& completed);
    void uploadGroupMemberDataWithDic(const QVariantMap& dic);
    void delGroupMemberDataWithDic(const QVariantMap& dic);
    void uploadGroupMemberDataWithUserFriendDic(const QVariantMap& dic);
    void uploadGroupDataWithGroupNameChangeDic(const QVariantMap& dic);
    void upDateGroupMemberDataWithGroupNameChangeDic(const QVariantMap& dic);
    // Asks the server about a group for a message of it that came before the notice that the user
    // was added: the group's record, then its member list; the group and its members are stored
    // when the list names the user and the group was not removed meanwhile. done(Answered) once
    // the server answered both (stored, or not a member); done(Refused) when it answered either
    // with another code or without a readable record or list; done(NoAnswer) when it could not be
    // asked, a request failed, the row could not be written or the account changed meanwhile.
    // Main thread.
    void learnGroupWithGroupId(const QString& groupId, std::function<void(LookupAnswer)> done);

    // Removals of groups from the user's lists. A fetch for a group takes a mark when it starts;
    // once the group has been removed since, its answer is stale and stores nothing.
    struct RemovalMark {
        QString groupId;
        quint64 removals = 0;
    };
    [[nodiscard]] RemovalMark removalMark(const QString& groupId) const;
    [[nodiscard]] bool removedSince(const RemovalMark& mark) const;
    // Whether the group was removed and has not been stored again since.
    [[nodiscard]] bool isRemoved(const QString& groupId) const;

    TOSQDBGroupDataModel();

    // A fetched member list replaces the stored one, or is added to it (listed members updated),
    // in one transaction.
    enum class MemberList { Replace, Merge };
    void storeFetchedMembers(const QString& groupId, const QVariantList& list, MemberList members);

private:
    void fetchGroup(const QString& groupId, MemberList members);
    // Stores a group record the server gave, keeping a local mute; returns its id.
    QString storeFetchedGroup(const QVariantMap& record);
    void noteStored(const QString& groupId);

    QString m_groupDatadbPath;
    mutable QMutex m_removalsLock;
    QHash<QString, quint64> m_removals;
    QSet<QString> m_removed;
};
