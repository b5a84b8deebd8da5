#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

// A stored friend request (category "1") or group notice (category "2").
class TONewFriendListModel final {
public:
    TONewFriendListModel() = default;

    // A request made from an incoming socket message of type 11 or 13.
    [[nodiscard]] static std::shared_ptr<TONewFriendListModel> initWithNewAddFriendMessage(const QVariantMap& message);
    // A row of the friend-request table (column name to value, NULL columns absent).
    [[nodiscard]] static std::shared_ptr<TONewFriendListModel> initWithSQResultSet(const QVariantMap& row);
    // The generic dictionary mapping: applyId from "id", every other field by its own name.
    [[nodiscard]] static QVariantMap replacedKeyFromPropertyName();
    [[nodiscard]] static std::shared_ptr<TONewFriendListModel> objectWithKeyValues(const QVariantMap& dic);
    // Records an incoming request or notice in the friend-request store.
    static void saveNewAddFriendMessage(const QVariantMap& message);

    QString applyId;
    QString request_id;
    QString request_user_name;
    QString request_head_img;
    QString request_time;
    QString request_comment;
    QString request_attach_info;
    // Empty or unset pending, "1" agreed, "2" refused, "3" ignored.
    QString audit_status;
    QString audit_comment;
    QString category;
    QString messageType;
};
