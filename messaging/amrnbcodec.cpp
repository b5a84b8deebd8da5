#include "messaging/amrnbcodec.h"

#include <QFile>
#include <QSaveFile>

#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <cstring>

AmrnbEncoder::AmrnbEncoder()
    : encoderState(Encoder_Interface_init(0))
{
}

AmrnbEncoder::~AmrnbEncoder()
{
    if (encoderState)
        Encoder_Interface_exit(encoderState);
}

int AmrnbEncoder::Enc(unsigned char* output, const unsigned char* input, int length)
{
    if (!encoderState || !output || !input || length <= 0)
        return 0;
    int written = 0;
    std::int16_t samples[kAmrSamplesPerFrame];
    unsigned char frame[kAmrMaxFrameSize * 2];
    for (int offset = 0; length - offset >= pcm_frame_size; offset += pcm_frame_size) {
        pcmFrameToMono(samples, input + offset, 1, 16);
        const int n = Encoder_Interface_Encode(encoderState, MR67, samples, frame, 0);
        if (n <= 0)
            continue;
        const int kept = std::min(n, dec_fream_size);
        std::memcpy(output + written, frame, std::size_t(kept));
        written += kept;
    }
    return written;
}

AmrnbEncoder* createAmrnbCodec(const char* name)
{
    if (!name || std::strcmp(name, "amrnb") != 0)
        return nullptr;
    auto* encoder = new AmrnbEncoder;
    if (!encoder->encoderState) {
        delete encoder;
        return nullptr;
    }
    return encoder;
}

void destroyAmrnbCodec(AmrnbEncoder* encoder)
{
    delete encoder;
}

VoiceBytes encodeAmrnbStream(AmrnbEncoder& encoder, VoiceSpan audio, bool keepTail)
{
    const auto pcm = locateVoicePcm(audio, 1, 16);
    if (!pcm)
        return {};
    const std::size_t sampleBytes = std::size_t(pcm->channels) * std::size_t(pcm->bits / 8);
    const std::size_t frameBytes = kAmrSamplesPerFrame * sampleBytes;
    // Samples in the layout pcmFrameToMono reads: little-endian, 8-bit unsigned.
    VoiceBytes copy;
    const unsigned char* input = audio.data() + pcm->offset;
    if (pcm->bigEndian || pcm->signed8) {
        copy = normalisedPcm(audio, *pcm);
        input = copy.data();
    }

    VoiceBytes output(kAmrMagic, kAmrMagic + kAmrMagicSize);
    output.reserve(kAmrMagicSize + (pcm->length / frameBytes + 1) * std::size_t(encoder.dec_fream_size));
    std::int16_t samples[kAmrSamplesPerFrame];
    unsigned char frame[kAmrPcmFrameBytes];
    unsigned char encoded[kAmrMaxFrameSize];
    const auto encodeFrame = [&](const unsigned char* block) {
        pcmFrameToMono(samples, block, pcm->channels, pcm->bits);
        for (std::size_t i = 0; i < kAmrSamplesPerFrame; ++i) {
            frame[2 * i] = static_cast<unsigned char>(samples[i]);
            frame[2 * i + 1] = static_cast<unsigned char>(std::uint16_t(samples[i]) >> 8);
        }
        const int n = encoder.Enc(encoded, frame, int(kAmrPcmFrameBytes));
        output.insert(output.end(), encoded, encoded + n);
    };
    std::size_t offset = 0;
    for (; pcm->length - offset >= frameBytes; offset += frameBytes)
        encodeFrame(input + offset);
    const std::size_t tail = (pcm->length - offset) / sampleBytes * sampleBytes;
    if (keepTail && tail > 0) {
        // Pad with silence: zero for 16-bit samples, the midpoint for unsigned 8-bit ones.
        VoiceBytes block(frameBytes, pcm->bits == 8 ? 0x80 : 0x00);
        std::memcpy(block.data(), input + offset, tail);
        encodeFrame(block.data());
    }
    return output;
}

bool encodeAmrnbFile(AmrnbEncoder& encoder, const QString& sourcePath, const QString& destPath)
{
    QFile source(sourcePath);
    if (sourcePath.isEmpty() || destPath.isEmpty() || !source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray audio = source.readAll();
    source.close();
    const VoiceBytes amr = encodeAmrnbStream(
        encoder, {reinterpret_cast<const unsigned char*>(audio.constData()), std::size_t(audio.size())},
        false);
    if (amr.empty())
        return false;
    QSaveFile output(destPath);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    output.write(reinterpret_cast<const char*>(amr.data()), qint64(amr.size()));
    return output.commit();
}
