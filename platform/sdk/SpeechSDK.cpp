/*
 * Turns speech into text: samples come from the microphone or from the caller, go to the HTTP
 * service in one request when listening ends, and return as text pieces for the delegate. A
 * session runs from startListening() through stopListening(), send() and finish(); silence or the
 * time limit can end microphone listening without the caller. The session number ties the steps
 * together: starting and cancelling raise it, and finish() drops whatever carries an older one.
 * The utility with the app id is shared by the process and has to exist by the time audio is sent.
 */
#include "platform/sdk/SpeechSDK.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/CapturePermission.h"
#include "platform/net/ReplyReadBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QPair>
#include <QUrlQuery>

namespace {

IFlySpeechUtility* g_speechUtility = nullptr;
// Bounds written audio only: 16-bit mono at 16000 Hz takes 32000 bytes a second, so about 131
// seconds fit.
constexpr qsizetype kMaxSpeechAudio = 4 * 1024 * 1024;
// Both the timer's interval and the amount a tick adds to the counters, so silence and listening
// time are counted in ticks, not read from a clock.
constexpr int kListenTickMs = 100;
// Louder than this (average power, dB) counts as speech.
constexpr double kSpeechLevelDb = -45;

// A result piece's text and confidence from its JSON form {"ws": [{"cw": [{"w", "sc"}]}]}.
QPair<QString, QString> speechPlainPiece(const QString& json)
{
    const QJsonObject piece = QJsonDocument::fromJson(json.toUtf8()).object();
    QString text;
    QString confidence;
    // Only the first candidate of a word is used. Words "ni" (sc 0.9) and "hao" (sc 0.5) give the
    // text "nihao" and the confidence "0.9", since the first numeric score stands for the whole
    // piece. Input that is not JSON gives an empty text and "0".
    for (const QJsonValue& word : piece.value(QStringLiteral("ws")).toArray()) {
        const QJsonObject best = word.toObject().value(QStringLiteral("cw")).toArray().at(0).toObject();
        text += best.value(QStringLiteral("w")).toString();
        if (confidence.isEmpty() && best.value(QStringLiteral("sc")).isDouble())
            confidence = QString::number(best.value(QStringLiteral("sc")).toDouble());
    }
    return {text, confidence.isEmpty() ? QStringLiteral("0") : confidence};
}

}  // namespace

bool IFlySpeechUtility::setParameter(const QString& value, const QString& key)
{
    if (key.isEmpty())
        return false;
    m_parameters.insert(key, value);
    return true;
}

IFlySpeechUtility* IFlySpeechUtility::createUtility(const QString& parameters)
{
    QString appId;
    // Spaces round the name and the value are dropped, and the value starts after the first '=':
    // "lang=x, appid = a=b" gives "a=b". With several app ids the last one counts.
    for (const QString& pair : parameters.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0 && pair.left(eq).trimmed() == QLatin1String("appid"))
            appId = pair.mid(eq + 1).trimmed();
    }
    // Checked before the delete, so a refused string leaves the present utility in place.
    if (appId.isEmpty())
        return nullptr;
    // The old utility goes with its parameters; pointers to it from earlier calls must not be used
    // afterwards.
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

IFlySpeechRecognizer::~IFlySpeechRecognizer()
{
    stopMicrophone();
}

bool IFlySpeechRecognizer::setParameter(const QString& value, const QString& key)
{
    if (key.isEmpty())
        return false;
    m_parameters.insert(key, value);
    return true;
}

int IFlySpeechRecognizer::parameterMs(const QString& key, int fallback) const
{
    bool ok = false;
    const int value = m_parameters.value(key).toInt(&ok);
    // Missing, non-numeric, zero and negative values give the fallback; larger ones are capped at
    // ten minutes, so "900000" becomes 600000.
    return ok && value > 0 ? qMin(value, 600000) : fallback;
}

bool IFlySpeechRecognizer::startListening()
{
    stopMicrophone();
    // From here on, replies and delayed errors of the previous session no longer match and are
    // dropped.
    ++m_session;
    m_audio.clear();
    m_listening = true;
    // No recorder is made in this mode; a null m_recorder is what later tells stopListening() to
    // send m_audio.
    if (m_parameters.value(QStringLiteral("audio_source")) == QLatin1String("-1"))
        return true;
    // The microphone, through the platform's recorder.
    if (CapturePermission::audioAuthorizationStatus() != CapturePermission::Status::Authorized) {
        m_listening = false;
        // Delayed, so the caller has its false before the delegate hears the error.
        finishLater(m_session, {kErrorMicrophone, QStringLiteral("microphone access refused")});
        return false;
    }
    QDir().mkpath(Sandbox::tmpPath());
    m_recordPath = QDir(Sandbox::tmpPath()).filePath(QStringLiteral("speech-listen-%1.wav").arg(m_session));
    m_recorder = new AudioRecorder(m_recordPath, this);
    m_recorder->setMeteringEnabled(true);
    if (!m_recorder->record()) {
        stopMicrophone();
        m_listening = false;
        finishLater(m_session, {kErrorMicrophone, QStringLiteral("no microphone")});
        return false;
    }
    m_heardSpeech = false;
    m_silentMs = 0;
    m_listenedMs = 0;
    m_listenTimer = new QTimer(this);
    m_listenTimer->setInterval(kListenTickMs);
    connect(m_listenTimer, &QTimer::timeout, this, [this] { listenTick(); });
    m_listenTimer->start();
    return true;
}

