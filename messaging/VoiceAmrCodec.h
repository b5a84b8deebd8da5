#pragma once

// AMR-NB voice conversion on plain bytes. No Qt here, so the decoder can be fuzzed on its
// own; VoiceAmr.h gives the same functions on QByteArray.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

using VoiceBytes = std::vector<unsigned char>;
using VoiceSpan = std::span<const unsigned char>;

// "#!AMR\n", the magic of the single-channel AMR-NB storage format.
inline constexpr unsigned char kAmrMagic[6] = {0x23, 0x21, 0x41, 0x4D, 0x52, 0x0A};
inline constexpr std::size_t kAmrMagicSize = 6;
inline constexpr std::size_t kAmrMaxFrameSize = 32;
inline constexpr std::size_t kAmrSamplesPerFrame = 160;  // 20 ms at 8000 Hz
inline constexpr std::size_t kAmrPcmFrameBytes = kAmrSamplesPerFrame * 2;
inline constexpr std::size_t kVoiceWavHeaderSize = 48;
// Decoding stops after an hour of audio: a few megabytes of small frames would otherwise
// expand into hundreds of megabytes of samples.
inline constexpr std::size_t kMaxDecodedAmrFrames = 180000;

[[nodiscard]] bool hasAmrMagic(VoiceSpan data);

// Size of a speech frame whose header byte is `header`, header byte included, from the rate of
// its mode index (bits 3 to 6); 0 for the mode indexes 8 to 15, which give no frame.
[[nodiscard]] std::size_t amrFrameSize(unsigned char header);

struct AmrFrame {
    std::size_t offset = 0;    // of the header byte
    std::size_t size = 0;      // header byte included
    std::size_t consumed = 0;  // bytes skipped before the frame + size
};

// The frame whose header byte is at offset 6. Taken only when at least one byte of the stream
// follows it.
[[nodiscard]] std::optional<AmrFrame> readFirstAmrFrame(VoiceSpan stream);
// The next frame from position: the first byte equal to header (the first frame's whole header
// byte) starts a frame of the first frame's size; the bytes before it are skipped. Taken only
// when at least one byte of the stream follows it.
[[nodiscard]] std::optional<AmrFrame> readNextAmrFrame(VoiceSpan stream, std::size_t position, unsigned char header,
                                                       std::size_t size);

// An opencore-amr decoder for the life of the object.
class AmrFrameDecoder final {
public:
    AmrFrameDecoder();
    ~AmrFrameDecoder();
    AmrFrameDecoder(const AmrFrameDecoder&) = delete;
    AmrFrameDecoder& operator=(const AmrFrameDecoder&) = delete;

    [[nodiscard]] bool isValid() const { return m_state != nullptr; }
    // Decodes one frame (header byte first, size bytes) into 160 samples, from a cleared
    // 32-byte frame buffer.
    void decode(const unsigned char* frame, std::size_t size, std::int16_t* samples);

private:
    void* m_state = nullptr;
};

// Appends the 48-byte WAV header of decodeVoiceAmr for frameCount frames of 160 samples.
void appendVoiceWavHeader(VoiceBytes& output, std::uint32_t frameCount);

// The AMR stream held in an MP4/3GP container ("#!AMR\n" + the payload of its "mdat" box,
// or of the box after "ftyp" when there is no "mdat"); other data comes back unchanged.
[[nodiscard]] VoiceBytes extractAmrFromContainer(VoiceSpan data);

[[nodiscard]] std::uint64_t readBigEndian64(const unsigned char* bytes);

// Offset just after the 12-byte header of a CAF file's "data" chunk when its chunks are "desc",
// "free" and "data" in that order, none of size 0; otherwise 0.
[[nodiscard]] std::size_t cafAudioOffset(VoiceSpan bytes);

// The samples of a RIFF WAV file's "data" chunk (offset, length); nothing when the data is no
// RIFF WAV file or has no whole "data" chunk header.
struct VoiceSamples {
    std::size_t offset = 0;
    std::size_t length = 0;
};
[[nodiscard]] std::optional<VoiceSamples> wavDataChunk(VoiceSpan bytes);

// One frame of 160 mono 16-bit samples from interleaved input: 16-bit samples signed
// little-endian, 8-bit samples unsigned bytes taken × 128. Returns the input bytes used:
// channels × bits / 8 × 160.
std::size_t pcmFrameToMono(std::int16_t* samples, const unsigned char* input, int channels,
                           int bits);

// "#!AMR\n" and one 12.2 kbit/s frame for every whole input frame; a partial tail is dropped.
[[nodiscard]] VoiceBytes encodePcmFramesToAmr(const unsigned char* bytes, std::size_t length,
                                              int channels, int bits);

// WAV data (48-byte header, 16-bit mono 8000 Hz) of an AMR stream, bare or in an MP4/3GP
// container. Empty when the data holds no AMR stream; the AMR stream itself when it has no
// readable first frame.
[[nodiscard]] VoiceBytes decodeVoiceAmr(VoiceSpan data);

// An AMR stream at 12.2 kbit/s of a recording in the given layout: from the audio of a CAF
// file's data chunk, the samples of a WAV file's data chunk, or else the first byte. Empty when
// no audio remains or the layout is not 1 or 2 channels of 8 or 16 bits.
[[nodiscard]] VoiceBytes encodeVoiceAmr(VoiceSpan data, int channels, int bitsPerSample);
