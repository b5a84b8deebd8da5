/*
 * Converts speech between AMR-NB frames and 16-bit mono samples at 8000 Hz, in files or in memory.
 * Decoding walks the frames after the magic: the mode index in each header byte gives the payload
 * length, and so where the next frame starts. The file route writes samples as they are decoded,
 * while the memory route gathers them and then puts a header in front. Encoding to a file goes
 * through encodeAmrFile, whose result wav2Amr reads back and deletes; wavToAmr cuts its blocks
 * itself. An encoder or decoder lives for one call.
 */
#include "messaging/AmrConverter.h"

#include "messaging/VoiceAmrCodec.h"
#include "messaging/WavData.h"
#include "messaging/amrnbcodec.h"
#include "platform/foundation/Sandbox.h"

#include <QDateTime>
#include <QFile>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Bytes that follow the header byte, by mode index; 12 to 15 end the decoding.
constexpr int kPayloadSizes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 6, 5, 5, 0, 0, 0, 0};

// The mode index sits in bits 3 to 6 of the header byte: 0x3C gives 7, a payload of 31 bytes,
// while 0x7C gives 15 and ends the decoding.
bool endsDecoding(unsigned char header)
{
    return ((header >> 3) & 0x0F) >= 12;
}

int payloadSize(unsigned char header)
{
    return kPayloadSizes[(header >> 3) & 0x0F];
}

using EncoderPointer = std::unique_ptr<AmrnbEncoder, decltype(&destroyAmrnbCodec)>;

EncoderPointer makeEncoder()
{
    return {createAmrnbCodec("amrnb"), &destroyAmrnbCodec};
}

// unique_ptr calls its deleter only for a non-null pointer, so fclose never sees the null that a
// failed open leaves.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const QString& path, const char* mode)
{
    return File(path.isEmpty() ? nullptr : std::fopen(QFile::encodeName(path).constData(), mode));
}

QString audioPath(const QString& name)
{
    return Sandbox::cachesPath() + QStringLiteral("/Audio/") + name;
}

// Shifting instead of copying memory gives the same bytes on any host: 8000 (0x1F40) in four bytes
// becomes 40 1F 00 00.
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
    // The RIFF size leaves out its own first 8 bytes, so it is the remaining 36 header bytes plus
    // the samples: 356 for 320 bytes of samples.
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

}  // namespace

bool AmrConverter::decodeAmrFile(const QString& amrPath, const QString& wavPath)
{
    const File amr = openFile(amrPath, "rb");
    if (!amr)
        return false;
    unsigned char magic[kAmrMagicSize];
    // Checked before the output is opened, so a source that is not AMR leaves an existing WAV file
    // untouched.
    if (std::fread(magic, 1, kAmrMagicSize, amr.get()) != kAmrMagicSize
        || std::memcmp(magic, kAmrMagic, kAmrMagicSize) != 0)
        return false;
    // Nothing is written when the output cannot be opened; the decoding still succeeds.
    const std::unique_ptr<WavData> wav = WavData::initTestWav(QFile::encodeName(wavPath).constData(), 8000, 16, 1);
    // One decoder serves the whole file, because AMR speech frames are predicted from the ones
    // before them.
    AmrFrameDecoder decoder;
    unsigned char frame[kAmrMaxFrameSize];
    std::int16_t samples[kAmrSamplesPerFrame];
    QByteArray bytes;
    for (;;) {
        // Kept as int so that EOF stays distinct from a 0xFF byte.
        const int header = std::fgetc(amr.get());
        if (header == EOF || endsDecoding(static_cast<unsigned char>(header)))
            break;
        frame[0] = static_cast<unsigned char>(header);
        const std::size_t payload = std::size_t(payloadSize(frame[0]));
        // A frame cut off by the end of the file is dropped; the samples before it stay written.
        if (std::fread(frame + 1, 1, payload, amr.get()) != payload)
            break;
        decoder.decode(frame, payload + 1, samples);
        if (wav) {
            // Without this, the samples of earlier frames would be written again with each new
            // one.
            bytes.clear();
            appendSamples(bytes, samples);
            wav->writeData(bytes.constData(), int(bytes.size()));
        }
    }
    return true;
}

bool AmrConverter::encodeAmrFile(AmrnbEncoder& encoder, const QString& sourcePath, const QString& amrPath)
{
    const File source = openFile(sourcePath, "rb");
    if (!source)
        return false;
    // Opened after the source, since "wb" empties the file: a missing source must not cost the
    // previous output.
    const File amr = openFile(amrPath, "wb");
    if (!amr)
        return false;
    // Both files close on return, which flushes the output before a caller such as wav2Amr reads
    // it.
    encodeAmrnbBlocks(encoder, source.get(), amr.get());
    return true;
}

