#pragma once

#include "storage/SQLiteStore.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class TOAccountModel;

// Accounts that signed in on this device (table AccountData in "AccountData.db"), keyed by
// uid; rows stay across logins.
class TOSQDBAccountDataModel final : public SQLiteStore {
public:
    static TOSQDBAccountDataModel& sharedInstance();

    void initDataBase() override;

    void upDataToDataBaseWithAccountModel(const TOAccountModel& account);
    void updataStatusToDataBaseWithModel(const TOAccountModel& account);
    void upDataToDataBaseWithDic(const QVariantMap& dic);
    // Updates only the columns whose keys the dictionary holds; account, password and the
    // wallet fields stay.
    void updataStatusToDataBase(const QVariantMap& dic);
    [[nodiscard]] QList<TOAccountModel> queryDataFromDataBaseWithAccountUid(const QString& account,
                                                                            const QString& uid);
    [[nodiscard]] QList<TOAccountModel> queryDataFromDataBaseWithAccount(const QString& account);
    void updataStatusToDataBaseNewNotificationNeedAuthSearchMobile(const QString& uid, const QString& newNotification,
                                                                   const QString& needAuth,
                                                                   const QString& searchMobile);
    void updataUserHeadUrl(const QString& headUrl);
    void updataUserPayPwd(const QString& payInfo);
    void updataisAuth(const QString& isAuth);
    bool deleteDataFromDataBaseWithUid(const QString& uid);
    void deleteDataBase();
    // Does nothing.
    void updataStatusToDataBaseUidNicknamePassword(const QString& status, const QString& uid,
                                                   const QString& nickname, const QString& password);

    TOSQDBAccountDataModel();

private:
    QString m_accountDatadbPath;
};
