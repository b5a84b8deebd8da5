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
// Decoding stops after an hour of audio: a few megabytes of one-byte frames would
// otherwise expand into gigabytes of samples.
inline constexpr std::size_t kMaxDecodedAmrFrames = 180000;

[[nodiscard]] bool hasAmrMagic(VoiceSpan data);

// Size of the frame whose header byte is `header`, header byte included; 0 when the byte
// cannot start a frame (its padding bits are set).
[[nodiscard]] std::size_t amrFrameSize(unsigned char header);

struct AmrFrame {
    std::size_t offset = 0;    // of the header byte
    std::size_t size = 0;      // header byte included
    std::size_t consumed = 0;  // bytes skipped before the frame + size
};

// The frame at offset 6 of an AMR stream (after any bytes that cannot start a frame).
[[nodiscard]] std::optional<AmrFrame> readFirstAmrFrame(VoiceSpan stream);
// The next whole frame at or after position. Each frame is read by its own header byte;
// bytes that cannot start a frame are skipped. Nothing when no whole frame remains.
[[nodiscard]] std::optional<AmrFrame> readNextAmrFrame(VoiceSpan stream, std::size_t position);

// An opencore-amr decoder for the life of the object.
class AmrFrameDecoder final {
public:
    AmrFrameDecoder();
    ~AmrFrameDecoder();
    AmrFrameDecoder(const AmrFrameDecoder&) = delete;
    AmrFrameDecoder& operator=(const AmrFrameDecoder&) = delete;

    [[nodiscard]] bool isValid() const { return m_state != nullptr; }
    // Decodes one frame (header byte first, size bytes) into 160 samples. Frame types the
    // codec cannot decode (other systems' SID, reserved, speech lost) are concealed as
    // NO_DATA so the timing of the stream is kept.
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

// Offset of the first sample byte of a CAF file's data chunk (after its edit count); 0
// when the data is not a CAF file or its chunks cannot be read.
[[nodiscard]] std::size_t cafAudioOffset(VoiceSpan bytes);

// Where the samples of a recording lie and how they are laid out.
struct VoicePcm {
    std::size_t offset = 0;
    std::size_t length = 0;
    int channels = 1;
    int bits = 16;
    bool bigEndian = false;    // 16-bit samples stored most significant byte first
    bool signed8 = false;      // 8-bit samples stored signed
};

// The samples of a RIFF WAV or CAF file as its header describes them, or of raw PCM in the
// given layout. Nothing when a WAV or CAF header is malformed or describes audio other than
// integer PCM of 1 or 2 channels of 8 or 16 bits.
[[nodiscard]] std::optional<VoicePcm> locateVoicePcm(VoiceSpan bytes, int channels, int bits);

// The samples of pcm as pcmFrameToMono reads them: 16-bit little-endian, 8-bit unsigned.
[[nodiscard]] VoiceBytes normalisedPcm(VoiceSpan bytes, const VoicePcm& pcm);

// One frame of 160 mono 16-bit samples from interleaved little-endian input (8-bit input
// unsigned). Returns the input bytes used: channels × bits / 8 × 160.
std::size_t pcmFrameToMono(std::int16_t* samples, const unsigned char* input, int channels,
                           int bits);

// "#!AMR\n" and one 12.2 kbit/s frame for every whole input frame; a partial tail is dropped.
[[nodiscard]] VoiceBytes encodePcmFramesToAmr(const unsigned char* bytes, std::size_t length,
                                              int channels, int bits);

// WAV data (48-byte header, 16-bit mono 8000 Hz) of an AMR stream, bare or in an MP4/3GP
// container. Empty when the data holds no AMR stream; the AMR stream itself when it has no
// whole frame.
[[nodiscard]] VoiceBytes decodeVoiceAmr(VoiceSpan data);

// An AMR stream at 12.2 kbit/s of a recording: raw PCM in the given layout, or a WAV or CAF
// file. Empty when there is no audio or the layout is not 1 or 2 channels of 8 or 16 bits.
[[nodiscard]] VoiceBytes encodeVoiceAmr(VoiceSpan data, int channels, int bitsPerSample);
