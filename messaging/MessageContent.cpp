/*
 * Reads the JSON or plain text carried by chat messages into typed values: money, name cards,
 * videos, web addresses and message ids. Most readers parse the content with object and pick
 * fields with text. Amounts and addresses that do not fit are turned down with nullopt or an empty
 * QUrl rather than corrected.
 */
#include "messaging/MessageContent.h"

#include "platform/foundation/Values.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace MessageContent {

QVariantMap object(const QString& content)
{
    return Values::mapFromJson(content.toUtf8());
}

QString text(const QVariantMap& object, const char* key)
{
    return Values::string(object.value(QLatin1String(key)));
}

std::optional<qint64> moneyCents(const QVariant& value)
{
    QString text;
    switch (value.typeId()) {
    case QMetaType::QString:
        text = value.toString().trimmed();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        text = value.toString();
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // The upper bound matches the nine digits the pattern below allows before the point.
        if (!std::isfinite(number) || number <= 0 || number >= 1e9)
            return std::nullopt;
        // The shortest text that reads back as the same number: 0.29 stays "0.29".
        text = QString::number(number, 'f', QLocale::FloatingPointShortest);
        break;
    }
    default:
        return std::nullopt;
    }
    // More than two decimals are refused, not rounded: "0.001" does not match. Signs and exponents
    // fail as well.
    static const QRegularExpression yuan(QStringLiteral("^([0-9]{1,9})(?:\\.([0-9]{1,2}))?\\z"));
    const QRegularExpressionMatch match = yuan.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Whole-number arithmetic avoids rounding errors. Padding on the right makes "12.5" 1200 + 50
    // = 1250, and a missing fraction counts as "00".
    const qint64 cents = match.captured(1).toLongLong() * 100 + match.captured(2).leftJustified(2, QLatin1Char('0')).toLongLong();
    if (cents <= 0 || cents > kMaxMoneyCents)
        return std::nullopt;
    return cents;
}

QString yuanText(qint64 cents)
{
    // The remainder is padded on the left, so 1205 gives "12.05" and not "12.5".
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// Looser than moneyCents: zero and negative amounts pass, and further decimals are rounded to two.
std::optional<QString> amountText(const QVariant& value)
{
    const std::optional<double> number = Values::number(value);
    if (!number || std::fabs(*number) >= 1e13)
        return std::nullopt;
    return QString::asprintf("%.2f", *number);
}

NameCard nameCard(const QString& content)
{
    const QVariantMap card = object(content);
    return {text(card, "nickName"), text(card, "contactId"), text(card, "headUrl")};
}

Video video(const QString& content)
{
    const QVariantMap film = object(content);
    const QString address = text(film, "vedioUrl");
    // "vedioUrl" wins unless it is missing or empty; only then is "url" read.
    return {address.isEmpty() ? text(film, "url") : address, text(film, "getVedioBitmapUrl")};
}

QUrl webAddress(const QString& text)
{
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

QString receiptMessageId(const QString& content)
{
    const QVariant parsed = Values::fromJson(content.toUtf8());
    // Only the first element of the list is read, so a receipt naming several messages yields the
    // first id.
    if (!Values::isList(parsed) || parsed.toList().isEmpty())
        return {};
    const QVariant first = parsed.toList().first();
    return Values::isMap(first) ? text(first.toMap(), "id") : QString();
}

QString recalledMessageId(const QString& content)
{
    const QVariantMap recall = object(content);
    // Presence decides here, not content: an "id" that is there but empty still keeps "msgid" from
    // being read.
    return recall.contains(QStringLiteral("id")) ? text(recall, "id") : text(recall, "msgid");
}

}  // namespace MessageContent