QString AmrConverter::amrConvertToWav(const QString& amrPath)
{
    const QString wavPath = audioPath(QStringLiteral("receiveAmrAudio2Wav.wav"));
    return decodeAmrFile(amrPath, wavPath) ? wavPath : QString();
}

QString AmrConverter::amrConvertToWavDestPath(const QString& amrPath, const QString& destPath)
{
    return decodeAmrFile(amrPath, destPath) ? destPath : QString();
}

QByteArray AmrConverter::amrToWav(const QByteArray& amrData)
{
    if (amrData.isNull() || amrData.size() < 7
        || !hasAmrMagic({reinterpret_cast<const unsigned char*>(amrData.constData()), std::size_t(amrData.size())}))
        return {};
    const auto* data = reinterpret_cast<const unsigned char*>(amrData.constData());
    const qsizetype length = amrData.size();
    AmrFrameDecoder decoder;
    QByteArray samples;
    std::int16_t frameSamples[kAmrSamplesPerFrame];
    qsizetype p = qsizetype(kAmrMagicSize);
    while (p + 1 < length) {
        const unsigned char header = data[p];
        if (endsDecoding(header))
            break;
        const int size = payloadSize(header);
        // Taken only when at least one byte follows the frame.
        if (p + size + 2 > length)
            break;
        decoder.decode(data + p, std::size_t(size) + 1, frameSamples);
        appendSamples(samples, frameSamples);
        p += size + 1;
    }
    // The header comes last because it needs the final sample length; when no frame was decoded,
    // the result is the 44 bytes alone.
    return wavHeader(std::uint32_t(samples.size())) + samples;
}

QString AmrConverter::wavConvertToAmr(const QString& audioPath)
{
    if (audioPath.isEmpty())
        return {};
    const EncoderPointer encoder = makeEncoder();
    if (!encoder)
        return {};
    // The leading :: reaches the helper function, which the parameter of the same name hides here.
    const QString amrPath = ::audioPath(QStringLiteral("recordAudioWav2Amr.amr"));
    if (!encodeAmrFile(*encoder, audioPath, amrPath))
        return {};
    struct stat status {};
    // A failed stat is only logged; the path is returned either way.
    if (::stat(QFile::encodeName(amrPath).constData(), &status) != 0)
        std::fputs("get file information fail\n", stderr);
    return amrPath;
}

QByteArray AmrConverter::wav2Amr(const QString& audioPath)
{
    if (audioPath.isEmpty())
        return {};
    const EncoderPointer encoder = makeEncoder();
    if (!encoder)
        return {};
    const QString amrPath = ::audioPath(QStringLiteral("temp%1.amr").arg(QDateTime::currentMSecsSinceEpoch()));
    if (!encodeAmrFile(*encoder, audioPath, amrPath))
        return {};
    QFile file(amrPath);
    // A temporary file that cannot be opened gives a null array, and its removal is still
    // attempted.
    QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    QFile::remove(amrPath);
    return data;
}

QByteArray AmrConverter::wavToAmr(const QByteArray& audioData)
{
    // Only null data is refused; empty but non-null data skips the loop and gives the 6-byte magic
    // alone.
    if (audioData.isNull())
        return {};
    const EncoderPointer encoder = makeEncoder();
    if (!encoder)
        return {};
    QByteArray amr;
    amr.reserve(10);
    amr.append(reinterpret_cast<const char*>(kAmrMagic), qsizetype(kAmrMagicSize));
    const auto* data = reinterpret_cast<const unsigned char*>(audioData.constData());
    const qsizetype length = audioData.size();
    unsigned char block[kAmrPcmFrameBytes];
    unsigned char frame[kAmrMaxFrameSize];
    const qsizetype whole = qsizetype(kAmrPcmFrameBytes);
    // For 640 bytes, the first pass takes 320 and the second, with 320 left and so not more than a
    // block, takes 319 and ends. For 641 bytes both passes take 320, and the single byte left over
    // ends the loop.
    for (qsizetype consumed = 0; length > 0;) {
        const qsizetype remaining = length - consumed;
        const bool full = remaining > whole;
        // A short block is what remains but its last byte, zero-filled.
        const qsizetype taken = full ? whole : remaining - 1;
        // Clears the previous block, whose samples would otherwise fill the tail of a short one.
        std::memset(block, 0, sizeof block);
        std::memcpy(block, data + consumed, std::size_t(taken));
        consumed += taken;
        const int n = encoder->Enc(frame, block, int(sizeof block));
        amr.append(reinterpret_cast<const char*>(frame), n);
        // Going on with one byte left would take 0 bytes and append a frame made from zeros only.
        if (!full || length - consumed == 1)
            break;
    }
    return amr;
}
