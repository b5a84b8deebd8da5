#include "messaging/VoiceAmrCodec.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <cstring>

namespace {

// Speech frame sizes by mode index, header byte included: the integer part of
// (rate / 50 / 8 + 0.5) plus one, for 4750, 5150, 5900, 6700, 7400, 7950, 10200 and 12200 bit/s.
constexpr std::size_t kFrameSizes[8] = {13, 14, 16, 18, 20, 21, 27, 32};

// Interchange sizes are checked against what is left with this, never by adding to a
// position, so that huge sizes cannot wrap around.
bool fits(std::size_t position, std::uint64_t size, std::size_t length)
{
    return position <= length && size <= length - position;
}

bool tagIs(VoiceSpan data, std::size_t offset, const char* tag)
{
    return fits(offset, 4, data.size()) && std::memcmp(data.data() + offset, tag, 4) == 0;
}

std::uint32_t readBigEndian32(const unsigned char* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

std::uint32_t readLittleEndian32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
           (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
}

void appendLittleEndian32(VoiceBytes& output, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        output.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void appendLittleEndian16(VoiceBytes& output, std::uint16_t value)
{
    output.push_back(static_cast<unsigned char>(value));
    output.push_back(static_cast<unsigned char>(value >> 8));
}

void appendTag(VoiceBytes& output, const char* tag)
{
    output.insert(output.end(), tag, tag + 4);
}

bool supportedLayout(int channels, int bits)
{
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16);
}

std::int16_t sample16(const unsigned char* bytes)
{
    return static_cast<std::int16_t>(std::uint16_t(bytes[0] | (bytes[1] << 8)));
}

}  // namespace

bool hasAmrMagic(VoiceSpan data)
{
    return data.size() >= kAmrMagicSize && std::memcmp(data.data(), kAmrMagic, kAmrMagicSize) == 0;
}

std::size_t amrFrameSize(unsigned char header)
{
    const unsigned mode = (header >> 3) & 0x0F;
    return mode < 8 ? kFrameSizes[mode] : 0;
}

std::optional<AmrFrame> readFirstAmrFrame(VoiceSpan stream)
{
    const std::size_t offset = kAmrMagicSize;
    if (stream.size() <= offset + 1)
        return std::nullopt;
    const std::size_t size = amrFrameSize(stream[offset]);
    if (size == 0 || !fits(offset, size + 1, stream.size()))
        return std::nullopt;
    return AmrFrame{offset, size, size};
}

std::optional<AmrFrame> readNextAmrFrame(VoiceSpan stream, std::size_t position, unsigned char header,
                                         std::size_t size)
{
    for (std::size_t offset = position; offset < stream.size(); ++offset) {
        if (stream[offset] != header)
            continue;
        if (size == 0 || !fits(offset, std::uint64_t(size) + 1, stream.size()))
            return std::nullopt;
        return AmrFrame{offset, size, offset - position + size};
    }
    return std::nullopt;
}

AmrFrameDecoder::AmrFrameDecoder()
    : m_state(Decoder_Interface_init())
{
}

AmrFrameDecoder::~AmrFrameDecoder()
{
    if (m_state)
        Decoder_Interface_exit(m_state);
}

void AmrFrameDecoder::decode(const unsigned char* frame, std::size_t size, std::int16_t* samples)
{
    // The codec reads as many bytes as the frame's mode calls for: give it a whole cleared
    // frame buffer whatever the caller holds.
    unsigned char buffer[kAmrMaxFrameSize] = {};
    std::memcpy(buffer, frame, std::min(size, kAmrMaxFrameSize));
    std::fill(samples, samples + kAmrSamplesPerFrame, std::int16_t(0));
    if (m_state)
        Decoder_Interface_Decode(m_state, buffer, samples, 0);
}

void appendVoiceWavHeader(VoiceBytes& output, std::uint32_t frameCount)
{
    const std::uint32_t dataSize = frameCount * std::uint32_t(kAmrPcmFrameBytes);
    appendTag(output, "RIFF");
    appendLittleEndian32(output, dataSize + 40);
    appendTag(output, "WAVE");
    appendTag(output, "fmt ");
    appendLittleEndian32(output, 20);
    appendLittleEndian16(output, 1);      // PCM
    appendLittleEndian16(output, 1);      // mono
    appendLittleEndian32(output, 8000);   // samples per second
    appendLittleEndian32(output, 16000);  // bytes per second
    appendLittleEndian16(output, 2);      // block align
    appendLittleEndian16(output, 16);     // bits per sample
    appendLittleEndian32(output, 0);
    appendTag(output, "data");
    appendLittleEndian32(output, dataSize);
}

VoiceBytes extractAmrFromContainer(VoiceSpan data)
{
    VoiceBytes unchanged(data.begin(), data.end());
    if (data.size() < 50 || !tagIs(data, 4, "ftyp"))
        return unchanged;
    const std::uint32_t ftypSize = readBigEndian32(data.data());
    std::size_t position = ftypSize < 20 ? 16 : (ftypSize & ~3u);
    std::optional<VoiceSpan> afterFtyp;
    std::optional<VoiceSpan> mdat;
    while (!mdat && fits(position, 8, data.size())) {
        std::uint64_t size = readBigEndian32(data.data() + position);
        std::size_t headerSize = 8;
        if (size == 1) {  // 64-bit size after the type
            if (!fits(position, 16, data.size()))
                break;
            size = readBigEndian64(data.data() + position + 8);
            headerSize = 16;
        } else if (size == 0) {  // runs to the end
            size = data.size() - position;
        }
        if (size < headerSize || !fits(position, size, data.size()))
            break;
        const VoiceSpan payload = data.subspan(position + headerSize, size - headerSize);
        if (!afterFtyp)
            afterFtyp = payload;
        if (tagIs(data, position + 4, "mdat"))
            mdat = payload;
        position += static_cast<std::size_t>(size);
    }
    const std::optional<VoiceSpan> payload = mdat ? mdat : afterFtyp;
    if (!payload)
        return unchanged;
    VoiceBytes stream(kAmrMagic, kAmrMagic + kAmrMagicSize);
    stream.insert(stream.end(), payload->begin(), payload->end());
    return stream;
}

std::uint64_t readBigEndian64(const unsigned char* bytes)
{
    return (std::uint64_t(readBigEndian32(bytes)) << 32) | readBigEndian32(bytes + 4);
}

std::size_t cafAudioOffset(VoiceSpan bytes)
{
    if (!tagIs(bytes, 0, "caff"))
        return 0;
    std::size_t position = 8;
    for (const char* expected : {"desc", "free", "data"}) {
        if (!fits(position, 12, bytes.size()))
            return 0;
        const unsigned char* header = bytes.data() + position;
        const std::uint32_t size = std::uint32_t(readBigEndian64(header + 4));
        if (std::memcmp(header, expected, 4) != 0 || size == 0)
            return 0;
        if (std::strcmp(expected, "data") == 0)
            return position + 12;
        position += 12;
        if (!fits(position, size, bytes.size()))
            return 0;
        position += size;
    }
    return 0;
}

std::optional<VoiceSamples> wavDataChunk(VoiceSpan bytes)
{
    if (!tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE"))
        return std::nullopt;
    std::size_t position = 12;
    while (fits(position, 8, bytes.size())) {
        const std::uint32_t size = readLittleEndian32(bytes.data() + position + 4);
        const std::size_t body = position + 8;
        if (tagIs(bytes, position, "data"))
            return VoiceSamples{body, std::min<std::size_t>(size, bytes.size() - body)};
        if (!fits(body, std::uint64_t(size) + (size & 1u), bytes.size()))
            return std::nullopt;
        position = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

std::size_t pcmFrameToMono(std::int16_t* samples, const unsigned char* input, int channels,
                           int bits)
{
    const std::size_t n = kAmrSamplesPerFrame;
    if (bits == 8 && channels == 1) {
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = static_cast<std::int16_t>(input[i] * 128);
    } else if (bits == 8 && channels == 2) {
        // Eight-bit stereo keeps its first channel.
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = static_cast<std::int16_t>(input[2 * i] * 128);
    } else if (bits == 16 && channels == 1) {
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = sample16(input + 2 * i);
    } else if (bits == 16 && channels == 2) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t sum = std::int32_t(sample16(input + 4 * i)) + sample16(input + 4 * i + 2);
            samples[i] = static_cast<std::int16_t>(sum >> 1);
        }
    } else {
        return 0;
    }
    return n * std::size_t(channels) * std::size_t(bits / 8);
}

VoiceBytes encodePcmFramesToAmr(const unsigned char* bytes, std::size_t length, int channels,
                                int bits)
{
    if (!supportedLayout(channels, bits))
        return {};
    const std::size_t frameBytes = kAmrSamplesPerFrame * std::size_t(channels) * std::size_t(bits / 8);
    void* encoder = Encoder_Interface_init(0);
    if (!encoder)
        return {};
    VoiceBytes output(kAmrMagic, kAmrMagic + kAmrMagicSize);
    output.reserve(kAmrMagicSize + (length / frameBytes) * kAmrMaxFrameSize);
    std::int16_t samples[kAmrSamplesPerFrame];
    unsigned char frame[kAmrMaxFrameSize * 2];
    for (std::size_t offset = 0; length - offset >= frameBytes; ) {
        offset += pcmFrameToMono(samples, bytes + offset, channels, bits);
        const int written = Encoder_Interface_Encode(encoder, MR122, samples, frame, 0);
        if (written > 0)
            output.insert(output.end(), frame, frame + std::min<int>(written, kAmrMaxFrameSize));
    }
    Encoder_Interface_exit(encoder);
    return output;
}

VoiceBytes decodeVoiceAmr(VoiceSpan data)
{
    if (data.empty())
        return {};
    VoiceBytes extracted;
    VoiceSpan stream = data;
    if (!hasAmrMagic(stream)) {
        extracted = extractAmrFromContainer(data);
        stream = extracted;
        if (!hasAmrMagic(stream))
            return {};
    }
    const auto first = readFirstAmrFrame(stream);
    if (!first)
        return VoiceBytes(stream.begin(), stream.end());
    AmrFrameDecoder decoder;
    if (!decoder.isValid())
        return {};

    // Every frame at the first frame's mode: the next one starts at the next byte equal to the
    // first frame's header byte.
    const unsigned char header = stream[first->offset];
    std::vector<std::size_t> offsets{first->offset};
    for (std::size_t position = first->offset + first->size; offsets.size() < kMaxDecodedAmrFrames;) {
        const auto frame = readNextAmrFrame(stream, position, header, first->size);
        if (!frame)
            break;
        offsets.push_back(frame->offset);
        position += frame->consumed;
    }
    VoiceBytes output;
    output.reserve(kVoiceWavHeaderSize + offsets.size() * kAmrPcmFrameBytes);
    appendVoiceWavHeader(output, std::uint32_t(offsets.size()));
    std::int16_t samples[kAmrSamplesPerFrame];
    for (const std::size_t offset : offsets) {
        decoder.decode(stream.data() + offset, first->size, samples);
        for (std::int16_t sample : samples)
            appendLittleEndian16(output, static_cast<std::uint16_t>(sample));
    }
    return output;
}

VoiceBytes encodeVoiceAmr(VoiceSpan data, int channels, int bitsPerSample)
{
    if (data.empty())
        return {};
    std::size_t offset = cafAudioOffset(data);
    std::size_t length = data.size() - offset;
    // A recording's WAV header is not audio: only its data chunk is encoded.
    if (const auto samples = wavDataChunk(data)) {
        offset = samples->offset;
        length = samples->length;
    }
    if (length == 0)
        return {};
    return encodePcmFramesToAmr(data.data() + offset, length, channels, bitsPerSample);
}
