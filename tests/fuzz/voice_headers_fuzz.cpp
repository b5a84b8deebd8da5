// libFuzzer target: the recording and voice-file header readers without the codec: WAV
// chunks, CAF chunks, the MP4/3GP box walk and the AMR stream's magic and frame headers.
#include "messaging/VoiceAmrCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const VoiceSpan input(data, size);
    if (const auto samples = wavDataChunk(input)) {
        if (samples->offset > size || samples->length > size - samples->offset)
            std::abort();
    }
    if (cafAudioOffset(input) > size)
        std::abort();

    const VoiceBytes stream = extractAmrFromContainer(input);
    const VoiceSpan amr(stream);
    if (hasAmrMagic(amr)) {
        if (const auto first = readFirstAmrFrame(amr)) {
            if (first->offset != kAmrMagicSize || first->size == 0 || first->size > kAmrMaxFrameSize
                || first->offset + first->size >= amr.size())
                std::abort();
            const unsigned char header = amr[first->offset];
            std::size_t position = first->offset + first->size;
            std::size_t frames = 0;
            while (const auto frame = readNextAmrFrame(amr, position, header, first->size)) {
                if (frame->offset < position || amr[frame->offset] != header || frame->offset + frame->size >= amr.size()
                    || position + frame->consumed != frame->offset + frame->size)
                    std::abort();
                position += frame->consumed;
                if (++frames > amr.size())
                    std::abort();  // the walk always moves forward
            }
        }
    }
    return 0;
}
