/*
 * Declares a SQLite store whose operations name conversations and messages by text ids and are
 * reached through one shared instance. initDataBase has to run before the other operations, since
 * it prepares the tables they work on. Many operations return nothing, so their effect has to be
 * looked for in the store and not in a result. Those that do answer give a number, a flag or a
 * list of maps by value, so no caller holds an open cursor.
 */
#pragma once

#include "storage/SQLiteStore.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The older device-wide store of conversations (DataStored) and messages (chatDataBase) in
// "DataStored.db". Nothing adds rows any more; it is opened at launch, which creates or
// migrates the file and drops conversation rows without a hidden mark.
class TOSQDBStorageDataModel final : public SQLiteStore {
public:
    // The constructor is public, so the type itself does not prevent a second object; callers
    // share one store only by coming through here.
    static TOSQDBStorageDataModel& sharedInstance();

    void initDataBase() override;

    // Called operations.
    void updateMessageReaddestId(const QString& destId, const QString& version);
    void queryFromDataBaseToversion(const QString& destId, const QString& version);
    void updataContentToDataBase(const QString& destId, const QString& content, const QString& msgId);

    // Operations nothing calls.
    void upDataToDataBaseWithType(const QString& type, const QVariantMap& message, const QVariantMap& chatList,
                                  bool read);
    void deleteDataFromDataBaseWithIDType(const QString& type);
    // The rows come back as copies in maps, so the list stays valid after the table changes but
    // does not follow those changes.
    [[nodiscard]] QList<QVariantMap> queryDataFromeDataBaseWithDicType(const QString& type, const QVariant& parameter,
                                                                       qint64 count, const QString& user);
    void queryNumberFromeDataBaseWithdestId(const QString& destId, const QString& num, const QString& message,
                                            const QString& time, const QVariant& messageType,
                                            const QVariant& version);
    [[nodiscard]] qint64 getNumberFromDataBase(const QString& destId);
    void updataIDToDataBase(const QString& destId);
    [[nodiscard]] qint64 updataNumberToDataBase();
    void updataTypeToDataBase(const QVariant& messageType, const QString& destId);
    void updataStatusToDataBase(const QString& status, const QString& destId, const QString& contents,
                                const QString& lastTime, const QVariant& messageType);
    void statusToDataBase(const QString& status, const QString& destId);
    void queryFromIDWithDataBase(const QString& destId, const QVariantMap& dic);
    void deletedestIdFromDataBase(const QString& destId);
    [[nodiscard]] qint64 queryversionFromDataBase(const QString& destId, const QVariant& from);
    [[nodiscard]] bool querydestIdFromDataBase(const QString& destId);
    void updataStatusToChatDataBaseUser(const QString& msgId, const QString& status);
    void updateUserInfoToDataBase(const QString& destId, const QString& head, const QString& name,
                                  const QString& unRead);
    // Not marked nodiscard, unlike the queries that return a value, so a caller may drop the flag.
    bool updataMsgIdAndSeqld(const QString& fromId, const QString& destId, const QString& msgId,
                             const QString& version);
    void deletedestIdFromDataBaseContentMsgId(const QString& destId, const QVariant& content, const QString& msgId);

    TOSQDBStorageDataModel();

private:
    QString m_dataStoredPath;
    QString m_chatDataBasePath;
};
