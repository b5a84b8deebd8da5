#include "messaging/amrnbcodec.h"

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

void encodeAmrnbBlocks(AmrnbEncoder& encoder, std::FILE* source, std::FILE* amr)
{
    std::fwrite(kAmrMagic, 1, kAmrMagicSize, amr);
    unsigned char block[kAmrPcmFrameBytes];
    unsigned char frame[kAmrMaxFrameSize];
    while (std::fread(block, 1, sizeof block, source) == sizeof block) {
        const int n = encoder.Enc(frame, block, int(sizeof block));
        std::fwrite(frame, 1, std::size_t(n), amr);
    }
}