void IFlySpeechRecognizer::listenTick()
{
    if (!m_recorder)
        return;
    m_recorder->updateMeters();
    const double power = m_recorder->averagePowerForChannel(0);
    // Maps -60 dB to 0, -30 dB to 15 and 0 dB to 30; quieter or louder readings are clamped.
    if (m_delegate)
        m_delegate->onVolumeChanged(qBound(0, int((power + 60) / 2), 30));
    m_listenedMs += kListenTickMs;
    if (power > kSpeechLevelDb) {
        m_heardSpeech = true;
        m_silentMs = 0;
    } else {
        m_silentMs += kListenTickMs;
    }
    // Until a loud tick comes, the silence is counted from the start and measured against
    // "vad_bos"; afterwards from the last loud tick against "vad_eos". By default that is 50 quiet
    // ticks without speech, or 18 after it.
    const bool ended = m_heardSpeech ? m_silentMs >= parameterMs(QStringLiteral("vad_eos"), 1800)
                                     : m_silentMs >= parameterMs(QStringLiteral("vad_bos"), 5000);
    if (ended || m_listenedMs >= parameterMs(QStringLiteral("speech_timeout"), 60000))
        stopListening();
}

// Can run inside the listening timer's own timeout (listenTick(), then stopListening()), hence
// deleteLater() instead of delete. The members are cleared at once, so repeated calls do nothing.
// The recording is removed last, after the recorder has stopped.
void IFlySpeechRecognizer::stopMicrophone()
{
    if (m_listenTimer) {
        m_listenTimer->stop();
        m_listenTimer->deleteLater();
        m_listenTimer = nullptr;
    }
    if (m_recorder) {
        m_recorder->stop();
        m_recorder->deleteLater();
        m_recorder = nullptr;
    }
    if (!m_recordPath.isEmpty()) {
        QFile::remove(m_recordPath);
        m_recordPath.clear();
    }
}

