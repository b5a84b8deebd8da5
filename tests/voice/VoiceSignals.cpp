/*
 * Builds test sounds and the WAV, CAF, ISO media and AMR bytes around them, and measures the sound
 * that comes back. A tone starts as raw PCM from tonePcm, which is then wrapped in a container or
 * encoded into AMR frames. Container fields are written byte by byte through putLe and putBe, so
 * the result doesn't depend on the machine's byte order. On the way back, samples strips a header
 * and dominantFrequency and rms judge what is left.
 */
#include "VoiceSignals.h"

#include <opencore-amrnb/interf_enc.h>

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <numbers>

namespace voicetest {
namespace {

// Appends the lowest bytes of value, least significant first: 36 in four bytes gives 24 00 00 00
// in hexadecimal.
void putLe(QByteArray& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char(value >> (8 * i)));
}

// The same with the most significant byte first, as CAF and ISO boxes need: 36 in four bytes gives
// 00 00 00 24.
void putBe(QByteArray& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(value >> (8 * i)));
}

}  // namespace

QByteArray tonePcm(double hz, int milliseconds, int channels, int bits, double amplitude)
{
    // 8000 samples a second are 8 per millisecond, so 1000 ms give 8000 sample times for each
    // channel.
    const int count = milliseconds * 8;
    QByteArray pcm;
    pcm.reserve(count * channels * bits / 8);
    for (int i = 0; i < count; ++i) {
        const double value = hz > 0 ? amplitude * std::sin(2 * std::numbers::pi * hz * i / 8000.0) : 0.0;
        for (int c = 0; c < channels; ++c) {
            // Signed samples swing around 0 and unsigned 8-bit ones around 128. At the default
            // amplitude of 0.4 the peaks are 13107 in 16 bits and 128 + 51 = 179 in 8 bits.
            if (bits == 16)
                putLe(pcm, std::uint16_t(std::int16_t(std::lround(value * 32767))), 2);
            else
                pcm.append(char(128 + std::lround(value * 127)));
        }
    }
    return pcm;
}

