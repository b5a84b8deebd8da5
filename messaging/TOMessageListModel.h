#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class TOMessageModel;

// One row of the conversation list: a one-to-one or group conversation, or a notice row.
class TOMessageListModel final {
public:
    TOMessageListModel() = default;

    // A row read from the conversation table (column name to value, NULL columns absent):
    // texts of their columns; disturbFlag as "%@" formats the column ("(null)" for NULL);
    // messageType and version as numbers from the integer value of their column texts.
    [[nodiscard]] static std::shared_ptr<TOMessageListModel> initWithSQResultSet(const QVariantMap& row);
    // The row of a received or stored message's conversation; stored when it names a
    // friend, a stored group or a notice kind (10, 11, 13).
    [[nodiscard]] static std::shared_ptr<TOMessageListModel> initWithNewMessage(const QVariantMap& message);
    // Updates the row of the message's conversation: unread "0" and the message as last.
    static void upDataSessionListWithMessage(const TOMessageModel& message);

    QString fromType;
    QString destId;
    QString topFlag;
    QString disturbFlag;
    QString headImg;
    QString lastMsg;
    QString fromId;
    QString lastTime;
    QString name;
    QString unReadMessageNum;
    // A number when read from a row; otherwise whatever the caller set (bound unchanged).
    QVariant messageType;
    QString status;
    QVariant version;
    QString hidden;
    QString sessionId;
};
