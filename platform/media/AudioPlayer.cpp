#include "platform/media/AudioPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>

#include <algorithm>

AudioPlayer::AudioPlayer(const QUrl& url, QString* error, QObject* parent) : QObject(parent), m_url(url)
{
    const QFileInfo file(url.toLocalFile());
    m_valid = url.isLocalFile() && file.isFile() && file.isReadable() && file.size() > 0;
    if (!m_valid) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(url.toString());
        return;
    }
    if (!QMediaDevices::defaultAudioOutput().isNull()) {
        m_player = new QMediaPlayer(this);
        m_output = new QAudioOutput(this);
        m_player->setAudioOutput(m_output);
        m_player->setSource(url);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                oneEnded();
        });
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this] { oneEnded(); });
    } else {
        m_nullTimer = new QTimer(this);
        m_nullTimer->setSingleShot(true);
        connect(m_nullTimer, &QTimer::timeout, this, [this] { oneEnded(); });
    }
}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_output)
        m_output->setVolume(float(m_volume));
}

bool AudioPlayer::play()
{
    if (!m_valid)
        return false;
    m_playing = true;
    startOne();
    return true;
}

void AudioPlayer::startOne()
{
    ++m_plays;
    if (m_player) {
        m_player->setPosition(0);
        m_player->play();
    } else {
        m_nullTimer->start(1000);
    }
}

void AudioPlayer::oneEnded()
{
    if (!m_playing)
        return;
    if (m_plays <= m_loops) {
        startOne();
        return;
    }
    m_playing = false;
    Q_EMIT finished();
}

void AudioPlayer::stop()
{
    m_playing = false;
    if (m_player)
        m_player->stop();
    if (m_nullTimer)
        m_nullTimer->stop();
}
