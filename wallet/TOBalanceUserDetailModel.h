#pragma once

#include <QString>
#include <QVariantMap>

// One movement of the change balance.
class TOBalanceUserDetailModel final {
public:
    QString amount;
    // "yyyy-MM-dd HH:mm:ss" in the device's time zone (the server sends milliseconds).
    QString occurTime;
    // 1 top-up … 8 transfer refunded.
    QString moneyType;
    // "1": money came in.
    QString moneyDirect;
    // The other party of kinds 4 to 6.
    QString content;

    [[nodiscard]] static TOBalanceUserDetailModel initWithDic(const QVariantMap& dic);
    // The local date and time of seconds since 1970.
    [[nodiscard]] static QString dateChangeWihtStr(const QString& seconds);
    // The row title of the kind, empty for a kind outside 1 to 8.
    [[nodiscard]] QString title() const;
};
