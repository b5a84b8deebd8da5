/*
 * Plays one http(s) address in one of two ways, chosen once in the constructor: through a media
 * player when there is an output device, otherwise by reading and discarding the bytes. Both ways
 * report through end(), which lets just the first outcome of a play through. The gate is
 * m_playing: play() raises it, while pause(), end() and the destructor lower it, so late callbacks
 * from a stopped stream are dropped.
 */
#include "platform/media/AudioStreamPlayer.h"

#include "platform/net/ReplyReadBuffer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// A stream silent this long has ended; read without an output, one still coming in this long
// after its request (trickling) is given up as well.
constexpr int kStreamSilenceMs = 60000;

}  // namespace

AudioStreamPlayer::AudioStreamPlayer(const QUrl& url, QObject* parent) : QObject(parent), m_url(url)
{
    const QString scheme = url.scheme().toLower();
    m_valid = url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    // Without an output m_player stays null, which play() takes as the sign to read the stream
    // instead.
    if (!m_valid || QMediaDevices::defaultAudioOutput().isNull())
        return;
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            end(QString());
        else if (status == QMediaPlayer::InvalidMedia)
            end(QStringLiteral("the stream cannot be played"));
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& message) {
        end(message.isEmpty() ? QStringLiteral("the stream cannot be played") : message);
    });
}

AudioStreamPlayer::~AudioStreamPlayer()
{
    m_playing = false;
    if (m_reply) {
        // abort() emits finished itself, so the handler is disconnected first and cannot run on an
        // object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool AudioStreamPlayer::play()
{
    if (!m_valid)
        return false;
    // Ends the play under way, so a repeated play() starts over with one reply at a time.
    pause();
    m_playing = true;
    if (m_player) {
        m_player->setSource(m_url);
        m_player->play();
    } else {
        readToTheEnd();
    }
    return true;
}

void AudioStreamPlayer::pause()
{
    m_playing = false;
    if (m_player)
        m_player->stop();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        // This also silences the handler that would have called deleteLater(), so the reply is
        // released here.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void AudioStreamPlayer::readToTheEnd()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_url);
    request.setTransferTimeout(kStreamSilenceMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    endReplyAtDeadline(reply, kStreamSilenceMs);
    // The bytes are taken as they come and let go, as an output would play them.
    connect(reply, &QNetworkReply::readyRead, this, [reply] { reply->skip(reply->bytesAvailable()); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // A reply that pause() has let go no longer speaks for the current play.
        if (m_reply != reply)
            return;
        m_reply = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A transport failure, also one after the status line (a reply ended at its deadline).
        const bool transport = reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied;
        // A 404 has an error code above the transport range and gives "HTTP 404"; a reply cut off
        // after a 200 gives "no connection".
        if (reply->error() != QNetworkReply::NoError || status >= 400)
            end(status && !transport ? QStringLiteral("HTTP %1").arg(status) : QStringLiteral("no connection"));
        else
            end(QString());
    });
}

void AudioStreamPlayer::end(const QString& failure)
{
    // A failing player can report both an error and InvalidMedia; the second report stops here.
    if (!m_playing)
        return;
    // Lowered before the signal, so a slot may call play() again and keep its new state.
    m_playing = false;
    if (failure.isEmpty())
        Q_EMIT finished();
    else
        Q_EMIT failed(failure);
}
