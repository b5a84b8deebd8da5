#pragma once

#include "storage/LookupAnswer.h"
#include "storage/SQLiteStore.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class TOContactsModel;

// Friends of the signed-in user (table ContactData in "ContactData.db"), keyed by user id.
// A blacklisted person keeps his row with isBlack "1".
class TOSQDBContactsDataModel final : public SQLiteStore {
public:
    using Contacts = QList<std::shared_ptr<TOContactsModel>>;
    // Section key ("A" to "Z", "#") to the persons under it; only non-empty keys.
    using SectionDictionary = QMap<QString, Contacts>;

    static TOSQDBContactsDataModel& sharedInstance();

    void initDataBase() override;

    // Writes.
    void upDataToDataBaseWithContactsModel(const TOContactsModel& contact);
    void updateDataWithContactModel(const TOContactsModel& contact);
    void upDataToDataBaseWithDic(const QVariantMap& dic);
    // Updates only the columns whose keys the dictionary holds.
    void updateDataWithDic(const QVariantMap& dic);
    void AddBlockListWithUid(const QString& uid);
    void RemoveBlockListWithUid(const QString& uid);
    void updateRemarkWithUid(const QString& uid, const QString& remark);
    void updateIgonreWithUid(const QString& uid, const QString& receiveTip);
    void updateHifiWithUid(const QString& uid, const QString& hifiVoice);
    bool deleteDataFromDataBaseWithContactId(const QString& uid);
    void deleteDataBase();
    // Removes the friend, his conversation and its messages, and tells the screens.
    static void deleteFriendWithUid(const QString& uid);

    // Reads.
    [[nodiscard]] Contacts queryDataFromDataBaseWithContactId(const QString& uid);
    [[nodiscard]] Contacts queryDataFromDataBaseWithFriendContactId(const QString& uid);
    [[nodiscard]] bool isFriendWithContactId(const QString& uid);
    [[nodiscard]] Contacts queryAllDataFromDataBase();
    [[nodiscard]] SectionDictionary queryDataFromDataBase();
    [[nodiscard]] SectionDictionary queryDataFromDataBaseDelGroupMember(const Contacts& members);
    // Friends whose id, nickname or remark contains the text (case-sensitive).
    [[nodiscard]] Contacts queryDataFromDataBaseWithKey(const QString& key);
    // The same match made on friends already read (queryAllDataFromDataBase()): those of
    // the list, not blacklisted, whose id, nickname or remark holds the text as a literal,
    // case-sensitive substring (a field without value holds nothing), in list order.
    [[nodiscard]] static Contacts contactsWithKey(const Contacts& friends, const QString& key);
    [[nodiscard]] Contacts queryBlockListDataFromDataBase();
    [[nodiscard]] bool queryContactReceiveTipWithUid(const QString& uid);
    [[nodiscard]] static SectionDictionary sortingWithArray(const Contacts& contacts);

    // Fetch the user from the server and store him as a notifying friend; return at once.
    void uploadWithDataDic(const QVariantMap& dic);
    void uploadWithUid(const QString& uid);
    // Asks the server who uid is, for a message of his that came before he is stored as a friend,
    // so that the friendship notice's own fetch can store him meanwhile; stores nothing.
    // done(Answered) once the server gave his record and he is a stored friend; done(Refused)
    // when it answered with another code, with code 1 and no record, or with his record while he
    // is no stored friend; done(NoAnswer) when it could not be asked, the request failed or named
    // someone else, or the account changed meanwhile. Main thread.
    void learnSenderWithUid(const QString& uid, std::function<void(LookupAnswer)> done);

    TOSQDBContactsDataModel();

private:
    // The friends of the rows meeting the condition (SQL after "where", values bound), in
    // table order.
    [[nodiscard]] Contacts friendsWhere(const QString& condition, const QVariantList& values = {});

    QString m_contactDatadbPath;
};
