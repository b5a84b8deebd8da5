// libFuzzer target: the voice decoder and the recording-header readers on arbitrary bytes.
#include "messaging/VoiceAmrCodec.h"

#include <cstdlib>
#include <cstring>

namespace {

std::uint32_t le32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) |
           (std::uint32_t(bytes[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const VoiceSpan input(data, size);

    const VoiceBytes out = decodeVoiceAmr(input);
    if (out.size() >= 4 && std::memcmp(out.data(), "RIFF", 4) == 0) {
        // WAV output: the header must describe exactly the samples that follow.
        if (out.size() < kVoiceWavHeaderSize || le32(out.data() + 4) != out.size() - 8 ||
            le32(out.data() + 44) != out.size() - kVoiceWavHeaderSize ||
            (out.size() - kVoiceWavHeaderSize) % kAmrPcmFrameBytes != 0)
            std::abort();
    } else if (!out.empty() && !hasAmrMagic(out)) {
        std::abort();  // anything else is the AMR stream that was examined
    }

    if (const auto samples = wavDataChunk(input)) {
        if (samples->offset > size || samples->length > size - samples->offset)
            std::abort();
    }
    if (cafAudioOffset(input) > size)
        std::abort();
    // The header readers in front of the encoder, on a short slice so the run stays fast.
    (void)encodeVoiceAmr(input.first(std::min<std::size_t>(size, 2048)), 2, 16);
    return 0;
}
