/*
 * Records to one fixed file and plays it or another, never both at once when started through
 * startRecording and startPlayingFile, which call ResetState first. A clock timer drives
 * updateRecordImage, which counts half-second ticks and reports the level; stopRecording turns
 * that count into audioTime. The recorder is kept for reuse, while the player lasts for one
 * playback and is dropped by stopPlaying, together with the proximity observer. The finish signals
 * of both lead to the same stop methods that callers use.
 */
#include "chat/HZRecordAndPlayTool.h"

#include "platform/foundation/DeviceSensors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/images/ImageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cmath>

HZRecordAndPlayTool* HZRecordAndPlayTool::sharedRecordTool()
{
    // The application object owns the instance and deletes it; the QPointer then reads null
    // instead of dangling.
    static QPointer<HZRecordAndPlayTool> instance;
    if (!instance) {
        instance = new HZRecordAndPlayTool;
        if (QCoreApplication::instance())
            instance->setParent(QCoreApplication::instance());
    }
    return instance;
}

AudioRecorder* HZRecordAndPlayTool::recorder()
{
    if (!m_recorder) {
        AudioSession& session = AudioSession::sharedInstance();
        session.setCategory(AudioSession::kCategoryPlayAndRecord);
        QDir documents(Sandbox::documentsPath());
        // Makes sure the folder exists before the recorder is given a path in it.
        documents.mkpath(QStringLiteral("."));
        m_recordFileUrl = QUrl::fromLocalFile(documents.filePath(QStringLiteral("file.wav")));
        m_recorder = new AudioRecorder(m_recordFileUrl.toLocalFile(), this);
        connect(m_recorder, &AudioRecorder::finishedRecording, this,
                &HZRecordAndPlayTool::audioRecorderDidFinishRecording);
        m_recorder->setMeteringEnabled(true);
    }
    return m_recorder;
}

void HZRecordAndPlayTool::startRecording()
{
    // Whatever is recording or playing must end before the file is deleted, as it may be using
    // that file.
    ResetState();
    destructionRecordingFile();
    AudioRecorder* rec = recorder();
    if (rec->prepareToRecord())
        (void)rec->record();
    // A new timer for each recording; stopRecording releases it.
    m_timer = new ClockTimer(this);
    m_timer->setInterval(500);
    connect(m_timer, &ClockTimer::timeout, this, &HZRecordAndPlayTool::updateRecordImage);
    m_timer->start();
    // Reports a level at once, so the delegate need not wait 500 ms for the first one.
    updateRecordImage();
}

int HZRecordAndPlayTool::levelForPeakPower(double decibels)
{
    // Decibels back to a linear amplitude, scaled so that 0 dB is 10. -20 dB gives 1 and level 0,
    // -10 dB gives about 3.16 and level 3, 0 dB gives level 4; level 5 needs a peak above 0 dB.
    const double v = 10 * std::pow(10.0, 0.05 * decibels);
    if (v <= 1.3)
        return 0;
    if (v <= 2)
        return 1;
    if (v <= 3)
        return 2;
    if (v <= 5)
        return 3;
    if (v <= 10)
        return 4;
    return 5;
}

void HZRecordAndPlayTool::updateRecordImage()
{
    ++m_second;
    // Stands for silence when there is no recorder, which comes out as level 0.
    double peak = -160;
    if (m_recorder) {
        m_recorder->updateMeters();
        peak = m_recorder->peakPowerForChannel(0);
    }
    if (m_delegate)
        m_delegate->recordTool_didstartRecoring(this, levelForPeakPower(peak));
}

void HZRecordAndPlayTool::stopRecording()
{
    if (m_recorder)
        m_recorder->stop();
    // Each tick is half a second, so 7 ticks give "3.500000".
    m_audioTime = QString::asprintf("%f", static_cast<double>(m_second) * 0.5);
    // A caller's stop and the recorder's finish signal can both lead here; the null checks let the
    // second pass skip timers already released.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    if (m_audioTimer) {
        m_audioTimer->stop();
        m_audioTimer->deleteLater();
    }
    m_timer = nullptr;
    m_audioTimer = nullptr;
}

void HZRecordAndPlayTool::destructionRecordingFile()
{
    // The url is empty until recorder() has run, so nothing is deleted before the first recording.
    if (m_recordFileUrl.isEmpty())
        return;
    QFile::remove(m_recordFileUrl.toLocalFile());
    QFile::remove(QDir(Sandbox::documentsPath()).filePath(QStringLiteral("file.amr")));
}

AudioPlayer* HZRecordAndPlayTool::playerFile(const QUrl& url)
{
    // A player that already exists is returned as it is and url is ignored; stopPlaying clears it,
    // so the next call loads the file asked for.
    if (!m_player) {
        AudioSession::sharedInstance().setCategory(AudioSession::kCategoryPlayback);
        QString error;
        m_player = new AudioPlayer(url.isEmpty() ? m_recordFileUrl : url, &error, this);
        connect(m_player, &AudioPlayer::finished, this, [this] { audioPlayerDidFinishPlaying(true); });
        // The flag keeps it to one observer, and removeNotification resets it.
        if (!m_observingProximity) {
            m_observingProximity = true;
            NotificationCenter::defaultCenter().addObserver(this, DeviceSensors::kProximityStateDidChange,
                                                           [this](const Notification&) { sensorStateChange(); });
        }
    }
    return m_player;
}

void HZRecordAndPlayTool::startPlayingFile(const QUrl& url, ImageView* image)
{
    ResetState();
    AudioPlayer* p = playerFile(url);
    if (image) {
        m_playImage = image;
        image->setAnimationDuration(900);
        image->startAnimating();
    }
    DeviceSensors::setProximityMonitoringEnabled(true);
    (void)p->play();
}

void HZRecordAndPlayTool::stopPlaying()
{
    DeviceSensors::setProximityMonitoringEnabled(false);
    if (m_player) {
        m_player->stop();
        // Deleted later, not at once, because this can run inside the player's own finished
        // signal.
        m_player->deleteLater();
    }
    // The image view belongs to the caller and may be gone by now; the QPointer then reads null.
    if (m_playImage)
        m_playImage->stopAnimating();
    m_player = nullptr;
    m_playImage = nullptr;
    removeNotification();
}

void HZRecordAndPlayTool::sensorStateChange()
{
    // At the ear the sound goes to the earpiece, otherwise to the loudspeaker.
    AudioSession::sharedInstance().setCategory(DeviceSensors::proximityState() ? AudioSession::kCategoryPlayAndRecord
                                                                               : AudioSession::kCategoryPlayback);
}

void HZRecordAndPlayTool::ResetState()
{
    if (m_recorder && m_recorder->isRecording())
        stopRecording();
    if (m_player && m_player->isPlaying())
        stopPlaying();
}

void HZRecordAndPlayTool::showVideoTimer(QTimer* /*timer*/)
{
    ++m_second;
}

void HZRecordAndPlayTool::removeNotification()
{
    if (!m_observingProximity)
        return;
    m_observingProximity = false;
    NotificationCenter::defaultCenter().removeObserver(this, DeviceSensors::kProximityStateDidChange);
}

void HZRecordAndPlayTool::audioRecorderDidFinishRecording(bool successfully)
{
    if (successfully)
        stopRecording();
}

void HZRecordAndPlayTool::audioPlayerDidFinishPlaying(bool successfully)
{
    if (successfully)
        stopPlaying();
}
