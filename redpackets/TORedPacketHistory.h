#pragma once

#include <QString>
#include <QVariantMap>

// One grab of a red packet as the server lists it.
class TORedPacketHistory final {
public:
    TORedPacketHistory() = default;
    // "amount", "createTime" (milliseconds), "name", "headUrl", "userId"; an absent key leaves
    // its field empty. sendRedPacketType is left for the detail screen to set.
    explicit TORedPacketHistory(const QVariantMap& dic);
    [[nodiscard]] static TORedPacketHistory initWithDic(const QVariantMap& dic) { return TORedPacketHistory(dic); }

    QString amount;
    QString createTime;
    QString name;
    QString headUrl;
    QString userId;
    // The coin: 1 "U币", any other value "通币".
    QString sendRedPacketType;
};
