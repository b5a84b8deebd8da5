/*
 * Speaks a text aloud: posts it to the HTTP service, checks the WAV that comes back, writes its
 * samples to a temporary file and plays that. A speech goes from Idle to Loading, then between
 * Playing and Paused, and back to Idle through end() or stopSpeaking(). A timer compares a clock
 * with the length of the voice to report progress and to find the end; the player is not asked.
 * Delegates may stop or restart from inside a callback, so session number and state are compared
 * again before work goes on.
 */
#include "platform/sdk/SpeechSynthesizer.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioPlayer.h"
#include "platform/net/ReplyReadBuffer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <QtEndian>

namespace {

constexpr qint64 kMaxSynthAudio = 16 * 1024 * 1024;
// Counted in UTF-8 bytes, not characters: at three bytes each, 2730 Chinese characters fit.
constexpr int kMaxSynthTextBytes = 8192;
constexpr int kSynthTickMs = 50;

struct SynthWave {
    int rate = 0;
    int channels = 0;
    QByteArray pcm;
};

// The samples of a 16-bit PCM WAV; rate 0 when the bytes are no such file.
SynthWave synthParseWave(const QByteArray& all)
{
    SynthWave wave;
    // Only the two tags are tested; the size field between them is ignored.
    if (all.size() < 12 || !all.startsWith("RIFF") || all.mid(8, 4) != "WAVE")
        return wave;
    int rate = 0, channels = 0, bits = 0, format = 0;
    qsizetype pos = 12;
    while (pos + 8 <= all.size()) {
        const quint32 size = qFromLittleEndian<quint32>(all.constData() + pos + 4);
        const qsizetype body = pos + 8;
        // Keeps the reads below inside the buffer. A chunk that claims more than is left ends the
        // walk, and what was found before it stays.
        if (size > quint32(all.size() - body))
            break;
        const QByteArray id = all.mid(pos, 4);
        // Offsets in this chunk: format at 0, channels at 2, sample rate at 4, bits per sample at
        // 14.
        if (id == "fmt " && size >= 16) {
            format = qFromLittleEndian<quint16>(all.constData() + body);
            channels = qFromLittleEndian<quint16>(all.constData() + body + 2);
            rate = int(qFromLittleEndian<quint32>(all.constData() + body + 4));
            bits = qFromLittleEndian<quint16>(all.constData() + body + 14);
        } else if (id == "data") {
            wave.pcm = all.mid(body, size);
        }
        // Chunks are padded to even length: a 5-byte body at 20 puts the next chunk at 26.
        pos = body + size + (size & 1);
    }
    // The zeros set at the start fail here too, so a file without a format chunk is refused. The
    // lower bounds also keep the caller's divisions by rate and frame size away from zero.
    if (format != 1 || bits != 16 || channels < 1 || channels > 2 || rate < 4000 || rate > 96000)
        return {};
    wave.rate = rate;
    wave.channels = channels;
    return wave;
}

// Puts the usual 44-byte header before the samples, so that a part of the voice can be played as a
// file of its own.
QByteArray synthWaveFile(const QByteArray& pcm, int rate, int channels)
{
    QByteArray wav("RIFF");
    auto put32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto put16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    // The size counts what follows this field: the 44 header bytes less the first 8, plus the
    // samples.
    put32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(quint16(channels));
    put32(quint32(rate));
    // Bytes per second: 16000 Hz mono gives 32000.
    put32(quint32(rate * channels * 2));
    put16(quint16(channels * 2));
    put16(16);
    wav.append("data");
    put32(quint32(pcm.size()));
    return wav + pcm;
}

}  // namespace

IFlySpeechSynthesizer* IFlySpeechSynthesizer::sharedInstance()
{
    static auto* synthesizer = new IFlySpeechSynthesizer;
    return synthesizer;
}

IFlySpeechSynthesizer::~IFlySpeechSynthesizer()
{
    release();
}

bool IFlySpeechSynthesizer::setParameter(const QString& value, const QString& key)
{
    if (key.isEmpty())
        return false;
    m_parameters.insert(key, value);
    return true;
}

void IFlySpeechSynthesizer::failLater(int session, const IFlySpeechError& error)
{
    // Delayed so that startSpeaking() returns before the delegate hears the error. A stop or a new
    // speech in between makes the test fail and the error is dropped.
    QTimer::singleShot(0, this, [this, session, error] {
        if (session == m_session && m_state == State::Loading)
            end(&error);
    });
}

