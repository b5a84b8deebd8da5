#include "platform/media/AudioRecorder.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QFile>
#include <QMediaDevices>
#include <QSaveFile>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBytesPerSecond = AudioRecorder::kSampleRate * 2;

double decibelsOf(double amplitude)
{
    if (amplitude <= 0)
        return -160;
    return std::max(-160.0, 20 * std::log10(amplitude));
}

quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(p));
}

quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(p));
}

}  // namespace

AudioRecorder::AudioRecorder(const QString& path, QObject* parent) : QObject(parent), m_path(path) {}

AudioRecorder::~AudioRecorder()
{
    if (m_source)
        m_source->stop();
}

QByteArray AudioRecorder::readWavAsVoicePcm(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024)
        return {};
    const QByteArray all = file.readAll();
    if (all.size() < 12 || !all.startsWith("RIFF") || all.mid(8, 4) != "WAVE")
        return {};
    int channels = 0, rate = 0, bits = 0;
    QByteArray data;
    qsizetype pos = 12;
    while (pos + 8 <= all.size()) {
        const QByteArray id = all.mid(pos, 4);
        const quint32 size = le32(all.constData() + pos + 4);
        const qsizetype body = pos + 8;
        if (size > quint32(all.size() - body))
            break;
        if (id == "fmt " && size >= 16) {
            if (le16(all.constData() + body) != 1)
                return {};
            channels = le16(all.constData() + body + 2);
            rate = int(le32(all.constData() + body + 4));
            bits = le16(all.constData() + body + 14);
        } else if (id == "data") {
            data = all.mid(body, size);
        }
        pos = body + size + (size & 1);
    }
    if (channels < 1 || rate < 1000 || rate > 192000 || bits != 16 || data.isEmpty())
        return {};
    const qsizetype frames = data.size() / (2 * channels);
    const qsizetype outFrames = qsizetype(double(frames) * kSampleRate / rate);
    QByteArray out(outFrames * 2, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const qint16*>(data.constData());
    auto* o = reinterpret_cast<qint16*>(out.data());
    for (qsizetype i = 0; i < outFrames; ++i) {
        const qsizetype f = std::min(frames - 1, qsizetype(double(i) * rate / kSampleRate));
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += qFromLittleEndian<qint16>(in[f * channels + c]);
        o[i] = qToLittleEndian<qint16>(qint16(sum / channels));
    }
    return out;
}

QByteArray AudioRecorder::wavFileWithPcm(const QByteArray& pcm, quint32 rate, quint16 channels)
{
    QByteArray wav;
    auto put32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        wav.append(b, 4);
    };
    auto put16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian<quint16>(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    put32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    put32(rate * channels * 2);
    put16(quint16(channels * 2));
    put16(16);
    wav.append("data");
    put32(quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}

double AudioRecorder::wavDuration(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(4096);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return 0;
    quint32 byteRate = 0;
    qsizetype pos = 12;
    while (pos + 8 <= head.size()) {
        const QByteArray id = head.mid(pos, 4);
        const quint32 size = le32(head.constData() + pos + 4);
        if (id == "fmt " && pos + 20 <= head.size())
            byteRate = le32(head.constData() + pos + 16);
        if (id == "data") {
            if (!byteRate)
                return 0;
            const qint64 available = std::min<qint64>(size, file.size() - (pos + 8));
            return double(std::max<qint64>(0, available)) / byteRate;
        }
        pos += 8 + size + (size & 1);
    }
    return 0;
}

bool AudioRecorder::prepareToRecord()
{
    if (m_prepared)
        return true;
    const QString source = Config::string(QStringLiteral("microphone/source"));
    if (!source.isEmpty()) {
        m_feed = readWavAsVoicePcm(source);
        m_prepared = !m_feed.isEmpty();
        return m_prepared;
    }
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!input.isFormatSupported(format))
        return false;
    m_source = new QAudioSource(input, format, this);
    m_prepared = true;
    return true;
}

bool AudioRecorder::record()
{
    if (m_recording)
        return true;
    if (!prepareToRecord())
        return false;
    m_pcm.clear();
    m_written = false;
    m_recording = true;
    m_startedMs = ClockTimer::nowMs();
    if (!m_pump) {
        m_pump = new QTimer(this);
        m_pump->setInterval(20);
        connect(m_pump, &QTimer::timeout, this, [this] { m_source ? pullDevice() : pullFeed(); });
    }
    if (m_source) {
        m_device = m_source->start();
        if (!m_device) {
            m_recording = false;
            return false;
        }
    }
    m_pump->start();
    return true;
}

void AudioRecorder::pullFeed()
{
    // The samples due by now, from the file and then silence.
    const qint64 due = (ClockTimer::nowMs() - m_startedMs) * kBytesPerSecond / 1000 / 2 * 2;
    const qint64 missing = due - m_pcm.size();
    if (missing <= 0)
        return;
    const qint64 fromFeed = std::clamp<qint64>(m_feed.size() - m_feedPos, 0, missing);
    m_pcm.append(m_feed.constData() + m_feedPos, fromFeed);
    m_feedPos += fromFeed;
    m_pcm.append(QByteArray(missing - fromFeed, '\0'));
}

void AudioRecorder::pullDevice()
{
    if (m_device)
        m_pcm.append(m_device->readAll());
}

double AudioRecorder::currentTime() const
{
    return double(m_pcm.size()) / kBytesPerSecond;
}

void AudioRecorder::updateMeters()
{
    if (m_recording)
        m_source ? pullDevice() : pullFeed();
    // The last tenth of a second.
    const qsizetype window = std::min<qsizetype>(m_pcm.size() / 2, kSampleRate / 10);
    if (window <= 0) {
        m_average = m_peak = -160;
        return;
    }
    const auto* s = reinterpret_cast<const qint16*>(m_pcm.constData()) + (m_pcm.size() / 2 - window);
    double sum = 0;
    int peak = 0;
    for (qsizetype i = 0; i < window; ++i) {
        const int v = std::abs(int(qFromLittleEndian<qint16>(s[i])));
        sum += double(v) * v;
        peak = std::max(peak, v);
    }
    m_average = decibelsOf(std::sqrt(sum / window) / 32768.0);
    m_peak = decibelsOf(peak / 32768.0);
}

double AudioRecorder::averagePowerForChannel(int channel) const
{
    return channel == 0 && m_metering ? m_average : -160;
}

double AudioRecorder::peakPowerForChannel(int channel) const
{
    return channel == 0 && m_metering ? m_peak : -160;
}

void AudioRecorder::stop()
{
    if (!m_recording)
        return;
    m_source ? pullDevice() : pullFeed();
    m_recording = false;
    if (m_pump)
        m_pump->stop();
    if (m_source)
        m_source->stop();
    QSaveFile file(m_path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        file.write(wavFileWithPcm(m_pcm));
        ok = file.commit();
    }
    m_written = ok;
    Q_EMIT finishedRecording(ok);
}
