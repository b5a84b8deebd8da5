#include "platform/sdk/SpeechSDK.h"

#include "platform/foundation/Config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace {

IFlySpeechUtility* g_speechUtility = nullptr;
constexpr qsizetype kMaxSpeechAudio = 4 * 1024 * 1024;

}  // namespace

IFlySpeechUtility* IFlySpeechUtility::createUtility(const QString& parameters)
{
    QString appId;
    for (const QString& pair : parameters.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0 && pair.left(eq).trimmed() == QLatin1String("appid"))
            appId = pair.mid(eq + 1).trimmed();
    }
    if (appId.isEmpty())
        return nullptr;
    delete g_speechUtility;
    g_speechUtility = new IFlySpeechUtility;
    g_speechUtility->m_appId = appId;
    return g_speechUtility;
}

IFlySpeechUtility* IFlySpeechUtility::getUtility()
{
    return g_speechUtility;
}

IFlySpeechRecognizer* IFlySpeechRecognizer::sharedInstance()
{
    static auto* recognizer = new IFlySpeechRecognizer;
    return recognizer;
}

bool IFlySpeechRecognizer::setParameter(const QString& value, const QString& key)
{
    if (key.isEmpty())
        return false;
    m_parameters.insert(key, value);
    return true;
}

bool IFlySpeechRecognizer::startListening()
{
    ++m_session;
    m_audio.clear();
    m_listening = true;
    return true;
}

bool IFlySpeechRecognizer::writeAudio(const QByteArray& samples)
{
    if (!m_listening || m_audio.size() + samples.size() > kMaxSpeechAudio)
        return false;
    m_audio += samples;
    return true;
}

void IFlySpeechRecognizer::cancel()
{
    ++m_session;
    m_listening = false;
    m_audio.clear();
}

void IFlySpeechRecognizer::finish(int session, const QVariantList& pieces, const IFlySpeechError& error)
{
    // Pieces, then the end, each on the main queue, for this session only.
    for (int i = 0; i < pieces.size(); ++i) {
        if (session != m_session || !m_delegate)
            return;
        m_delegate->onResults({QVariantMap{{pieces.at(i).toString(), QString()}}}, i == pieces.size() - 1);
    }
    if (session == m_session && m_delegate)
        m_delegate->onCompleted(error);
}

void IFlySpeechRecognizer::stopListening()
{
    if (!m_listening)
        return;
    m_listening = false;
    const int session = m_session;
    const QByteArray audio = m_audio;
    m_audio.clear();
    IFlySpeechUtility* utility = IFlySpeechUtility::getUtility();
    if (!utility) {
        QTimer::singleShot(0, this, [this, session] {
            finish(session, {}, {kErrorNoUtility, QStringLiteral("speech service not set up")});
        });
        return;
    }
    QUrl url(Config::string(QStringLiteral("translationKit/speechSdkBase")) + QStringLiteral("/speech/iat"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("appid"), QString::fromLatin1(QUrl::toPercentEncoding(utility->appId())));
    for (const QString& key : {QStringLiteral("language"), QStringLiteral("sample_rate"), QStringLiteral("accent")}) {
        if (m_parameters.contains(key))
            query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(m_parameters.value(key))));
    }
    url.setQuery(query);
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    QNetworkReply* reply = m_network->post(request, audio);
    connect(reply, &QNetworkReply::finished, this, [this, reply, session] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError
            && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            finish(session, {}, {kErrorNetwork, QStringLiteral("network failure")});
            return;
        }
        const QJsonObject body = QJsonDocument::fromJson(reply->read(1024 * 1024)).object();
        const QJsonValue code = body.value(QStringLiteral("code"));
        if (!code.isDouble()) {
            finish(session, {}, {kErrorBadReply, QStringLiteral("unreadable reply")});
            return;
        }
        if (code.toInt() != 0) {
            finish(session, {}, {code.toInt(), body.value(QStringLiteral("desc")).toString()});
            return;
        }
        QVariantList pieces;
        for (const QJsonValue& piece : body.value(QStringLiteral("pieces")).toArray()) {
            if (piece.isString())
                pieces.append(piece.toString());
        }
        finish(session, pieces, {});
    });
}
