#include "messaging/VoiceAmrCodec.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <cstring>

namespace {

// Frame sizes by frame type, header byte included: the eight speech modes, AMR SID, the
// SIDs of GSM-EFR, TDMA-EFR and PDC-EFR, three reserved types (the last is "speech lost")
// and NO_DATA.
constexpr std::size_t kFrameSizes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 7, 6, 6, 1, 1, 1, 1};
constexpr unsigned char kNoDataHeader = 0x7C;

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

std::uint16_t readLittleEndian16(const unsigned char* bytes)
{
    return std::uint16_t(bytes[0] | (bytes[1] << 8));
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
    return static_cast<std::int16_t>(readLittleEndian16(bytes));
}

// 8-bit WAV samples are unsigned around 128.
std::int16_t sample8(unsigned char byte)
{
    return static_cast<std::int16_t>((int(byte) - 128) * 256);
}

struct CafLayout {
    VoicePcm pcm;
    bool supported = false;
};

// Walks a CAF file's chunks: "desc" first, then any chunks up to "data".
std::optional<CafLayout> readCaf(VoiceSpan bytes)
{
    if (!tagIs(bytes, 0, "caff") || bytes.size() < 8)
        return std::nullopt;
    std::optional<CafLayout> layout;
    bool first = true;
    std::size_t position = 8;
    while (fits(position, 12, bytes.size())) {
        const unsigned char* header = bytes.data() + position;
        const std::uint64_t size = readBigEndian64(header + 4);
        const std::size_t body = position + 12;
        const std::size_t left = bytes.size() - body;
        if (first && std::memcmp(header, "desc", 4) != 0)
            return std::nullopt;
        first = false;
        if (std::memcmp(header, "data", 4) == 0) {
            // Size -1 means the data runs to the end; a size past the end is a cut-off file.
            const std::uint64_t available = std::min<std::uint64_t>(size, left);
            if (!layout || available < 4)
                return std::nullopt;
            layout->pcm.offset = body + 4;  // after the edit count
            layout->pcm.length = static_cast<std::size_t>(available - 4);
            return layout;
        }
        if (!fits(body, size, bytes.size()))
            return std::nullopt;
        if (std::memcmp(header, "desc", 4) == 0) {
            if (size < 32)
                return std::nullopt;
            const unsigned char* desc = bytes.data() + body;
            const std::uint32_t flags = readBigEndian32(desc + 12);
            const std::uint32_t channels = readBigEndian32(desc + 24);
            const std::uint32_t bits = readBigEndian32(desc + 28);
            layout = CafLayout{};
            layout->supported = std::memcmp(desc + 8, "lpcm", 4) == 0 && !(flags & 1u) &&
                                supportedLayout(int(std::min<std::uint32_t>(channels, 3)),
                                                int(std::min<std::uint32_t>(bits, 64)));
            if (layout->supported) {
                layout->pcm.channels = int(channels);
                layout->pcm.bits = int(bits);
                layout->pcm.bigEndian = bits == 16 && !(flags & 2u);
                layout->pcm.signed8 = bits == 8;
            }
        }
        position = body + static_cast<std::size_t>(size);
    }
    return std::nullopt;
}

// Walks a RIFF WAVE file's chunks for "fmt " and "data".
std::optional<VoicePcm> readRiff(VoiceSpan bytes)
{
    std::optional<VoicePcm> format;
    std::size_t position = 12;
    while (fits(position, 8, bytes.size())) {
        const unsigned char* header = bytes.data() + position;
        const std::uint32_t size = readLittleEndian32(header + 4);
        const std::size_t body = position + 8;
        const std::size_t left = bytes.size() - body;
        if (std::memcmp(header, "data", 4) == 0) {
            if (!format)
                return std::nullopt;
            // A recorder that stopped before finishing the header leaves 0 or -1 here.
            format->offset = body;
            format->length = (size == 0 || size == 0xFFFFFFFFu) ? left
                                                                : std::min<std::size_t>(size, left);
            return format;
        }
        if (!fits(body, size, bytes.size()))
            return std::nullopt;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < 16)
                return std::nullopt;
            const unsigned char* fmt = bytes.data() + body;
            std::uint16_t tag = readLittleEndian16(fmt);
            // WAVE_FORMAT_EXTENSIBLE names its real format in the sub-format GUID.
            if (tag == 0xFFFE && size >= 26)
                tag = readLittleEndian16(fmt + 24);
            const int channels = readLittleEndian16(fmt + 2);
            const int bits = readLittleEndian16(fmt + 14);
            if (tag != 1 || !supportedLayout(channels, bits))
                return std::nullopt;
            format = VoicePcm{};
            format->channels = channels;
            format->bits = bits;
        }
        position = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

