#include "messaging/AmrConverter.h"

#include "messaging/VoiceAmrCodec.h"
#include "messaging/WavData.h"
#include "messaging/amrnbcodec.h"
#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

namespace {

using EncoderPointer = std::unique_ptr<AmrnbEncoder, decltype(&destroyAmrnbCodec)>;

EncoderPointer makeEncoder()
{
    return {createAmrnbCodec("amrnb"), &destroyAmrnbCodec};
}

QString audioFolder()
{
    const QString folder = Sandbox::cachesPath() + QStringLiteral("/Audio");
    QDir().mkpath(folder);
    return folder;
}

VoiceSpan span(const QByteArray& data)
{
    return {reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size())};
}

QByteArray toByteArray(const VoiceBytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

void appendLittleEndian(QByteArray& output, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        output.append(char(value >> (8 * i)));
}

void appendSamples(QByteArray& output, const std::int16_t* samples)
{
    for (std::size_t i = 0; i < kAmrSamplesPerFrame; ++i)
        appendLittleEndian(output, std::uint16_t(samples[i]), 2);
}

// The 44-byte header of 16-bit mono audio at 8000 Hz.
QByteArray wavHeader(std::uint32_t length)
{
    QByteArray header;
    header.reserve(44);
    header.append("RIFF");
    appendLittleEndian(header, length + 36, 4);
    header.append("WAVE");
    header.append("fmt ");
    appendLittleEndian(header, 16, 4);
    appendLittleEndian(header, 1, 2);      // PCM
    appendLittleEndian(header, 1, 2);      // mono
    appendLittleEndian(header, 8000, 4);
    appendLittleEndian(header, 16000, 4);  // bytes per second
    appendLittleEndian(header, 2, 2);      // block align
    appendLittleEndian(header, 16, 2);
    header.append("data");
    appendLittleEndian(header, length, 4);
    return header;
}

// Decodes the AMR file at amrPath into a WAV file at wavPath, frame by frame.
bool decodeAmrFile(const QString& amrPath, const QString& wavPath)
{
    QFile amr(amrPath);
    if (amrPath.isEmpty() || wavPath.isEmpty() || !amr.open(QIODevice::ReadOnly))
        return false;
    if (amr.read(qint64(kAmrMagicSize)) != QByteArray(reinterpret_cast<const char*>(kAmrMagic), kAmrMagicSize))
        return false;
    AmrFrameDecoder decoder;
    if (!decoder.isValid())
        return false;
    auto wav = WavData::initTestWav(QFile::encodeName(wavPath).constData(), 8000, 16, 1);
    if (!wav)
        return false;
    const auto fail = [&] {
        wav.reset();
        QFile::remove(wavPath);
        return false;
    };
    unsigned char frame[kAmrMaxFrameSize];
    std::int16_t samples[kAmrSamplesPerFrame];
    QByteArray bytes;
    for (std::size_t count = 0; count < kMaxDecodedAmrFrames;) {
        char header = 0;
        if (!amr.getChar(&header))
            break;
        const std::size_t size = amrFrameSize(static_cast<unsigned char>(header));
        if (size == 0)
            continue;  // not a frame header: skip the byte
        frame[0] = static_cast<unsigned char>(header);
        const qint64 payload = qint64(size - 1);
        if (amr.read(reinterpret_cast<char*>(frame + 1), payload) != payload)
            break;
        decoder.decode(frame, size, samples);
        bytes.clear();
        appendSamples(bytes, samples);
        if (!wav->writeData(bytes.constData(), int(bytes.size())))
            return fail();
        ++count;
    }
    return wav->finish() || fail();
}

// Runs write into a fresh file next to path and puts it in place of path when it succeeds.
bool replaceWhole(const QString& path, const std::function<bool(const QString&)>& write)
{
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    temporary.setAutoRemove(false);
    if (!temporary.open())
        return false;
    const QString temporaryPath = temporary.fileName();
    temporary.close();
    if (!write(temporaryPath) ||
        std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporaryPath);
        return false;
    }
    return true;
}

}  // namespace

QString AmrConverter::amrConvertToWav(const QString& amrPath)
{
    const QString wavPath = audioFolder() + QStringLiteral("/receiveAmrAudio2Wav.wav");
    if (!replaceWhole(wavPath, [&](const QString& path) { return decodeAmrFile(amrPath, path); }))
        return {};
    return wavPath;
}

QString AmrConverter::amrConvertToWavDestPath(const QString& amrPath, const QString& destPath)
{
    if (!decodeAmrFile(amrPath, destPath))
        return {};
    return destPath;
}

QByteArray AmrConverter::amrToWav(const QByteArray& amrData)
{
    if (amrData.isNull() || amrData.size() < 7 || !hasAmrMagic(span(amrData)))
        return {};
    const VoiceSpan stream = span(amrData);
    AmrFrameDecoder decoder;
    if (!decoder.isValid())
        return {};
    QByteArray samples;
    std::int16_t frameSamples[kAmrSamplesPerFrame];
    std::size_t position = kAmrMagicSize;
    for (std::size_t count = 0; count < kMaxDecodedAmrFrames; ++count) {
        const auto frame = readNextAmrFrame(stream, position);
        if (!frame)
            break;
        decoder.decode(stream.data() + frame->offset, frame->size, frameSamples);
        appendSamples(samples, frameSamples);
        position += frame->consumed;
    }
    return wavHeader(std::uint32_t(samples.size())) + samples;
}

QString AmrConverter::wavConvertToAmr(const QString& audioPath)
{
    if (audioPath.isEmpty())
        return {};
    const EncoderPointer encoder = makeEncoder();
    if (!encoder)
        return {};
    const QString amrPath = audioFolder() + QStringLiteral("/recordAudioWav2Amr.amr");
    if (!encodeAmrnbFile(*encoder, audioPath, amrPath))
        return {};
    if (!QFileInfo::exists(amrPath))
        qWarning().noquote() << "get file information fail";
    return amrPath;
}

QByteArray AmrConverter::wav2Amr(const QString& audioPath)
{
    if (audioPath.isEmpty())
        return {};
    QFile source(audioPath);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray audio = source.readAll();
    const EncoderPointer encoder = makeEncoder();
    if (!encoder)
        return {};
    const VoiceBytes amr = encodeAmrnbStream(*encoder, span(audio), false);
    if (amr.empty())
        return {};
    return toByteArray(amr);
}

QByteArray AmrConverter::wavToAmr(const QByteArray& audioData)
{
    if (audioData.isNull())
        return {};
    const EncoderPointer encoder = makeEncoder();
    if (!encoder)
        return {};
    const VoiceBytes amr = encodeAmrnbStream(*encoder, span(audioData), true);
    if (amr.empty())
        return {};
    return toByteArray(amr);
}
