// Voice conversion speed on a 60-second recording, reported as a multiple of real time
// ("x_realtime": seconds of audio converted per second). TAVRENDO_BENCH_SMALL=1 takes 5 seconds.
#include "BenchSize.h"
#include "messaging/AmrConverter.h"
#include "messaging/VoiceAmr.h"

#include <benchmark/benchmark.h>

#include <QtEndian>

#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

const double kSeconds = BenchSize::pick(60, 5);

// Speech-like test signal: two drifting partials under a syllable envelope, with noise.
QByteArray recording()
{
    const int count = int(kSeconds * 8000);
    QByteArray pcm(count * 2, '\0');
    std::uint32_t noise = 1;
    for (int i = 0; i < count; ++i) {
        const double t = i / 8000.0;
        const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t);
        const double f0 = 140 + 30 * std::sin(2 * std::numbers::pi * 0.5 * t);
        noise = noise * 1664525u + 1013904223u;
        const double value = envelope * (0.35 * std::sin(2 * std::numbers::pi * f0 * t) +
                                         0.2 * std::sin(2 * std::numbers::pi * 3.1 * f0 * t)) +
                             0.02 * (double(noise >> 8) / double(1 << 24) - 0.5);
        qToLittleEndian<qint16>(qint16(std::lround(value * 32767)), pcm.data() + 2 * i);
    }
    QByteArray wav("RIFF");
    QByteArray header(40, '\0');
    qToLittleEndian<quint32>(quint32(pcm.size() + 36), header.data());
    std::memcpy(header.data() + 4, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, header.data() + 12);
    qToLittleEndian<quint16>(1, header.data() + 16);
    qToLittleEndian<quint16>(1, header.data() + 18);
    qToLittleEndian<quint32>(8000, header.data() + 20);
    qToLittleEndian<quint32>(16000, header.data() + 24);
    qToLittleEndian<quint16>(2, header.data() + 28);
    qToLittleEndian<quint16>(16, header.data() + 30);
    std::memcpy(header.data() + 32, "data", 4);
    qToLittleEndian<quint32>(quint32(pcm.size()), header.data() + 36);
    return wav + header + pcm;
}

const QByteArray& wav()
{
    static const QByteArray data = recording();
    return data;
}

// Runs work once an iteration and reports the seconds of audio done per second of wall time.
template <typename Work>
void runRealTime(benchmark::State& state, Work work)
{
    double elapsed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work());
        elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_realtime"] = elapsed > 0 ? kSeconds * double(state.iterations()) / elapsed : 0.0;
}

void BM_EncodeVoiceAmr(benchmark::State& state)
{
    runRealTime(state, [] { return encodeVoiceAmr(wav(), 1, 16); });
}
BENCHMARK(BM_EncodeVoiceAmr)->Unit(benchmark::kMillisecond);

void BM_DecodeVoiceAmr(benchmark::State& state)
{
    const QByteArray amr = encodeVoiceAmr(wav(), 1, 16);
    runRealTime(state, [&] { return decodeVoiceAmr(amr); });
}
BENCHMARK(BM_DecodeVoiceAmr)->Unit(benchmark::kMillisecond);

void BM_ConverterWavToAmr(benchmark::State& state)
{
    runRealTime(state, [] { return AmrConverter::wavToAmr(wav()); });
}
BENCHMARK(BM_ConverterWavToAmr)->Unit(benchmark::kMillisecond);

void BM_ConverterAmrToWav(benchmark::State& state)
{
    const QByteArray amr = AmrConverter::wavToAmr(wav());
    runRealTime(state, [&] { return AmrConverter::amrToWav(amr); });
}
BENCHMARK(BM_ConverterAmrToWav)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
