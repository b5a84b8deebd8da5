#pragma once

#include "app/StringExtension.h"
#include "platform/foundation/Values.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// One transfer as the server's detail call gives it. The two times become display text on
// construction ("yyyy-MM-dd HH:mm:ss", local time, whole seconds).
//
// Content of a transfer message (type 18 sent, 20 accepted): {"transId", "msg", "amount"}.
class TOTransferModel final {
public:
    TOTransferModel() = default;
    explicit TOTransferModel(const QVariantMap& dic);
    [[nodiscard]] static TOTransferModel initWithDic(const QVariantMap& dic) { return TOTransferModel(dic); }

    // Seconds since 1970 (a decimal text; the fraction is dropped) as display text.
    [[nodiscard]] QString dateChangeWihtStr(const QString& seconds) const;

    // Whether the current user sent this transfer (inline: the record's parsing builds without
    // the account).
    [[nodiscard]] bool isMine() const { return Values::string(userId) == StringExtension::acquireUserId(); }
    // The status as a number: 1 waiting, 2 accepted, anything else expired and refunded.
    [[nodiscard]] qint64 statusValue() const;

    // The type-18 content from a create reply's data; null when the reply names no transfer id.
    [[nodiscard]] static QString sentContentWithData(const QVariantMap& data);
    // The type-20 content of this record.
    [[nodiscard]] QString acceptedContent() const;

    // Values as the reply gives them (a number stays a number).
    QVariant amount;
    QString confirmTime;
    QVariant destId;
    QVariant transferId;
    QVariant msg;
    QString sendTime;
    QVariant status;
    QVariant userId;
};
