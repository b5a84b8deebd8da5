#include "translation/TKTranslator.h"

#include "translation/TKLanguageModel.h"

#include "platform/foundation/Config.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QUrl>

namespace {

constexpr int kTimeoutMs = 60000;

struct Reply {
    bool ok = false;  // an answer arrived (any HTTP status)
    QByteArray body;
};

// Runs one request on the calling thread and waits for it.
Reply run(const QNetworkRequest& request, const QByteArray* postBody)
{
    QNetworkAccessManager manager;
    QNetworkRequest timed(request);
    timed.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = postBody ? manager.post(timed, *postBody) : manager.get(timed);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    Reply result;
    const bool httpAnswer = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    result.ok = reply->error() == QNetworkReply::NoError || httpAnswer;
    result.body = reply->readAll();
    reply->deleteLater();
    return result;
}

QString md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

}  // namespace

TKTranslator& TKTranslator::sharedTranslator()
{
    static TKTranslator translator;
    return translator;
}

QStringList TKTranslator::componentsSeparatedFromString(const QString& start, const QString& end, const QString& text)
{
    if (start.isEmpty() || end.isEmpty())
        return {};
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

QString TKTranslator::translationWithText(const QString& text, const QString& fromLanguageCode,
                                          const QString& toLanguageCode, const CallBack& callBack)
{
    const TKLanguageModel source = TKLanguageModel::queryLanguagesWithCode(fromLanguageCode);
    const TKLanguageModel target = TKLanguageModel::queryLanguagesWithCode(toLanguageCode);
    const bool sourceBaidu = !source.baidu_translation_flag.isEmpty();
    const bool targetBaidu = !target.baidu_translation_flag.isEmpty();
    const bool sourceGoogle = !source.google_translation_flag.isEmpty();
    const bool targetGoogle = !target.google_translation_flag.isEmpty();
    const QString english = QStringLiteral("en");

    if (sourceBaidu && targetBaidu)
        return baidu(text, source.baidu_translation_flag, target.baidu_translation_flag, callBack);
    if (sourceGoogle && targetGoogle)
        return google(text, source.google_translation_flag, target.google_translation_flag, callBack);
    if (sourceBaidu && targetGoogle) {
        const QString pivot = baidu(text, source.baidu_translation_flag, english, {});
        return google(pivot, english, target.google_translation_flag, callBack);
    }
    if (sourceGoogle && targetBaidu) {
        const QString pivot = google(text, source.google_translation_flag, english, {});
        return baidu(pivot, english, target.baidu_translation_flag, callBack);
    }
    return kNotSupported;
}

QString TKTranslator::baidu(const QString& text, const QString& from, const QString& to, const CallBack& callBack)
{
    const QString base = Config::string(QStringLiteral("translation/baiduBase"));
    const QString appId = Config::string(QStringLiteral("translation/baiduAppId"));
    const QString secret = Config::string(QStringLiteral("translation/baiduSecretKey"));
    if (base.isEmpty())
        return QString(QLatin1String(""));
    // The salt is written as a signed decimal, in the signature and in the form alike.
    const QString salt = QString::number(qint32(QRandomGenerator::global()->generate()));
    const QString sign = md5(appId + text + salt + secret);
    QByteArray body;
    body += "q=" + QUrl::toPercentEncoding(text);
    body += "&from=" + QUrl::toPercentEncoding(from);
    body += "&to=" + QUrl::toPercentEncoding(to);
    body += "&appid=" + QUrl::toPercentEncoding(appId);
    body += "&salt=" + salt.toLatin1();
    body += "&sign=" + sign.toLatin1();
    QNetworkRequest request(QUrl(base + QStringLiteral("/api/trans/vip/translate")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const Reply reply = run(request, &body);
    if (!reply.ok)
        return QString(QLatin1String(""));
    const QJsonArray results = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("trans_result")).toArray();
    const QString translation = results.isEmpty() ? QString(QLatin1String(""))
                                                  : results.first().toObject().value(QStringLiteral("dst")).toString();
    if (callBack)
        callBack(TKTranslationModel{text, from, translation, to});
    return translation;
}

QString TKTranslator::google(const QString& text, const QString& from, const QString& to, const CallBack& callBack)
{
    const QString base = Config::string(QStringLiteral("translation/googleBase"));
    if (base.isEmpty())
        return QString(QLatin1String(""));
    QUrl url(base);
    url.setQuery(QStringLiteral("langpair=%1|%2&text=%3")
                     .arg(from, to, QString::fromLatin1(QUrl::toPercentEncoding(text))));
    const Reply reply = run(QNetworkRequest(url), nullptr);
    if (!reply.ok)
        return QString(QLatin1String(""));
    QStringDecoder gb18030("GB18030");
    const QString page = gb18030.isValid() ? gb18030.decode(reply.body) : QString::fromUtf8(reply.body);
    const QStringList pieces = componentsSeparatedFromString(QStringLiteral("TRANSLATED_TEXT='"), QStringLiteral("';"), page);
    const QString translation = pieces.isEmpty() ? QString(QLatin1String("")) : pieces.first();
    if (callBack)
        callBack(TKTranslationModel{text, from, translation, to});
    return translation;
}
