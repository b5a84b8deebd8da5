#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// Readers of the JSON contents that peers put in chat messages. Nothing here trusts the text:
// a content that is not what its type says reads as empty fields, never as a failure.
namespace MessageContent {

// The content's JSON object; empty when the text is not one.
[[nodiscard]] QVariantMap object(const QString& content);
// A member as text (a number as its decimal text); empty when missing, a map or a list.
[[nodiscard]] QString text(const QVariantMap& object, const char* key);
// The largest amount one money message carries, in cents: nine whole digits of yuan and two
// decimals, as the amount forms take them.
constexpr qint64 kMaxMoneyCents = 99'999'999'999;
// An amount that a money message (a transfer, a red packet, a grab of one) can carry, in cents:
// a number or a decimal text ("12", "12.5", "0.01") above 0 and at most kMaxMoneyCents, with at
// most two decimals. Anything else (missing, no number, 0 or less, more decimals, an exponent,
// beyond the maximum) gives none: it is no sum of money and is never shown as one.
[[nodiscard]] std::optional<qint64> moneyCents(const QVariant& value);
// Cents as yuan with two decimals ("1234.50").
[[nodiscard]] QString yuanText(qint64 cents);
// An amount as a transfer card shows it: a number, or a text that reads whole as one ("12",
// "-3", "12.345", "1e3"), in yuan with two decimals ("12.35", "-3.00"), whatever its sign and
// decimals. None for what is no number, or a number of 10^13 or more in size, which no card
// line holds.
[[nodiscard]] std::optional<QString> amountText(const QVariant& value);

// A name card (type 28): {"nickName", "contactId", "headUrl"}.
struct NameCard {
    QString nickName;
    QString contactId;
    QString headUrl;
};
[[nodiscard]] NameCard nameCard(const QString& content);

// A short video (type 30): the film under "vedioUrl" ("url" when that key is missing) and its
// still picture under "getVedioBitmapUrl".
struct Video {
    QString address;
    QString picture;
};
[[nodiscard]] Video video(const QString& content);

// A web address (http or https, with a host) in a content such as a burn-after-reading
// picture's (type 46, the content is the address itself); empty for anything else.
[[nodiscard]] QUrl webAddress(const QString& text);

// The message a read receipt (type 33) names: the "id" of the first object of its list.
[[nodiscard]] QString receiptMessageId(const QString& content);
// The message a recall (type 32) takes back: "id", else "msgid".
[[nodiscard]] QString recalledMessageId(const QString& content);

}  // namespace MessageContent
