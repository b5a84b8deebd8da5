#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

// Readers of the JSON contents that peers put in chat messages. Nothing here trusts the text:
// a content that is not what its type says reads as empty fields, never as a failure.
namespace MessageContent {

// The content's JSON object; empty when the text is not one.
[[nodiscard]] QVariantMap object(const QString& content);
// A member as text (a number as its decimal text); empty when missing, a map or a list.
[[nodiscard]] QString text(const QVariantMap& object, const char* key);
// An amount shown in a bubble: the numeric value of a number or a text; one that is missing,
// no number, negative or not finite reads as 0.
[[nodiscard]] double amount(const QVariant& value);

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
