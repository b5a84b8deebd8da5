#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QString>

namespace SavedRemark {

// A friend's remark the server took: written to the contacts store and the friend's session,
// then announced to the friend list ("name") and the session list.
inline void store(const QString& destId, const QString& text)
{
    TOSQDBContactsDataModel::sharedInstance().updateRemarkWithUid(destId, text);
    TOSQDBMessageDataModel::sharedInstance()->updateSessionUserMarkNameWithSessionId(QStringLiteral("100000") + destId,
                                                                                      text);
    auto& center = NotificationCenter::defaultCenter();
    center.post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"), {}, {{QStringLiteral("name"), text}});
    center.post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
}

}  // namespace SavedRemark
