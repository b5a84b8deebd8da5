#include "redpackets/PaymentCode.h"

#include "platform/foundation/Values.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace PaymentCode {

bool isAmount(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,2})?\\z"));
    return amount.match(text).hasMatch() && text.toDouble() > 0;
}

std::optional<qint64> cents(const QString& text)
{
    if (!isAmount(text))
        return std::nullopt;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    return whole.toLongLong() * 100 + (fraction + QStringLiteral("00")).left(2).toLongLong();
}

bool isUserId(const QString& text)
{
    static const QRegularExpression id(QStringLiteral("^[1-9][0-9]{0,17}\\z"));
    return id.match(text).hasMatch();
}

QString text(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
        return QString::number(value.toLongLong());
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
        return Values::string(value);
    default:
        return {};
    }
}

std::optional<qint64> replyCode(const QVariant& reply)
{
    const QVariant code = reply.toMap().value(QStringLiteral("code"));
    const QString t = text(code).trimmed();
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,9}\\z"));
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

Reading read(const QString& scanned, const QString& myUserId)
{
    Reading reading;
    reading.prefix = scanned.left(2);
    const QJsonDocument json = QJsonDocument::fromJson(scanned.mid(2).toUtf8());
    if (json.isObject())
        reading.json = json.object().toVariantMap();
    const QString kind = text(reading.json.value(QStringLiteral("qrcodeType")));
    bool valid = (reading.prefix == QLatin1String("c_") || reading.prefix == QLatin1String("d_"))
                 && (kind == QLatin1String("1") || kind == QLatin1String("2")) && isAmount(amount(reading.json));
    for (const char* key : {"paymentId", "receiptId"}) {
        const QVariant id = reading.json.value(QLatin1String(key));
        if (valid && !Values::isMissing(id) && !isUserId(text(id)))
            valid = false;
    }
    const QString other = otherUserId(reading.json);
    reading.valid = valid && isUserId(other) && other != myUserId;
    return reading;
}

bool collects(const QVariantMap& json)
{
    return text(json.value(QStringLiteral("qrcodeType"))) == QLatin1String("2");
}

QString amount(const QVariantMap& json)
{
    return text(json.value(QStringLiteral("amount")));
}

QString otherUserId(const QVariantMap& json)
{
    return text(json.value(collects(json) ? QStringLiteral("paymentId") : QStringLiteral("receiptId")));
}

bool noticeSettles(const QVariantMap& notice, const QString& payerId, const QString& amount, const QString& codeId,
                   const QString& myUserId)
{
    const QString from = text(notice.value(QStringLiteral("fromId")));
    const QString dest = text(notice.value(QStringLiteral("destId")));
    if (!isUserId(from) || (!payerId.isEmpty() && from != payerId) || (!dest.isEmpty() && dest != myUserId))
        return false;
    const std::optional<qint64> paid = cents(text(notice.value(QStringLiteral("content"))).trimmed());
    const std::optional<qint64> wanted = cents(amount.trimmed());
    if (!paid || !wanted || *paid != *wanted)
        return false;
    // A notice that names a code settles that code only; one that names none settles on the
    // payee, the payer and the amount alone.
    const QString noticeCode = text(notice.value(QStringLiteral("codeId")));
    return noticeCode.isEmpty() || noticeCode == codeId;
}

}  // namespace PaymentCode