void IFlySpeechRecognizer::keepAudio(const QByteArray& samples) const
{
    // Only a file name: the samples stay in the Caches folder.
    const QString name = QFileInfo(m_parameters.value(QStringLiteral("asr_audio_path"))).fileName();
    // Nothing is kept without a name, nor under names such as ".." or ".hidden".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return;
    QDir().mkpath(Sandbox::cachesPath());
    QFile file(QDir(Sandbox::cachesPath()).filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(samples);
}

void IFlySpeechRecognizer::finishLater(int session, const IFlySpeechError& error)
{
    // Waits for the event loop; the timer's context object drops the call if the recogniser is
    // destroyed first, and finish() drops it if the session has changed.
    QTimer::singleShot(0, this, [this, session, error] { finish(session, {}, error); });
}

bool IFlySpeechRecognizer::writeAudio(const QByteArray& samples)
{
    // A chunk that would pass the limit is refused whole; the samples accepted before it stay.
    if (!m_listening || m_audio.size() + samples.size() > kMaxSpeechAudio)
        return false;
    m_audio += samples;
    return true;
}

void IFlySpeechRecognizer::cancel()
{
    stopMicrophone();
    // A request under way is not aborted: its reply still arrives, but finish() ignores it because
    // of the older number.
    ++m_session;
    m_listening = false;
    m_audio.clear();
}

void IFlySpeechRecognizer::finish(int session, const QVariantList& pieces, const IFlySpeechError& error)
{
    // Pieces, then the end, each on the main queue, for this session only.
    const bool plain = m_parameters.value(QStringLiteral("result_type")) == QLatin1String("plain");
    for (int i = 0; i < pieces.size(); ++i) {
        // Checked before each piece, because the delegate may cancel, restart or detach itself
        // inside onResults().
        if (session != m_session || !m_delegate)
            return;
        QVariantMap piece;
        if (plain) {
            // With "plain" a piece becomes {"nihao": "0.9"}; otherwise its JSON text is the key,
            // with an empty value.
            const auto [text, confidence] = speechPlainPiece(pieces.at(i).toString());
            piece.insert(text, confidence);
        } else {
            piece.insert(pieces.at(i).toString(), QString());
        }
        m_delegate->onResults({piece}, i == pieces.size() - 1);
    }
    if (session == m_session && m_delegate)
        m_delegate->onCompleted(error);
}

void IFlySpeechRecognizer::stopListening()
{
    if (!m_listening)
        return;
    m_listening = false;
    // Taken before the delegate is called: if onEndOfSpeech() cancels or starts anew, what follows
    // still carries the old number and its outcome is dropped.
    const int session = m_session;
    if (m_recorder) {
        m_listenTimer->stop();
        m_recorder->stop();
        // Must come after the recorder's stop() and before stopMicrophone(), which deletes the
        // file.
        const QByteArray recorded = AudioRecorder::readWavAsVoicePcm(m_recordPath);
        // Copied because a new session started from onEndOfSpeech() would reset the member.
        const bool heard = m_heardSpeech;
        stopMicrophone();
        if (m_delegate)
            m_delegate->onEndOfSpeech();
        keepAudio(recorded);
        // Without a loud tick nothing is sent, though the samples were already kept above.
        if (!heard || recorded.isEmpty()) {
            finishLater(session, {kErrorNoSpeech, QStringLiteral("no speech heard")});
            return;
        }
        send(session, recorded, QString::number(AudioRecorder::kSampleRate));
        return;
    }
    const QByteArray audio = m_audio;
    m_audio.clear();
    keepAudio(audio);
    send(session, audio, m_parameters.value(QStringLiteral("sample_rate")));
}

void IFlySpeechRecognizer::send(int session, const QByteArray& audio, const QString& sampleRate)
{
    // Looked up at sending, so a utility created while listening still counts.
    IFlySpeechUtility* utility = IFlySpeechUtility::getUtility();
    if (!utility) {
        finishLater(session, {kErrorNoUtility, QStringLiteral("speech service not set up")});
        return;
    }
    QUrl url(Config::string(QStringLiteral("translationKit/speechSdkBase")) + QStringLiteral("/speech/iat"));
    QUrlQuery query;
    // Encoded beforehand because QUrlQuery leaves a plain '+' as it is; this way it travels as
    // %2B.
    query.addQueryItem(QStringLiteral("appid"), QString::fromLatin1(QUrl::toPercentEncoding(utility->appId())));
    // The service's default language is Mandarin.
    query.addQueryItem(QStringLiteral("language"), QString::fromLatin1(QUrl::toPercentEncoding(
                           m_parameters.value(QStringLiteral("language"), QStringLiteral("zh_cn")))));
    for (const QString& key : {QStringLiteral("accent")}) {
        if (m_parameters.contains(key))
            query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(m_parameters.value(key))));
    }
    if (!sampleRate.isEmpty())
        query.addQueryItem(QStringLiteral("sample_rate"), QString::fromLatin1(QUrl::toPercentEncoding(sampleRate)));
    url.setQuery(query);
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    constexpr int kTimeoutMs = 30000;
    request.setTransferTimeout(kTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    QNetworkReply* reply = m_network->post(request, audio);
    // The transfer timeout covers a stalled connection; this one also ends a reply that keeps
    // trickling in.
    endReplyAtDeadline(reply, kTimeoutMs);
    constexpr qint64 kMaxAnswerBytes = 1024 * 1024;
    const auto answer = readCappedReplyBody(reply, kMaxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, answer, session] {
        reply->deleteLater();
        // A transport failure, also one after the status line (a reply ended at its deadline).
        const QNetworkReply::NetworkError error = reply->error();
        // Codes below ContentAccessDenied are connection and proxy failures. An HTTP error such as
        // 404 with a status line passes on, so that a code in its body can reach the delegate. An
        // oversized answer is not reported as a network failure either.
        if (error != QNetworkReply::NoError && !answer->tooLarge
            && (error < QNetworkReply::ContentAccessDenied
                || !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())) {
            finish(session, {}, {kErrorNetwork, QStringLiteral("network failure")});
            return;
        }
        answer->take(reply, kMaxAnswerBytes);
        const QJsonObject body = QJsonDocument::fromJson(answer->bytes).object();
        const QJsonValue code = body.value(QStringLiteral("code"));
        // Also catches bodies that are not JSON, which parse to an empty object.
        if (!code.isDouble()) {
            finish(session, {}, {kErrorBadReply, QStringLiteral("unreadable reply")});
            return;
        }
        if (code.toInt() != 0) {
            finish(session, {}, {code.toInt(), body.value(QStringLiteral("desc")).toString()});
            return;
        }
        QVariantList pieces;
        // Entries that are not strings are left out here, so the last flag falls on the last piece
        // really delivered. With no pieces the delegate hears only onCompleted() with code 0.
        for (const QJsonValue& piece : body.value(QStringLiteral("pieces")).toArray()) {
            if (piece.isString())
                pieces.append(piece.toString());
        }
        finish(session, pieces, {});
    });
}
