#include "redpackets/PaymentCode.h"

#include "platform/foundation/Values.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace PaymentCode {

bool isDecimal(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?\\z"));
    return decimal.match(text).hasMatch();
}

namespace {

// A decimal's digits without leading zeros before the point and trailing zeros after it.
QString plainDecimal(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? text : text.left(dot);
    QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

}  // namespace

bool isAmount(const QString& text)
{
    return isDecimal(text) && plainDecimal(text) != QLatin1String("0");
}

bool sameAmount(const QString& a, const QString& b)
{
    return isDecimal(a) && isDecimal(b) && plainDecimal(a) == plainDecimal(b);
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
    const QString other = otherUserId(reading.json);
    reading.valid = (reading.prefix == QLatin1String("c_") || reading.prefix == QLatin1String("d_")) && json.isObject()
                    && isAmount(amount(reading.json)) && isUserId(other) && other != myUserId;
    return reading;
}

bool collects(const QVariantMap& json)
{
    // An integer as a number or a decimal text: "2.0" is 2.
    return Values::integer(json.value(QStringLiteral("qrcodeType"))) == 2;
}

QString amount(const QVariantMap& json)
{
    return text(json.value(QStringLiteral("amount")));
}

QString otherUserId(const QVariantMap& json)
{
    return text(json.value(collects(json) ? QStringLiteral("paymentId") : QStringLiteral("receiptId")));
}

bool noticeSettles(const QVariantMap& notice, const QStringList& counterparts, const QString& amount,
                   const QString& codeId, const QString& myUserId)
{
    // A user it names must be this user or one the screen deals with; not knowing the other
    // side, the sender may be anyone, but a notice to someone else is not this user's.
    const auto ours = [&](const QString& id) {
        return !isUserId(id) || id == myUserId || counterparts.contains(id);
    };
    const QString from = text(notice.value(QStringLiteral("fromId")));
    const QString dest = text(notice.value(QStringLiteral("destId")));
    if ((!counterparts.isEmpty() && !ours(from)) || !ours(dest))
        return false;
    const QString content = text(notice.value(QStringLiteral("content")));
    if (!content.isEmpty() && !sameAmount(content, amount))
        return false;
    const QString noticeCode = text(notice.value(QStringLiteral("codeId")));
    return noticeCode.isEmpty() || codeId.isEmpty() || noticeCode == codeId;
}

}  // namespace PaymentCode
