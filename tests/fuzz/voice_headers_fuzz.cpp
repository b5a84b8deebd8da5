// libFuzzer target: the recording and voice-file header readers without the codec: WAV
// chunks, CAF chunks, the MP4/3GP box walk and the AMR stream's magic and frame headers.
#include "messaging/VoiceAmrCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const VoiceSpan input(data, size);
    for (int bits : {8, 16}) {
        if (const auto pcm = locateVoicePcm(input, 1, bits)) {
            if (pcm->offset > size || pcm->length > size - pcm->offset)
                std::abort();
            (void)normalisedPcm(input, *pcm);
        }
    }
    if (cafAudioOffset(input) > size)
        std::abort();

    const VoiceBytes stream = extractAmrFromContainer(input);
    const VoiceSpan amr(stream);
    if (hasAmrMagic(amr)) {
        std::size_t position = kAmrMagicSize;
        std::size_t frames = 0;
        while (const auto frame = readNextAmrFrame(amr, position)) {
            if (frame->offset < position || frame->size == 0 || frame->size > kAmrMaxFrameSize
                || frame->offset + frame->size > amr.size() || position + frame->consumed != frame->offset + frame->size)
                std::abort();
            position += frame->consumed;
            if (++frames > amr.size())
                std::abort();  // the walk always moves forward
        }
        (void)readFirstAmrFrame(amr);
    }
    return 0;
}
