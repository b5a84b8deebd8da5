#pragma once

#include "messaging/TOMessageListModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QString>
#include <QVariantMap>

#include <memory>

namespace listtest {

// A conversation row; the id is built from the kind and the peer or group.
inline TOMessageListModel row(const QString& fromType, const QString& destId, const QString& name, qint64 lastTime,
                              int messageType, const QString& lastMsg, const QString& unread = QStringLiteral("0"))
{
    TOMessageListModel r;
    r.fromType = fromType;
    r.destId = destId;
    r.sessionId = fromType + QStringLiteral("00000") + destId;
    r.name = name;
    r.lastTime = QString::number(lastTime);
    r.messageType = messageType;
    r.lastMsg = lastMsg;
    r.unReadMessageNum = unread;
    r.topFlag = QStringLiteral("0");
    r.disturbFlag = QStringLiteral("1");
    r.status = QStringLiteral("1");
    r.fromId = destId;
    return r;
}

inline void store(const TOMessageListModel& r)
{
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(r);
}

inline QVariantMap incoming(const QString& fromType, const QString& fromId, const QString& destId, int type,
                            const QString& content, const QString& msgId, qint64 time = 1700000005000)
{
    return {{QStringLiteral("fromType"), fromType}, {QStringLiteral("fromId"), fromId},
            {QStringLiteral("destId"), destId}, {QStringLiteral("messageType"), QString::number(type)},
            {QStringLiteral("content"), content}, {QStringLiteral("msgId"), msgId},
            {QStringLiteral("sendTime"), QString::number(time)}, {QStringLiteral("version"), QStringLiteral("-1")},
            {QStringLiteral("devType"), QStringLiteral("2")}};
}

}  // namespace listtest
