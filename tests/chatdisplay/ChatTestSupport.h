#pragma once

#include "messaging/TOMessageModel.h"
#include "platform/foundation/UserDefaults.h"

#include <QString>
#include <QVariantMap>

#include <memory>

namespace chattest {

inline const QString kMe = QStringLiteral("100");
inline const QString kPeer = QStringLiteral("200");
inline const QString kGroup = QStringLiteral("300");

// Signs the current user in as far as the bubbles care: the "userInfo" id and name.
inline void signInAsMe()
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), kMe}, {QStringLiteral("name"), QStringLiteral("Me")}},
                                       QStringLiteral("userInfo"));
}

// A message of a kind; own ones are sent by kMe, others by kPeer; one-to-one or in kGroup.
inline std::shared_ptr<TOMessageModel> message(int type, const QString& content, bool own, bool group = false)
{
    auto m = std::make_shared<TOMessageModel>();
    m->messageType = QString::number(type);
    m->content = content;
    m->fromId = own ? kMe : kPeer;
    m->fromType = group ? QStringLiteral("2") : QStringLiteral("1");
    m->destId = group ? kGroup : (own ? kPeer : kMe);
    m->sessionId = (group ? QStringLiteral("200000") + kGroup : QStringLiteral("100000") + kPeer);
    m->sendTime = QStringLiteral("1700000000000");
    m->msgId = QStringLiteral("M%1-%2").arg(type).arg(qintptr(m.get()));
    m->isHide = true;
    m->sendStatus = 1;
    m->status = QStringLiteral("1");
    return m;
}

}  // namespace chattest
