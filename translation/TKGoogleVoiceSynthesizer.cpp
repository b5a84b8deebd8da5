#include "translation/TKGoogleVoiceSynthesizer.h"

#include "translation/TKDataProcessor.h"

#include "platform/foundation/Config.h"

#include <QJsonDocument>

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
    TKDataProcessor::defaultProcessor().getGoogleTKWithText(
        text,
        [this, request, text, language, failure](const QVariant& reply) {
            // The token reply, as the service gave it.
            qInfo("%s", QJsonDocument::fromVariant(reply).toJson(QJsonDocument::Compact).constData());
            if (request != m_request)
                return;  // a newer text took over
            const QVariantMap map = reply.toMap();
            const QString token = map.value(QStringLiteral("data")).toMap().value(QStringLiteral("tk")).toString();
            if (map.value(QStringLiteral("code")).toInt() != 200) {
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
    // A new streaming player for the address takes the place of the one before, which stops
    // with it.
    auto* player = new AudioStreamPlayer(address, this);
    delete m_player.data();
    m_player = player;
    connect(player, &AudioStreamPlayer::failed, this, [this, request, failure](const QString& reason) {
        if (request == m_request && failure)
            failure(reason);
    });
    if (!player->play() && failure)
        failure(QStringLiteral("no speech address"));
}

void TKGoogleVoiceSynthesizer::stopSynthesize()
{
    if (m_player)
        m_player->pause();
}
