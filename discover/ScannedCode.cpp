#include "discover/ScannedCode.h"

#include "discover/ScannedLink.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ScannedCode {

namespace {

bool isDigitsId(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}\\z"));
    return digits.match(text).hasMatch();
}

// "a_" or "b_" and an id of digits.
bool isCard(const QString& text, QLatin1String prefix)
{
    return text.startsWith(prefix) && isDigitsId(cardId(text));
}

}  // namespace

bool matchesWebPattern(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:((http[s]{0,1}|ftp|HTTP[S]|FTP|HTTP)://[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)"
        "|(((http[s]{0,1}|ftp)://|)((?:(?:25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d)))\\.){3}(?:25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d))))(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?))\\z"));
    return pattern.match(text).hasMatch();
}

Kind kindOf(const QString& text)
{
    if (isCard(text, QLatin1String("a_")))
        return Kind::UserCard;
    if (isCard(text, QLatin1String("b_")))
        return Kind::GroupCard;
    // Only an http(s) address opens a page; ftp is text.
    if (!webPageAddress(text).isEmpty())
        return Kind::WebPage;
    return Kind::Text;
}

QString webPageAddress(const QString& text)
{
    if (!matchesWebPattern(text))
        return {};
    if (ScannedLink::webAddress(text).isValid())
        return text;
    // A dotted address without a scheme (the pattern allows it) is read as plain http.
    if (!text.contains(QLatin1String("://"))) {
        const QString http = QStringLiteral("http://") + text;
        if (ScannedLink::webAddress(http).isValid())
            return http;
    }
    return {};
}

OlderKind olderKindOf(const QString& text)
{
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8());
    if (json.isObject() && json.object().value(QStringLiteral("type")) == QStringLiteral("4"))
        return OlderKind::Nothing;
    // A web address ends the dispatch; only http(s) opens a page.
    if (matchesWebPattern(text))
        return ScannedLink::webAddress(text).isValid() ? OlderKind::WebPage : OlderKind::Nothing;
    if (isCard(text, QLatin1String("a_")))
        return OlderKind::UserCard;
    if (isCard(text, QLatin1String("b_")))
        return OlderKind::GroupCard;
    if (text.contains(QLatin1String("/login/qrcode")))
        return OlderKind::Nothing;
    if (!text.contains(QLatin1String("http")))
        return isDigitsId(text) ? OlderKind::UserId : OlderKind::Nothing;
    return ScannedLink::webAddress(text).isValid() ? OlderKind::LinkPage : OlderKind::Nothing;
}

QString cardId(const QString& text)
{
    return text.mid(2);
}

}  // namespace ScannedCode
