#include "discover/ScannedCode.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ScannedCode {

bool matchesWebPattern(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:((http[s]{0,1}|ftp|HTTP[S]|FTP|HTTP)://[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)"
        "|(((http[s]{0,1}|ftp)://|)((?:(?:25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d)))\\.){3}(?:25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d))))(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?))\\z"));
    return pattern.match(text).hasMatch();
}

Kind kindOf(const QString& text)
{
    if (text.startsWith(QLatin1String("a_")))
        return Kind::UserCard;
    if (text.startsWith(QLatin1String("b_")))
        return Kind::GroupCard;
    if (matchesWebPattern(text))
        return Kind::WebPage;
    return Kind::Text;
}

QString webPageAddress(const QString& text)
{
    if (!matchesWebPattern(text))
        return {};
    // A dotted address without a scheme (the pattern allows it) is read as plain http.
    return text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text;
}

OlderKind olderKindOf(const QString& text)
{
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8());
    if (json.isObject() && json.object().value(QStringLiteral("type")) == QStringLiteral("4"))
        return OlderKind::Nothing;
    // A web address ends the dispatch.
    if (matchesWebPattern(text))
        return OlderKind::WebPage;
    // The markers count anywhere in the text; the id is read from its third character on.
    if (text.contains(QLatin1String("a_")))
        return OlderKind::UserCard;
    if (text.contains(QLatin1String("b_")))
        return OlderKind::GroupCard;
    if (text.contains(QLatin1String("/login/qrcode")))
        return OlderKind::Nothing;
    if (!text.contains(QLatin1String("http")))
        return OlderKind::UserId;
    return OlderKind::LinkPage;
}

QString cardId(const QString& text)
{
    return text.mid(2);
}

}  // namespace ScannedCode
