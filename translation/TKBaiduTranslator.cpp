#include "translation/TKBaiduTranslator.h"

#include "translation/TKBlockingRequest.h"

#include "platform/foundation/Config.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>

TKBaiduTranslator& TKBaiduTranslator::sharedTranslator()
{
    static TKBaiduTranslator translator;
    return translator;
}

QString TKBaiduTranslator::md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QByteArray TKBaiduTranslator::formBody(const QString& text, const QString& from, const QString& to,
                                       const QString& appId, const QString& secret, qint32 salt)
{
    const QString saltText = QString::number(salt);
    const QString sign = md5(appId + text + saltText + secret);
    QByteArray body;
    body += "q=" + QUrl::toPercentEncoding(text);
    body += "&from=" + QUrl::toPercentEncoding(from);
    body += "&to=" + QUrl::toPercentEncoding(to);
    body += "&appid=" + QUrl::toPercentEncoding(appId);
    body += "&salt=" + saltText.toLatin1();
    body += "&sign=" + sign.toLatin1();
    return body;
}

QString TKBaiduTranslator::translationFromReply(const QByteArray& body, bool* found)
{
    const QJsonArray results = QJsonDocument::fromJson(body).object().value(QStringLiteral("trans_result")).toArray();
    const QJsonValue dst = results.isEmpty() ? QJsonValue() : results.first().toObject().value(QStringLiteral("dst"));
    if (found)
        *found = dst.isString();
    return dst.isString() ? dst.toString() : QString(QLatin1String(""));
}

QString TKBaiduTranslator::translateWithText(const QString& text, const QString& from, const QString& to,
                                             const CallBack& callBack, bool* failed)
{
    if (failed)
        *failed = true;
    const QString base = Config::string(QStringLiteral("translation/baiduBase"));
    if (base.isEmpty())
        return QString(QLatin1String(""));
    const QString appId = Config::string(QStringLiteral("translation/baiduAppId"));
    const QString secret = Config::string(QStringLiteral("translation/baiduSecretKey"));
    // A random unsigned 32-bit salt, written as a signed decimal.
    const auto salt = qint32(QRandomGenerator::global()->generate());
    const QByteArray body = formBody(text, from, to, appId, secret, salt);
    QNetworkRequest request(QUrl(base + QStringLiteral("/api/trans/vip/translate")));
    const TKBlockingRequest::Reply reply = TKBlockingRequest::run(request, &body);
    if (!reply.ok)
        return QString(QLatin1String(""));
    bool found = false;
    const QString translation = translationFromReply(reply.body, &found);
    if (failed)
        *failed = !found;
    if (callBack)
        callBack(TKTranslationModel{text, from, translation, to});
    return translation;
}
