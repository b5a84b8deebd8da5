#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

// Writes a WAV file: the standard 44-byte header, then the sample bytes. The header is
// written with length 0 when the file is opened and again with the length written when
// the writer finishes or is released.
class WavData final {
public:
    // Opens path (local 8-bit encoding) for writing; null when it cannot be opened.
    [[nodiscard]] static std::unique_ptr<WavData> initTestWav(const char* path, int sample, int bits,
                                                              int channels);
    ~WavData();
    WavData(const WavData&) = delete;
    WavData& operator=(const WavData&) = delete;

    // Appends sample bytes; false (and nothing written) once the file is closed, a write has
    // failed or the length would no longer fit the header.
    bool writeData(const void* bytes, int length);
    // Writes the header for length sample bytes at the file's current position.
    void writeHeader(std::int32_t length);
    void writeString(const char* text);
    void writeInt32(std::int32_t value);
    void writeInt16(std::int16_t value);
    // Rewrites the header with dataLength() and closes the file. False when any write failed.
    bool finish();

    [[nodiscard]] std::int32_t dataLength() const { return m_dataLength; }
    [[nodiscard]] std::int32_t sampleRate() const { return m_sampleRate; }
    [[nodiscard]] std::int32_t bitsPerSample() const { return m_bitsPerSample; }
    [[nodiscard]] std::int32_t channels() const { return m_channels; }

private:
    WavData(std::FILE* file, int sample, int bits, int channels);
    void put(const void* bytes, std::size_t length);

    std::FILE* m_wav = nullptr;
    std::int32_t m_dataLength = 0;
    std::int32_t m_sampleRate = 0;
    std::int32_t m_bitsPerSample = 0;
    std::int32_t m_channels = 0;
    bool m_failed = false;
};
