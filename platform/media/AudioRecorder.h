#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QAudioSource;
class QIODevice;
class QTimer;

// A voice recorder in the manner of the phone's: linear PCM, 8000 Hz, 16-bit, mono, written
// to a WAV file when it stops. Samples come from the microphone through Qt Multimedia, or,
// when the setting "microphone/source" names a WAV file, from that file at the pace of the UI
// clock (see ClockTimer; silence once it runs out). Without either, record() fails and nothing is written.
// Metering gives the average and peak power of the last tenth of a second in decibels
// (−160 for silence, 0 for full scale). Main thread.
class AudioRecorder final : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleRate = 8000;

    // path: the file to write (its folder must exist).
    explicit AudioRecorder(const QString& path, QObject* parent = nullptr);
    ~AudioRecorder() override;

    [[nodiscard]] QString path() const { return m_path; }
    bool prepareToRecord();
    bool record();
    // Writes the file; a second stop does nothing.
    void stop();
    [[nodiscard]] bool isRecording() const { return m_recording; }
    // Seconds recorded so far (while recording) or in all (after stop).
    [[nodiscard]] double currentTime() const;

    void setMeteringEnabled(bool enabled) { m_metering = enabled; }
    [[nodiscard]] bool isMeteringEnabled() const { return m_metering; }
    void updateMeters();
    [[nodiscard]] double averagePowerForChannel(int channel) const;
    [[nodiscard]] double peakPowerForChannel(int channel) const;

    // The samples of a 16-bit PCM WAV file as 8000 Hz mono (resampled, channels mixed);
    // empty when the file is no such WAV.
    [[nodiscard]] static QByteArray readWavAsVoicePcm(const QString& path);
    // A WAV file around 16-bit samples: 8000 Hz mono unless told otherwise.
    [[nodiscard]] static QByteArray wavFileWithPcm(const QByteArray& pcm, quint32 rate = kSampleRate, quint16 channels = 1);
    // The length in seconds of a WAV file (0 when it is none).
    [[nodiscard]] static double wavDuration(const QString& path);

Q_SIGNALS:
    void finishedRecording(bool successfully);

private:
    void pullFeed();
    void pullDevice();

    QString m_path;
    bool m_prepared = false;
    bool m_recording = false;
    bool m_metering = false;
    bool m_written = false;
    QByteArray m_pcm;
    QByteArray m_feed;
    qint64 m_feedPos = 0;
    qint64 m_startedMs = 0;  // on the UI clock
    QTimer* m_pump = nullptr;
    QAudioSource* m_source = nullptr;
    QPointer<QIODevice> m_device;
    double m_average = -160;
    double m_peak = -160;
};