void IFlySpeechSynthesizer::startSpeaking(const QString& text)
{
    // The old speech ends first, and its onSpeakCancel() comes before the new session number is
    // taken.
    if (m_state != State::Idle)
        stopSpeaking();
    const int session = ++m_session;
    m_state = State::Loading;
    // -1 differs from every percentage, so a first value of 0 is reported too.
    m_bufferProgress = -1;
    m_speakProgress = -1;
    IFlySpeechUtility* utility = IFlySpeechUtility::getUtility();
    if (!utility) {
        failLater(session, {IFlySpeechRecognizer::kErrorNoUtility, QStringLiteral("speech service not set up")});
        return;
    }
    const QString engine = m_parameters.value(QStringLiteral("engine_type"), QStringLiteral("cloud"));
    if (engine != QLatin1String("cloud")) {
        failLater(session, {kErrorEngineUnavailable, QStringLiteral("only the cloud voice is available")});
        return;
    }
    const QByteArray body = text.toUtf8();
    // Trimming serves this test only; the text is sent with its spaces.
    if (text.trimmed().isEmpty() || body.size() > kMaxSynthTextBytes) {
        failLater(session, {kErrorInvalidText, QStringLiteral("text empty or too long")});
        return;
    }
    QUrl url(Config::string(QStringLiteral("translationKit/speechSdkBase")) + QStringLiteral("/speech/tts"));
    QUrlQuery query;
    auto add = [&query](const QString& key, const QString& value) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("appid"), utility->appId());
    add(QStringLiteral("engine_type"), engine);
    add(QStringLiteral("voice_name"), m_parameters.value(QStringLiteral("voice_name"), QStringLiteral("xiaoyan")));
    for (const QString& key : {QStringLiteral("speed"), QStringLiteral("volume"), QStringLiteral("pitch")}) {
        if (m_parameters.contains(key))
            add(key, m_parameters.value(key));
    }
    url.setQuery(query);
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    constexpr int kTimeoutMs = 30000;
    request.setTransferTimeout(kTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain; charset=utf-8"));
    QNetworkReply* reply = m_network->post(request, body);
    endReplyAtDeadline(reply, kTimeoutMs);
    // Kept so that release() can abort the download.
    m_reply = reply;
    const auto answer = readCappedReplyBody(reply, kMaxSynthAudio);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, session](qint64 received, qint64 total) {
        // No share can be given while the total length is unknown, and none is given for a voice
        // over the limit.
        if (session != m_session || m_state != State::Loading || total <= 0 || total > kMaxSynthAudio)
            return;
        // 50000 of 200000 bytes give 25; the same percentage is not reported twice.
        const int progress = int(qMin<qint64>(100, received * 100 / total));
        if (progress != m_bufferProgress && m_delegate) {
            m_bufferProgress = progress;
            m_delegate->onBufferProgress(progress, QString());
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, answer, session] {
        reply->deleteLater();
        answer->take(reply, kMaxSynthAudio);
        // An aborted reply also emits finished; by then release() has set Idle, so it goes no
        // further.
        if (session == m_session && m_state == State::Loading)
            received(reply, *answer, session);
    });
}

void IFlySpeechSynthesizer::received(QNetworkReply* reply, const CappedReplyBody& answer, int session)
{
    // Cleared first, so that release(), reached through end(), does not abort a reply that has
    // already finished.
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A transport failure, also one after the status line (a reply ended at its deadline).
    const QNetworkReply::NetworkError failure = reply->error();
    // Status 0 means that no status line came. HTTP errors with a status line go on, so that a
    // JSON explanation in the body can still be read.
    if (failure != QNetworkReply::NoError && !answer.tooLarge && (status == 0 || failure < QNetworkReply::ContentAccessDenied)) {
        const IFlySpeechError error{IFlySpeechRecognizer::kErrorNetwork, QStringLiteral("network failure")};
        end(&error);
        return;
    }
    if (answer.tooLarge) {
        const IFlySpeechError error{IFlySpeechRecognizer::kErrorBadReply, QStringLiteral("unreadable voice")};
        end(&error);
        return;
    }
    const QByteArray& bytes = answer.bytes;
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // A JSON answer counts as a refusal whatever its status. A missing or zero code is replaced by
    // kErrorBadReply, because errorCode 0 would tell the delegate of success.
    if (type.contains(QLatin1String("json"))) {
        const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
        const int code = answer.value(QStringLiteral("code")).toInt();
        const IFlySpeechError error{code != 0 ? code : IFlySpeechRecognizer::kErrorBadReply,
                                    answer.value(QStringLiteral("desc")).toString(QStringLiteral("refused"))};
        end(&error);
        return;
    }
    const SynthWave wave = synthParseWave(bytes);
    if (status != 200 || wave.rate == 0 || wave.pcm.isEmpty()) {
        const IFlySpeechError error{IFlySpeechRecognizer::kErrorBadReply,
                                    status != 200 ? QStringLiteral("service answered %1").arg(status)
                                                  : QStringLiteral("unreadable voice")};
        end(&error);
        return;
    }
    // Whole frames only.
    const int frame = 2 * wave.channels;
    // Stereo frames take 4 bytes, so 4102 bytes are cut to 4100.
    m_pcm = wave.pcm.left(wave.pcm.size() / frame * frame);
    m_rate = wave.rate;
    m_channels = wave.channels;
    // 64000 bytes of 16000 Hz mono last 2000 ms. The product is formed in 64 bits because a long
    // voice times 1000 does not fit an int.
    m_durationMs = int(qint64(m_pcm.size()) * 1000 / (qint64(m_rate) * frame));
    // Brings the share to 100 when the download gave no usable total.
    if (m_delegate && m_bufferProgress != 100) {
        m_bufferProgress = 100;
        m_delegate->onBufferProgress(100, QString());
    }
    // The delegate may have stopped or replaced the speech in the callback just above.
    if (session != m_session)
        return;
    m_state = State::Playing;
    // Before onSpeakBegin(), so that a delegate which pauses at once finds timer and player in
    // place.
    playFrom(0);
    if (m_delegate)
        m_delegate->onSpeakBegin();
}

