#include "translation/TKGoogleTranslator.h"

#include "translation/TKBlockingRequest.h"

#include "platform/foundation/Config.h"

#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

TKGoogleTranslator& TKGoogleTranslator::sharedTranslator()
{
    static TKGoogleTranslator translator;
    return translator;
}

QString TKGoogleTranslator::UTF8StringWithHZGB2312Data(const QByteArray& data)
{
    QStringDecoder gb18030("GB18030");
    if (!gb18030.isValid())
        return QString::fromUtf8(data);
    return gb18030.decode(data);
}

std::optional<QStringList> TKGoogleTranslator::componentsSeparatedFromString(const QString& start, const QString& end,
                                                                             const QString& text)
{
    if (start.isEmpty() || end.isEmpty())
        return std::nullopt;
    QStringList pieces;
    QString rest = text;
    qsizetype at = rest.indexOf(start);
    while (at >= 0) {
        rest = rest.mid(at + start.size());
        const qsizetype stop = rest.indexOf(end);
        if (stop < 0)
            break;
        pieces.append(rest.left(stop));
        at = rest.indexOf(start);
    }
    return pieces;
}

QString TKGoogleTranslator::translateWithText(const QString& text, const QString& from, const QString& to,
                                              const CallBack& callBack, bool* failed)
{
    if (failed)
        *failed = true;
    const QString base = Config::string(QStringLiteral("translation/googleBase"));
    if (base.isEmpty())
        return QString(QLatin1String(""));
    QUrl url(base);
    // Each value percent-encoded, so "&", "=" and "+" in the text arrive unchanged.
    url.setQuery(QStringLiteral("langpair=%1|%2&text=%3")
                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(from)),
                          QString::fromLatin1(QUrl::toPercentEncoding(to)),
                          QString::fromLatin1(QUrl::toPercentEncoding(text))));
    const TKBlockingRequest::Reply reply = TKBlockingRequest::run(QNetworkRequest(url), nullptr);
    if (!reply.ok)
        return QString(QLatin1String(""));
    const QStringList pieces = componentsSeparatedFromString(QStringLiteral("TRANSLATED_TEXT='"), QStringLiteral("';"),
                                                             UTF8StringWithHZGB2312Data(reply.body))
                                   .value_or(QStringList());
    const QString translation = pieces.isEmpty() ? QString(QLatin1String("")) : pieces.first();
    if (failed)
        *failed = pieces.isEmpty() || reply.statusCode >= 400;
    if (callBack)
        callBack(TKTranslationModel{text, from, translation, to});
    return translation;
}
