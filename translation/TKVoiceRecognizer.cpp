#include "translation/TKVoiceRecognizer.h"

#include "translation/ISRDataHelper.h"
#include "translation/TKLanguageModel.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"

#include <QFile>
#include <QtEndian>

namespace {

void answerFailure(const TKVoiceRecognizer::Failure& failure, const QString& reason)
{
    Dispatch::asyncMain([failure, reason] {
        if (failure)
            failure(reason);
    });
}

}  // namespace

TKVoiceRecognizer& TKVoiceRecognizer::sharedRecognizer()
{
    static TKVoiceRecognizer recognizer;
    return recognizer;
}

void TKVoiceRecognizer::initIFlyVoiceRecognizerWithAppid(const QString& appId)
{
    const QString id = appId.isEmpty() ? Config::string(QStringLiteral("translationKit/speechAppId")) : appId;
    IFlySpeechUtility::createUtility(QStringLiteral("appid=%1").arg(id));
}

TKVoiceRecognizer::Samples TKVoiceRecognizer::readVoiceFile(const QString& path)
{
    Samples out;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("voice file cannot be read");
        return out;
    }
    const QByteArray data = file.readAll();
    if (data.startsWith("#!AMR")) {
        out.error = QStringLiteral("AMR voice files are not supported");
        return out;
    }
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE") {
        out.error = QStringLiteral("not a WAV file");
        return out;
    }
    int rate = 0;
    int channels = 0;
    int bits = 0;
    int format = 0;
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + at + 4);
        const qsizetype body = at + 8;
        if (size > quint32(data.size() - body)) {
            // A data chunk whose size runs past the end (a recording never finalised): take what is there.
            if (id == "data" && format != 0)
                out.samples = data.mid(body);
            break;
        }
        if (id == "fmt " && size >= 16) {
            format = qFromLittleEndian<quint16>(data.constData() + body);
            channels = qFromLittleEndian<quint16>(data.constData() + body + 2);
            rate = int(qFromLittleEndian<quint32>(data.constData() + body + 4));
            bits = qFromLittleEndian<quint16>(data.constData() + body + 14);
        } else if (id == "data") {
            out.samples = data.mid(body, size);
            break;
        }
        at = body + size + (size & 1);
    }
    if (format != 1 || channels != 1 || bits != 16) {
        out.samples.clear();
        out.error = QStringLiteral("voice file is not 16-bit mono PCM");
        return out;
    }
    if (rate != 8000 && rate != 16000) {
        out.samples.clear();
        out.error = QStringLiteral("voice file sample rate %1 Hz is not supported").arg(rate);
        return out;
    }
    if (out.samples.isEmpty()) {
        out.error = QStringLiteral("voice file holds no sound");
        return out;
    }
    out.samples.truncate(out.samples.size() & ~qsizetype(1));
    out.sampleRate = rate;
    return out;
}

void TKVoiceRecognizer::recognizeWithLanguageCode(const QString& languageCode, const QString& voiceUrlString,
                                                  CallBack callBack, Failure failure)
{
    if (languageCode == QLatin1String("CHS") || languageCode == QLatin1String("ENG")) {
        TKIFlyVoiceRecognizer::sharedRecognizer().recognizeWithLanguage(languageCode, voiceUrlString,
                                                                        std::move(callBack), std::move(failure));
        return;
    }
    TKAppleVoiceRecognizer::sharedRecognizer().recognizeWithLanguage(
        TKLanguageModel::queryLanguagesWithCode(languageCode).apple_flag, voiceUrlString, std::move(callBack),
        std::move(failure));
}

TKAppleVoiceRecognizer& TKAppleVoiceRecognizer::sharedRecognizer()
{
    static TKAppleVoiceRecognizer recognizer;
    return recognizer;
}

void TKAppleVoiceRecognizer::recognizeWithLanguage(const QString& language, const QString&,
                                                   TKVoiceRecognizer::CallBack callBack, TKVoiceRecognizer::Failure failure)
{
    m_languageCode = language;
    m_callBack = std::move(callBack);
    // No platform recogniser on this device: refused, once.
    answerFailure(failure, QStringLiteral("voice recognition is not available for this language"));
}

TKIFlyVoiceRecognizer& TKIFlyVoiceRecognizer::sharedRecognizer()
{
    static TKIFlyVoiceRecognizer recognizer;
    return recognizer;
}

void TKIFlyVoiceRecognizer::fail(const QString& reason)
{
    if (m_answered)
        return;
    m_answered = true;
    const TKVoiceRecognizer::Failure failure = m_failure;
    if (failure)
        failure(reason);
}

void TKIFlyVoiceRecognizer::recognizeWithLanguage(const QString& languageCode, const QString& voiceUrl,
                                                  TKVoiceRecognizer::CallBack callBack,
                                                  TKVoiceRecognizer::Failure failure)
{
    IFlySpeechRecognizer* recognizer = IFlySpeechRecognizer::sharedInstance();
    const TKVoiceRecognizer::Samples audio = TKVoiceRecognizer::readVoiceFile(voiceUrl);
    if (!audio.error.isEmpty()) {
        answerFailure(failure, audio.error);
        return;
    }
    // An unfinished earlier request hears that it was replaced.
    if (!m_answered) {
        recognizer->cancel();
        fail(QStringLiteral("replaced by a newer recognition"));
    }
    m_languageCode = languageCode;
    m_callBack = std::move(callBack);
    m_failure = std::move(failure);
    m_result.clear();
    m_pieces = 0;
    m_answered = false;
    recognizer->setDelegate(this);
    recognizer->setParameter(languageCode == QLatin1String("CHS") ? QStringLiteral("zh_cn") : QStringLiteral("en_us"),
                             QStringLiteral("language"));
    recognizer->setParameter(QStringLiteral("iat.pcm"), QStringLiteral("asr_audio_path"));
    recognizer->setParameter(QStringLiteral("-1"), QStringLiteral("audio_source"));
    // The recogniser is shared: another user may have asked for plain results.
    recognizer->setParameter(QStringLiteral("json"), QStringLiteral("result_type"));
    recognizer->setParameter(QString::number(audio.sampleRate), QStringLiteral("sample_rate"));
    recognizer->startListening();
    recognizer->writeAudio(audio.samples);
    recognizer->stopListening();
}

void TKIFlyVoiceRecognizer::onResults(const QVariantList& results, bool isLast)
{
    if (m_answered)
        return;
    QString joined;
    const QVariantMap piece = results.value(0).toMap();
    for (auto it = piece.cbegin(); it != piece.cend(); ++it)
        joined += it.key();
    const QString text = ISRDataHelper::stringFromJson(joined);
    m_result = m_pieces == 0 ? text : m_result + text;
    ++m_pieces;
    if (!isLast)
        return;
    m_pieces = 0;
    m_answered = true;
    const QString result = m_result;
    m_result.clear();
    if (m_callBack)
        m_callBack(result);
}

void TKIFlyVoiceRecognizer::onCompleted(const IFlySpeechError& error)
{
    m_pieces = 0;
    m_result.clear();
    if (error.errorCode != 0)
        fail(QStringLiteral("voice recognition failed (%1)").arg(error.errorCode));
    else
        fail(QStringLiteral("no speech recognised"));
}