// Starts the voice at a position by writing the remaining samples to a new file for a new player;
// a resume therefore needs m_pcm to be still there.
void IFlySpeechSynthesizer::playFrom(int offsetMs)
{
    const int channels = m_channels;
    const qsizetype frame = 2 * channels;
    // 1500 ms at 16000 Hz mono are 24000 frames, or 48000 bytes. Rounding to frames before
    // multiplying by their size keeps the cut from splitting a sample.
    const qsizetype offset = qMin<qsizetype>(m_pcm.size(), qint64(offsetMs) * m_rate / 1000 * frame);
    if (m_player) {
        m_player->stop();
        m_player->deleteLater();
        m_player = nullptr;
    }
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    QDir().mkpath(Sandbox::tmpPath());
    m_path = QDir(Sandbox::tmpPath()).filePath(QStringLiteral("speech-synth-%1-%2.wav").arg(m_session).arg(offsetMs));
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(synthWaveFile(m_pcm.mid(offset), m_rate, channels));
    // Closed before the player opens the file, so that the samples are written out.
    file.close();
    m_player = new AudioPlayer(QUrl::fromLocalFile(m_path), nullptr, this);
    m_player->play();
    // The position is this offset plus the time on the clock started next.
    m_playedBeforeMs = offsetMs;
    m_clock.start();
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(kSynthTickMs);
        connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    m_timer->start();
}

int IFlySpeechSynthesizer::playedMs() const
{
    // While paused the clock is left running but not added; the stored position counts.
    if (m_state != State::Playing || !m_clock.isValid())
        return m_playedBeforeMs;
    return m_playedBeforeMs + int(m_clock.elapsed());
}

void IFlySpeechSynthesizer::tick()
{
    if (m_state != State::Playing)
        return;
    const int played = qMin(playedMs(), m_durationMs);
    // 500 of 2000 ms give 25, and a voice of no length counts as 100. The product fits an int: the
    // largest reply, at 4000 Hz mono, lasts about 2097 seconds.
    const int progress = m_durationMs > 0 ? played * 100 / m_durationMs : 100;
    if (progress != m_speakProgress && m_delegate) {
        m_speakProgress = progress;
        const int session = m_session;
        m_delegate->onSpeakProgress(progress);
        // The callback may have stopped, paused or replaced the speech; ending it here would then
        // hit the wrong one.
        if (session != m_session || m_state != State::Playing)
            return;
    }
    if (played >= m_durationMs)
        end(nullptr);
}

void IFlySpeechSynthesizer::pauseSpeaking()
{
    if (m_state != State::Playing)
        return;
    // Read before the state changes, since playedMs() adds the clock only while Playing.
    m_playedBeforeMs = qMin(playedMs(), m_durationMs);
    m_state = State::Paused;
    m_timer->stop();
    if (m_player)
        m_player->stop();
    if (m_delegate)
        m_delegate->onSpeakPaused();
}

void IFlySpeechSynthesizer::resumeSpeaking()
{
    if (m_state != State::Paused)
        return;
    m_state = State::Playing;
    const int session = m_session;
    // Told before the sound returns; if the delegate stops or pauses here, nothing is played.
    if (m_delegate)
        m_delegate->onSpeakResumed();
    if (session == m_session && m_state == State::Playing)
        playFrom(m_playedBeforeMs);
}

void IFlySpeechSynthesizer::stopSpeaking()
{
    if (m_state == State::Idle)
        return;
    // Lets a callback still on the stack see that its speech is over.
    ++m_session;
    release();
    if (m_delegate)
        m_delegate->onSpeakCancel();
}

void IFlySpeechSynthesizer::release()
{
    // Set before the abort below, which emits finished at once: the handler must no longer find
    // Loading. The member is cleared before the abort for the same reason of re-entry.
    m_state = State::Idle;
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->abort();
    }
    // The timer is only stopped; playFrom() uses it again.
    if (m_timer)
        m_timer->stop();
    if (m_player) {
        m_player->stop();
        m_player->deleteLater();
        m_player = nullptr;
    }
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
    m_pcm.clear();
    m_durationMs = 0;
    m_playedBeforeMs = 0;
}

void IFlySpeechSynthesizer::end(const IFlySpeechError* error)
{
    // Comes before the callback, so that the delegate finds Idle and can start the next speech
    // from onCompleted(). A null error means spoken to the end and becomes code 0.
    release();
    if (m_delegate)
        m_delegate->onCompleted(error ? *error : IFlySpeechError{});
}