std::size_t countAmrFrames(VoiceSpan stream, std::size_t position)
{
    std::size_t count = 0;
    while (count < kMaxDecodedAmrFrames) {
        const auto frame = readNextAmrFrame(stream, position);
        if (!frame)
            break;
        ++count;
        position += frame->consumed;
    }
    return count;
}

}  // namespace

bool hasAmrMagic(VoiceSpan data)
{
    return data.size() >= kAmrMagicSize && std::memcmp(data.data(), kAmrMagic, kAmrMagicSize) == 0;
}

std::size_t amrFrameSize(unsigned char header)
{
    // Storage-format header byte: P FT(4) Q P P, padding bits zero.
    if (header & 0x83)
        return 0;
    return kFrameSizes[(header >> 3) & 0x0F];
}

std::optional<AmrFrame> readFirstAmrFrame(VoiceSpan stream)
{
    if (stream.size() < kAmrMagicSize)
        return std::nullopt;
    return readNextAmrFrame(stream, kAmrMagicSize);
}

std::optional<AmrFrame> readNextAmrFrame(VoiceSpan stream, std::size_t position)
{
    for (std::size_t offset = position; offset < stream.size(); ++offset) {
        const std::size_t size = amrFrameSize(stream[offset]);
        if (size == 0)
            continue;
        if (!fits(offset, size, stream.size()))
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
    // The codec reads as many bytes as the frame type calls for: give it a whole cleared
    // frame buffer whatever the caller holds.
    unsigned char buffer[kAmrMaxFrameSize] = {};
    std::memcpy(buffer, frame, std::min(size, kAmrMaxFrameSize));
    const int type = (buffer[0] >> 3) & 0x0F;
    if (type >= 9 && type <= 14) {
        std::memset(buffer, 0, sizeof buffer);
        buffer[0] = kNoDataHeader;
    }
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
    const auto layout = readCaf(bytes);
    return layout ? layout->pcm.offset : 0;
}

std::optional<VoicePcm> locateVoicePcm(VoiceSpan bytes, int channels, int bits)
{
    if (tagIs(bytes, 0, "caff")) {
        const auto layout = readCaf(bytes);
        if (!layout || !layout->supported)
            return std::nullopt;
        return layout->pcm;
    }
    if (tagIs(bytes, 0, "RIFF") && tagIs(bytes, 8, "WAVE"))
        return readRiff(bytes);
    if (!supportedLayout(channels, bits))
        return std::nullopt;
    VoicePcm pcm;
    pcm.length = bytes.size();
    pcm.channels = channels;
    pcm.bits = bits;
    return pcm;
}

VoiceBytes normalisedPcm(VoiceSpan bytes, const VoicePcm& pcm)
{
    VoiceBytes copy(bytes.begin() + std::ptrdiff_t(pcm.offset),
                    bytes.begin() + std::ptrdiff_t(pcm.offset + pcm.length));
    if (pcm.bigEndian) {
        for (std::size_t i = 0; i + 1 < copy.size(); i += 2)
            std::swap(copy[i], copy[i + 1]);
    }
    if (pcm.signed8) {
        for (unsigned char& byte : copy)
            byte ^= 0x80;
    }
    return copy;
}

std::size_t pcmFrameToMono(std::int16_t* samples, const unsigned char* input, int channels,
                           int bits)
{
    const std::size_t n = kAmrSamplesPerFrame;
    if (bits == 8 && channels == 1) {
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = sample8(input[i]);
    } else if (bits == 8 && channels == 2) {
        // Eight-bit stereo keeps its first channel.
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = sample8(input[2 * i]);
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
    const std::size_t frames = countAmrFrames(stream, kAmrMagicSize);
    VoiceBytes output;
    output.reserve(kVoiceWavHeaderSize + frames * kAmrPcmFrameBytes);
    appendVoiceWavHeader(output, std::uint32_t(frames));
    std::int16_t samples[kAmrSamplesPerFrame];
    std::size_t position = kAmrMagicSize;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto frame = readNextAmrFrame(stream, position);
        if (!frame)
            break;
        decoder.decode(stream.data() + frame->offset, frame->size, samples);
        for (std::int16_t sample : samples)
            appendLittleEndian16(output, static_cast<std::uint16_t>(sample));
        position += frame->consumed;
    }
    return output;
}

VoiceBytes encodeVoiceAmr(VoiceSpan data, int channels, int bitsPerSample)
{
    if (data.empty())
        return {};
    const auto pcm = locateVoicePcm(data, channels, bitsPerSample);
    if (!pcm || pcm->length == 0)
        return {};
    if (pcm->bigEndian || pcm->signed8) {
        const VoiceBytes samples = normalisedPcm(data, *pcm);
        return encodePcmFramesToAmr(samples.data(), samples.size(), pcm->channels, pcm->bits);
    }
    return encodePcmFramesToAmr(data.data() + pcm->offset, pcm->length, pcm->channels, pcm->bits);
}
