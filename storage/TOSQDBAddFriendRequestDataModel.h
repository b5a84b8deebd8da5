#pragma once

#include "storage/SQLiteStore.h"

#include <QList>
#include <QString>

#include <memory>

class TONewFriendListModel;

// Friend requests and group notices received on this device (table AddFriendData in
// "AddFriendData.db"); every row carries the receiving user's id and every lookup and
// change is limited to the signed-in user's rows.
class TOSQDBAddFriendRequestDataModel final : public SQLiteStore {
public:
    using Requests = QList<std::shared_ptr<TONewFriendListModel>>;

    static TOSQDBAddFriendRequestDataModel& sharedInstance();

    void initDataBase() override;

    void upDataToDataBaseWithDic(const TONewFriendListModel& request);
    void updataStatusToDataBase(const TONewFriendListModel& request);
    [[nodiscard]] Requests queryDataFromDataBaseWithRequestId(const QString& requestId, const QString& category);
    [[nodiscard]] Requests queryAllAddFriendRequestListWithcategory(const QString& category);
    [[nodiscard]] Requests queryAllAddFriendRequestList();
    void updataAddFriendRequestStatusWithRequestId(const QString& requestId, const QString& auditStatus,
                                                   const QString& category);
    // The uid argument is not used: the current user's row is deleted.
    void deleteAddFriendRequestStatusWithRequestId(const QString& requestId, const QString& uid,
                                                   const QString& category);

    TOSQDBAddFriendRequestDataModel();

private:
    QString m_messageDatadbPath;
};
