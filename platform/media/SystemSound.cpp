/*
 * Plays one short chime for a sound request, or logs why it cannot. A request reaches the observer
 * first, is turned away if it is the vibration or if there is no application or output device, and
 * only then asks for the effect. The chime is computed in memory, written to the caches folder and
 * loaded from there, as QSoundEffect plays from a URL. The observer and the effect live in
 * function-level statics, so they are created on first use and shared by later calls.
 */
#include "platform/media/SystemSound.h"

#include "platform/foundation/Sandbox.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QtMath>

#include <memory>

namespace {

std::function<void(unsigned)>& observer()
{
    static std::function<void(unsigned)> instance;
    return instance;
}

// A short two-note chime as 16-bit mono WAV at 22050 Hz.
QByteArray chimeWav()
{
    constexpr int rate = 22050;
    const struct { double hz; int ms; } notes[] = {{1318.5, 90}, {1760.0, 140}};
    QByteArray samples;
    QDataStream out(&samples, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (const auto& note : notes) {
        // 22050 * 90 / 1000 gives 1984 samples for the first note, the half sample being dropped,
        // and 3087 for the second.
        const int count = rate * note.ms / 1000;
        for (int i = 0; i < count; ++i) {
            // Falls in a straight line from 1 to nearly 0 within each note, so a note does not end
            // in an audible click.
            const double fade = 1.0 - double(i) / count;
            out << qint16(qSin(2 * M_PI * note.hz * i / rate) * 9000 * fade);
        }
    }
    QByteArray wav;
    QDataStream header(&wav, QIODevice::WriteOnly);
    header.setByteOrder(QDataStream::LittleEndian);
    header.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36, plus 5071
    // samples of 2 bytes, 10178 in all.
    header << quint32(36 + samples.size());
    header.writeRawData("WAVEfmt ", 8);
    header << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    header.writeRawData("data", 4);
    header << quint32(samples.size());
    return wav + samples;
}

QSoundEffect* chime()
{
    // Set only once the file is ready, so after a failure the next call tries again.
    static QSoundEffect* effect = nullptr;
    if (effect)
        return effect;
    const QString path = QDir(Sandbox::cachesPath()).filePath(QStringLiteral("system-sound-1007.wav"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.exists() && (!file.open(QIODevice::WriteOnly) || file.write(chimeWav()) <= 0))
        return nullptr;
    file.close();
    effect = new QSoundEffect(QCoreApplication::instance());
    effect->setSource(QUrl::fromLocalFile(path));
    effect->setVolume(0.6);
    return effect;
}

}  // namespace

void SystemSound::AudioServicesPlaySystemSound(unsigned soundId)
{
    if (observer())
        observer()(soundId);
    if (soundId == kVibrate) {
        qInfo("system sound %u: no vibration on this device", soundId);
        return;
    }
    if (!QCoreApplication::instance() || QMediaDevices::defaultAudioOutput().isNull()) {
        qInfo("system sound %u: no audio output, not played", soundId);
        return;
    }
    if (QSoundEffect* effect = chime())
        effect->play();
    else
        qInfo("system sound %u: could not prepare the sound", soundId);
}

void SystemSound::setObserver(std::function<void(unsigned)> observer_)
{
    observer() = std::move(observer_);
}
