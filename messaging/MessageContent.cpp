#include "messaging/MessageContent.h"

#include "platform/foundation/Values.h"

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

double amount(const QVariant& value)
{
    const double number = Values::doubleValue(value);
    return std::isfinite(number) && number > 0 ? number : 0.0;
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
    if (!Values::isList(parsed) || parsed.toList().isEmpty())
        return {};
    const QVariant first = parsed.toList().first();
    return Values::isMap(first) ? text(first.toMap(), "id") : QString();
}

QString recalledMessageId(const QString& content)
{
    const QVariantMap recall = object(content);
    return recall.contains(QStringLiteral("id")) ? text(recall, "id") : text(recall, "msgid");
}

}  // namespace MessageContent
