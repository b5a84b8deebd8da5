#include "messaging/WavData.h"

#include <cstring>
#include <limits>

namespace {

// The RIFF size field holds length + 36.
constexpr std::int64_t kMaxDataLength = std::numeric_limits<std::int32_t>::max() - 36;

}  // namespace

std::unique_ptr<WavData> WavData::initTestWav(const char* path, int sample, int bits, int channels)
{
    if (!path)
        return nullptr;
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return nullptr;
    std::unique_ptr<WavData> wav(new WavData(file, sample, bits, channels));
    wav->writeHeader(0);
    return wav;
}

WavData::WavData(std::FILE* file, int sample, int bits, int channels)
    : m_wav(file)
    , m_sampleRate(sample)
    , m_bitsPerSample(bits)
    , m_channels(channels)
{
}

WavData::~WavData()
{
    finish();
}

bool WavData::writeData(const void* bytes, int length)
{
    if (!m_wav || m_failed || length < 0 || std::int64_t(m_dataLength) + length > kMaxDataLength)
        return false;
    put(bytes, std::size_t(length));
    if (m_failed)
        return false;
    m_dataLength += length;
    return true;
}

void WavData::writeHeader(std::int32_t length)
{
    const std::int32_t bytesPerSample = m_bitsPerSample / 8;
    writeString("RIFF");
    writeInt32(length + 36);
    writeString("WAVE");
    writeString("fmt ");
    writeInt32(16);
    writeInt16(1);  // PCM
    writeInt16(static_cast<std::int16_t>(m_channels));
    writeInt32(m_sampleRate);
    writeInt32(bytesPerSample * m_channels * m_sampleRate);
    writeInt16(static_cast<std::int16_t>(bytesPerSample * m_channels));
    writeInt16(static_cast<std::int16_t>(m_bitsPerSample));
    writeString("data");
    writeInt32(length);
}

void WavData::writeString(const char* text)
{
    put(text, 4);
}

void WavData::writeInt32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16),
                                    static_cast<unsigned char>(bits >> 24)};
    put(bytes, 4);
}

void WavData::writeInt16(std::int16_t value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    const unsigned char bytes[2] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8)};
    put(bytes, 2);
}

bool WavData::finish()
{
    if (!m_wav)
        return !m_failed;
    if (std::fseek(m_wav, 0, SEEK_SET) != 0)
        m_failed = true;
    else
        writeHeader(m_dataLength);
    if (std::fclose(m_wav) != 0)
        m_failed = true;
    m_wav = nullptr;
    return !m_failed;
}

void WavData::put(const void* bytes, std::size_t length)
{
    if (!m_wav || m_failed)
        return;
    if (std::fwrite(bytes, 1, length, m_wav) != length)
        m_failed = true;
}
