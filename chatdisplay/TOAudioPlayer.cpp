#include "chatdisplay/TOAudioPlayer.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TOAudioPlayer& TOAudioPlayer::sharedInstance()
{
    static auto* instance = new TOAudioPlayer;
    return *instance;
}

void TOAudioPlayer::setDelegate(TOAudioPlayerDelegate* delegate)
{
    m_delegate = delegate;
    auto* object = dynamic_cast<QObject*>(delegate);
    m_delegateObject = object;
    m_delegateIsObject = object != nullptr;
}

TOAudioPlayerDelegate* TOAudioPlayer::delegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

bool TOAudioPlayer::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

void TOAudioPlayer::playWithVoiceData(const QByteArray& data)
{
    setupPlayVoice();
    playVoiceWithVoiceData(data);
}

void TOAudioPlayer::setupPlayVoice()
{
    // Each preparation listens once more; the delegate ignores a repeated finish.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("UIApplicationWillResignActiveNotification"),
                                                    [this](const Notification&) { applicationWillResignActiveNotification(); });
    AudioSession::sharedInstance().setCategory(AudioSession::kCategoryPlayback);
}

void TOAudioPlayer::playWithVoiceUrl(const QString& path)
{
    const QFileInfo info(path);
    const QString documents = QDir::cleanPath(QDir(Sandbox::documentsPath()).absolutePath());
    QByteArray none;
    if (path.isEmpty() || path.contains(QLatin1String("..")) || !QDir::cleanPath(info.absoluteFilePath()).startsWith(documents + QLatin1Char('/'))) {
        playVoiceWithVoiceData(none);
        return;
    }
    // The will-start report and the play step on the main thread; the read off it.
    if (auto* d = delegate())
        d->audioPlayerWillStartPlayVoice();
    QPointer<TOAudioPlayer> self(this);
    const QString file = info.absoluteFilePath();
    Dispatch::asyncGlobal([self, file] {
        QFile f(file);
        QByteArray data;
        if (f.open(QIODevice::ReadOnly) && f.size() <= 32 * 1024 * 1024)
            data = f.readAll();
        Dispatch::asyncMain([self, data] {
            if (self)
                self->playVoiceWithVoiceData(data);
        });
    });
}

void TOAudioPlayer::playVoiceWithVoiceData(const QByteArray& data)
{
    if (m_player) {
        disconnect(m_player, nullptr, this, nullptr);
        m_player->stop();
        m_player->deleteLater();
        m_player = nullptr;
    }
    if (!data.isEmpty()) {
        // The platform player reads files: the data goes to a file of its own in tmp.
        const QString path = QDir(Sandbox::tmpPath()).filePath(QStringLiteral("voice-%1.wav").arg(++m_fileSerial % 4));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit()) {
            QString error;
            auto* player = new AudioPlayer(QUrl::fromLocalFile(path), &error, this);
            if (player->isValid()) {
                m_player = player;
                player->setVolume(1.0);
                connect(player, &AudioPlayer::finished, this, &TOAudioPlayer::playerDidFinish);
                player->play();
            } else {
                delete player;
            }
        }
    }
    if (auto* d = delegate())
        d->audioPlayerDidStartPlayVoice();
    // Data nothing can play ends at once, so the bubble does not keep playing.
    if (!m_player)
        playerDidFinish();
}

void TOAudioPlayer::stopPlayVoice()
{
    if (m_player && m_player->isPlaying())
        m_player->stop();
}

void TOAudioPlayer::applicationWillResignActiveNotification()
{
    if (auto* d = delegate())
        d->audioPlayerDidFinishPlayVoice();
}

void TOAudioPlayer::playerDidFinish()
{
    if (auto* d = delegate())
        d->audioPlayerDidFinishPlayVoice();
}
