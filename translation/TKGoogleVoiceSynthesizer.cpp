#include "translation/TKGoogleVoiceSynthesizer.h"

#include "translation/TKDataProcessor.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioPlayer.h"
#include "platform/net/ReplyReadBuffer.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr qint64 kMaxSpeechBytes = 8 * 1024 * 1024;

}  // namespace

TKGoogleVoiceSynthesizer& TKGoogleVoiceSynthesizer::sharedSynthesizer()
{
    static auto* synthesizer = new TKGoogleVoiceSynthesizer;
    return *synthesizer;
}

QUrl TKGoogleVoiceSynthesizer::getGoogleSynthesizeVoiceWithText(const QString& text, const QString& language,
                                                                const QString& tkValue, double speed)
{
    const auto enc = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    const QString address = Config::string(QStringLiteral("translationKit/speechBase"))
                            + QStringLiteral("/translate_tts?ie=UTF-8&q=") + enc(text) + QStringLiteral("&tl=")
                            + enc(language) + QStringLiteral("&total=1&idx=0&textlen=") + QString::number(text.size())
                            + QStringLiteral("&tk=") + enc(tkValue) + QStringLiteral("&client=t&ttsspeed=")
                            + QString::number(speed, 'f', 1);
    return QUrl(address);
}

void TKGoogleVoiceSynthesizer::synthesizeWithText(const QString& text, const QString& language, Failure failure)
{
    const int request = ++m_request;
    stopSynthesize();
    TKDataProcessor::defaultProcessor().getGoogleTKWithText(
        text,
        [this, request, text, language, failure](const QVariant& reply) {
            if (request != m_request)
                return;  // a newer text took over
            const QVariantMap map = reply.toMap();
            const QString token = map.value(QStringLiteral("data")).toMap().value(QStringLiteral("tk")).toString();
            if (map.value(QStringLiteral("code")).toInt() != 200 || token.isEmpty()) {
                if (failure)
                    failure(QStringLiteral("no speech token"));
                return;
            }
            load(getGoogleSynthesizeVoiceWithText(text, language, token, 0.5), request, failure);
        },
        [this, request, failure](const QString& reason) {
            if (request == m_request && failure)
                failure(reason);
        });
}

void TKGoogleVoiceSynthesizer::load(const QUrl& address, int request, Failure failure)
{
    m_lastAddress = address;
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest get(address);
    constexpr int kTimeoutMs = 60000;
    get.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network->get(get);
    endReplyAtDeadline(reply, kTimeoutMs);
    const auto body = readCappedReplyBody(reply, kMaxSpeechBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, request, failure] {
        reply->deleteLater();
        if (request != m_request)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        body->take(reply, kMaxSpeechBytes);
        const QByteArray audio = body->bytes;
        if (reply->error() != QNetworkReply::NoError || status != 200 || audio.isEmpty() || body->tooLarge) {
            // A transport failure, also one after the status line (a reply ended at its deadline).
            const bool transport = !body->tooLarge && reply->error() != QNetworkReply::NoError
                                   && reply->error() < QNetworkReply::ContentAccessDenied;
            if (failure)
                failure(status && !transport ? QStringLiteral("HTTP %1").arg(status) : QStringLiteral("no connection"));
            return;
        }
        const QString folder = QDir(Sandbox::cachesPath()).filePath(QStringLiteral("speech"));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("speech.wav"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(audio) != audio.size()) {
            if (failure)
                failure(QStringLiteral("cannot store the speech"));
            return;
        }
        file.close();
        QString error;
        auto* player = new AudioPlayer(QUrl::fromLocalFile(path), &error, this);
        delete m_player.data();
        m_player = player;
        if (!player->isValid()) {
            if (failure)
                failure(error);
            return;
        }
        player->play();
    });
}

void TKGoogleVoiceSynthesizer::stopSynthesize()
{
    if (m_player)
        m_player->stop();
}
