#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// One row of the conversation list: a one-to-one or group conversation, or a notice row.
class TOMessageListModel final {
public:
    TOMessageListModel() = default;

    // A row read from the conversation table (column name to value, NULL columns absent):
    // texts of their columns; disturbFlag as "%@" formats the column ("(null)" for NULL);
    // messageType and version as numbers from the integer value of their column texts.
    [[nodiscard]] static std::shared_ptr<TOMessageListModel> initWithSQResultSet(const QVariantMap& row);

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
