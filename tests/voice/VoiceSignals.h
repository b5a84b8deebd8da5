#pragma once

// Generated signals and containers for the voice conversion tests.

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <vector>

namespace voicetest {

// Interleaved little-endian PCM at 8000 Hz: a sine of hz (0 for silence) in every channel,
// 16-bit signed or 8-bit unsigned.
QByteArray tonePcm(double hz, int milliseconds, int channels = 1, int bits = 16,
                   double amplitude = 0.4);
// A 44-byte-header RIFF WAV around pcm.
QByteArray wavFile(const QByteArray& pcm, int channels = 1, int bits = 16, int rate = 8000);

struct CafChunk {
    QByteArray type;
    QByteArray body;
    std::int64_t size = -2;  // -2: the body's size; anything else is written as is
};
QByteArray cafFile(const QList<CafChunk>& chunks);
// A "desc" body for integer linear PCM at 8000 Hz.
QByteArray cafDesc(int channels, int bits, bool littleEndian, const char* format = "lpcm");
// A "data" body: a four-byte edit count, then pcm.
QByteArray cafData(const QByteArray& pcm);

// One box of the ISO base media file format.
QByteArray box(const char* type, const QByteArray& payload);
QByteArray ftypBox();

// AMR frames (without "#!AMR\n") of 16-bit mono pcm; modes[i % modes.size()] for frame i.
QByteArray amrFrames(const QByteArray& pcm, const QList<int>& modes, bool dtx = false);
QByteArray amrStream(const QByteArray& frames);

// Samples of a WAV made by the decoders, after a header of headerSize bytes.
std::vector<std::int16_t> samples(const QByteArray& wav, int headerSize);
// The frequency (Hz, 10 Hz steps from 100 to 3900) with the most energy, after skipping
// the first skip samples.
double dominantFrequency(const std::vector<std::int16_t>& samples, std::size_t skip = 800);
// Root-mean-square level of the samples after skip.
double rms(const std::vector<std::int16_t>& samples, std::size_t skip = 0);

std::uint32_t le32(const QByteArray& data, int offset);
std::uint16_t le16(const QByteArray& data, int offset);

}  // namespace voicetest