QByteArray wavFile(const QByteArray& pcm, int channels, int bits, int rate)
{
    QByteArray wav("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 are 36, plus the
    // samples.
    putLe(wav, std::uint32_t(pcm.size() + 36), 4);
    wav.append("WAVEfmt ");
    putLe(wav, 16, 4);
    putLe(wav, 1, 2);
    putLe(wav, std::uint32_t(channels), 2);
    putLe(wav, std::uint32_t(rate), 4);
    // Bytes per second, then bytes per frame: mono 16-bit at 8000 Hz gives 16000 and 2.
    putLe(wav, std::uint32_t(rate * channels * bits / 8), 4);
    putLe(wav, std::uint32_t(channels * bits / 8), 2);
    putLe(wav, std::uint32_t(bits), 2);
    wav.append("data");
    putLe(wav, std::uint32_t(pcm.size()), 4);
    return wav + pcm;
}

QByteArray cafFile(const QList<CafChunk>& chunks)
{
    QByteArray caf("caff");
    putBe(caf, 1, 2);  // version
    putBe(caf, 0, 2);  // flags
    for (const CafChunk& chunk : chunks) {
        caf.append(chunk.type);
        // A size other than -2 may disagree with the body on purpose. For instance -1 is written
        // as eight 0xFF bytes, which CAF uses for a data chunk of unknown length.
        putBe(caf, chunk.size == -2 ? std::uint64_t(chunk.body.size()) : std::uint64_t(chunk.size), 8);
        caf.append(chunk.body);
    }
    return caf;
}

QByteArray cafDesc(int channels, int bits, bool littleEndian, const char* format)
{
    QByteArray desc;
    const double rate = 8000.0;
    std::uint64_t rateBits;
    // CAF stores the rate as a 64-bit float. Its bit pattern is copied into an integer so that
    // putBe can order the bytes.
    std::memcpy(&rateBits, &rate, sizeof rateBits);
    putBe(desc, rateBits, 8);
    desc.append(format, 4);
    putBe(desc, littleEndian ? 2 : 0, 4);
    putBe(desc, std::uint32_t(channels * bits / 8), 4);  // bytes per packet
    putBe(desc, 1, 4);                                   // frames per packet
    putBe(desc, std::uint32_t(channels), 4);
    putBe(desc, std::uint32_t(bits), 4);
    return desc;
}

QByteArray cafData(const QByteArray& pcm)
{
    QByteArray data;
    putBe(data, 0, 4);  // edit count
    return data + pcm;
}

QByteArray box(const char* type, const QByteArray& payload)
{
    QByteArray out;
    // The size of a box counts its own eight header bytes, so an empty payload gives 8.
    putBe(out, std::uint32_t(payload.size() + 8), 4);
    out.append(type, 4);
    return out + payload;
}

QByteArray ftypBox()
{
    return box("ftyp", QByteArray("3gp4") + QByteArray(4, '\0') + "isom3gp4");
}

// Encodes 20 ms at a time, 160 samples or 320 bytes. Samples after the last full frame are
// dropped. modes must not be empty when there is a frame to encode, because its size is the
// divisor that picks the mode.
QByteArray amrFrames(const QByteArray& pcm, const QList<int>& modes, bool dtx)
{
    void* encoder = Encoder_Interface_init(dtx ? 1 : 0);
    QByteArray frames;
    short samples[160];
    unsigned char out[64];
    const int count = int(pcm.size() / 320);
    for (int i = 0; i < count; ++i) {
        for (int s = 0; s < 160; ++s)
            samples[s] = qFromLittleEndian<qint16>(pcm.constData() + i * 320 + 2 * s);
        // The length of a frame depends on its mode, so only the n bytes the encoder reports are
        // appended.
        const int n = Encoder_Interface_Encode(encoder, Mode(modes[i % modes.size()]), samples, out, 0);
        frames.append(reinterpret_cast<const char*>(out), n);
    }
    Encoder_Interface_exit(encoder);
    return frames;
}

QByteArray amrStream(const QByteArray& frames)
{
    return QByteArray("#!AMR\n") + frames;
}

std::vector<std::int16_t> samples(const QByteArray& wav, int headerSize)
{
    std::vector<std::int16_t> out;
    // The bound i + 1 leaves out a lone byte at the end, which is no whole sample.
    for (qsizetype i = headerSize; i + 1 < wav.size(); i += 2)
        out.push_back(qFromLittleEndian<qint16>(wav.constData() + i));
    return out;
}

// Runs one filter per candidate frequency and keeps the strongest. On equal power the lowest
// frequency stays, so silence, or a skip past the end, returns 100.
double dominantFrequency(const std::vector<std::int16_t>& samples, std::size_t skip)
{
    double best = 0;
    double bestPower = -1;
    for (int hz = 100; hz <= 3900; hz += 10) {
        // Goertzel filter at hz.
        const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / 8000.0);
        // The filter state starts from zero for each candidate; carrying it over would mix the
        // previous frequency into this one.
        double s1 = 0, s2 = 0;
        for (std::size_t i = skip; i < samples.size(); ++i) {
            const double s0 = samples[i] + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = hz;
        }
    }
    return best;
}

double rms(const std::vector<std::int16_t>& samples, std::size_t skip)
{
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = skip; i < samples.size(); ++i, ++n)
        sum += double(samples[i]) * samples[i];
    // With nothing left after skip the level is 0 and not a division by zero.
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

std::uint32_t le32(const QByteArray& data, int offset)
{
    // An offset outside the data gives a conspicuous value, so a test on a file that is too short
    // fails its comparison instead of reading past the end.
    if (offset < 0 || offset + 4 > data.size())
        return 0xDEADBEEF;
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

std::uint16_t le16(const QByteArray& data, int offset)
{
    if (offset < 0 || offset + 2 > data.size())
        return 0xDEAD;
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

}  // namespace voicetest
