// encodeVoiceAmr: recordings (raw PCM, WAV, CAF) to AMR-NB at 12.2 kbit/s.
#include "VoiceSignals.h"

#include "messaging/VoiceAmr.h"
#include "messaging/VoiceAmrCodec.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace voicetest;

namespace {

// Encodes tones and hand-built WAV and CAF files and checks which bytes of the input end up as
// audio. Where a header should be skipped, the result must equal that of the bare PCM; where the
// container isn't recognised, it must equal encodePcm over the whole file, header included. Tone
// tests go back through decodeVoiceAmr, which leaves out the last frame because no byte follows
// it. The mono mixing, the CAF offset and the big-endian reader are also tested directly.
VoiceSpan span(const QByteArray& data)
{
    return {reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size())};
}

// Every 12.2 kbit/s frame is 32 bytes and starts with 0x3C.
void expectFrames(const QByteArray& amr, int frames)
{
    // Zero frames are valid here and mean the bare 6-byte magic.
    ASSERT_EQ(amr.size(), 6 + frames * 32);
    EXPECT_TRUE(amr.startsWith("#!AMR\n"));
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ(quint8(amr[6 + i * 32]), 0x3C) << "frame " << i;
}

// The frames of bytes read as one channel of 16 bits from the first byte.
QByteArray encodePcm(const QByteArray& bytes)
{
    // No container is looked for on this path, so the result serves as the reference for input
    // that is encoded from its first byte.
    const VoiceBytes amr = encodePcmFramesToAmr(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                std::size_t(bytes.size()), 1, 16);
    return QByteArray(reinterpret_cast<const char*>(amr.data()), qsizetype(amr.size()));
}

double roundTripFrequency(const QByteArray& amr)
{
    // The decoder's header is 48 bytes long, so samples are read from there.
    const QByteArray wav = decodeVoiceAmr(amr);
    return dominantFrequency(samples(wav, 48));
}

}  // namespace

TEST(VoiceEncode, FrameCountsFollowWholeInputFrames)
{
    struct Case {
        qsizetype bytes;
        int frames;
    };
    // Partial frames are dropped: 3519 bytes give 10 frames and 319 give none. Having too little
    // audio still yields the magic, while having no audio at all yields null in the next test.
    for (const Case c : {Case{320, 1}, Case{3200, 10}, Case{3519, 10}, Case{3520, 11}, Case{319, 0},
                         Case{1, 0}, Case{641, 2}}) {
        SCOPED_TRACE(c.bytes);
        expectFrames(encodeVoiceAmr(tonePcm(500, 1000).left(c.bytes), 1, 16), c.frames);
    }
}

TEST(VoiceEncode, NoAudioGivesNothing)
{
    EXPECT_TRUE(encodeVoiceAmr(QByteArray(), 1, 16).isNull());
    EXPECT_TRUE(encodeVoiceAmr(QByteArray(""), 1, 16).isNull());
    EXPECT_TRUE(encodeVoiceAmr(wavFile({}), 1, 16).isNull());
    // A CAF file whose data chunk header ends the file: no audio after the offset.
    QByteArray headerOnly = cafFile({{"desc", cafDesc(1, 16, true)}, {"free", QByteArray(4, '\0')}, {"data", {}, 4}});
    EXPECT_TRUE(encodeVoiceAmr(headerOnly, 1, 16).isNull());
}

TEST(VoiceEncode, UnsupportedLayoutsGiveNothing)
{
    const QByteArray pcm = tonePcm(500, 100);
    // Three channels, 24 bits and zero channels are refused with null instead of being converted.
    EXPECT_TRUE(encodeVoiceAmr(pcm, 3, 16).isNull());
    EXPECT_TRUE(encodeVoiceAmr(pcm, 1, 24).isNull());
    EXPECT_TRUE(encodeVoiceAmr(pcm, 0, 16).isNull());
}

TEST(VoiceEncode, ToneSurvivesTheRoundTripInEveryLayout)
{
    struct Case {
        int channels;
        int bits;
    };
    for (const Case c : {Case{1, 16}, Case{2, 16}, Case{1, 8}, Case{2, 8}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
        const QByteArray pcm = tonePcm(1200, 1000, c.channels, c.bits);
        const QByteArray amr = encodeVoiceAmr(pcm, c.channels, c.bits);
        // One second gives 50 frames in each layout, though the bytes taken per frame differ: 320,
        // 640, 160 and 320 in the order of the cases.
        expectFrames(amr, 50);
        EXPECT_NEAR(roundTripFrequency(amr), 1200, 20);
    }
}

TEST(VoiceEncode, SilenceStaysSilent)
{
    const QByteArray amr = encodeVoiceAmr(tonePcm(0, 400), 1, 16);
    expectFrames(amr, 20);
    EXPECT_LT(rms(samples(decodeVoiceAmr(amr), 48)), 50);
}

TEST(VoiceEncode, FramesToMonoByLayout)
{
    const auto mono = [](std::initializer_list<int> values, int channels, int bits) {
        // 640 bytes are enough for the largest layout, 160 samples of 2 channels with 2 bytes
        // each.
        QByteArray input(640, '\0');
        int i = 0;
        for (int v : values) {
            if (bits == 16)
                qToLittleEndian<qint16>(qint16(v), input.data() + 2 * i);
            else
                input[i] = char(v);
            ++i;
        }
        std::int16_t out[160];
        const std::size_t used = pcmFrameToMono(out, reinterpret_cast<const unsigned char*>(input.constData()), channels, bits);
        // The return value is the input consumed, not the samples produced, which stay at 160.
        EXPECT_EQ(used, std::size_t(160 * channels * bits / 8));
        return out[0];
    };
    // At 16 bits the two channels are averaged and rounded down, so (-3 + 0) / 2 gives -2, and the
    // sum of two 32767s must not wrap. At 8 bits only the first channel counts: {1, 255} gives 1 ×
    // 128 and {255, 1} gives 255 × 128.
    const struct {
        std::initializer_list<int> input;
        int channels;
        int bits;
        int sample;
    } cases[] = {
        {{20000, 20000}, 2, 16, 20000},
        {{-3, 0}, 2, 16, -2},
        {{32767, 32767}, 2, 16, 32767},
        {{-32768, -32768}, 2, 16, -32768},
        {{-1234}, 1, 16, -1234},
        // Unsigned bytes × 128: the offset of 128 stays.
        {{128}, 1, 8, 16384},
        {{255}, 1, 8, 32640},
        {{0}, 1, 8, 0},
        {{1, 255}, 2, 8, 128},
        {{255, 1}, 2, 8, 32640},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mono(c.input, c.channels, c.bits), c.sample) << *c.input.begin() << " " << c.channels << "x" << c.bits;
}

TEST(VoiceEncode, WavHeaderIsNotEncodedAsAudio)
{
    const QByteArray pcm = tonePcm(600, 200);
    const QByteArray raw = encodeVoiceAmr(pcm, 1, 16);
    expectFrames(raw, 10);
    EXPECT_EQ(encodeVoiceAmr(wavFile(pcm), 1, 16), raw);
    // An odd-sized LIST chunk (padded) between "fmt " and "data".
    QByteArray withList = wavFile(pcm);
    // Offset 36 is the end of the format chunk: 12 bytes of RIFF header and 24 of "fmt ". The
    // chunk states 3 bytes but takes 4, so the pad byte has to be skipped to find "data".
    withList.insert(36, QByteArray("LIST") + QByteArray::fromHex("03000000") + "abc" + '\0');
    EXPECT_EQ(encodeVoiceAmr(withList, 1, 16), raw);
    // A data chunk that claims more than the file holds ends with the file.
    QByteArray overlong = wavFile(pcm);
    overlong.replace(40, 4, QByteArray::fromHex("ffffff7f"));
    EXPECT_EQ(encodeVoiceAmr(overlong, 1, 16), raw);
}

TEST(VoiceEncode, RiffWithoutADataChunkIsEncodedWhole)
{
    const QByteArray wav = wavFile(tonePcm(600, 200));
    QByteArray noData = wav;
    noData.replace(36, 4, "junk");
    QByteArray hugeFormat = wav;
    hugeFormat.replace(16, 4, QByteArray::fromHex("f0ffffff"));
    // One file has no chunk named data, one has a format size that reaches far past the end, and
    // one is cut inside the format chunk. None of them is refused.
    for (const QByteArray& file : {noData, hugeFormat, wav.left(30)}) {
        EXPECT_EQ(encodeVoiceAmr(file, 1, 16), encodePcm(file)) << file.left(48).toHex().toStdString();
    }
}

TEST(VoiceEncode, CafIsReadOnlyWhenItsChunksAreDescFreeData)
{
    const QByteArray pcm = tonePcm(600, 200);
    const QByteArray desc = cafDesc(1, 16, true);
    const QByteArray data = cafData(pcm);
    const struct {
        const char* name;
        QByteArray file;
        std::size_t offset;  // 0: encoded whole, its header included
    } cases[] = {
        // 8 file header + 12 + 32 desc + 12 + 4 free + 12 data header: the edit count is audio.
        {"desc, free, data", cafFile({{"desc", desc}, {"free", QByteArray(4, '\0')}, {"data", data}}), 80},
        {"desc, chan, free, data", cafFile({{"desc", desc}, {"chan", QByteArray(12, '\0')}, {"free", QByteArray(8, '\0')}, {"data", data}}), 0},
        {"desc, data", cafFile({{"desc", desc}, {"data", data}}), 0},
        {"free first", cafFile({{"free", QByteArray(4, '\0')}, {"desc", desc}, {"data", data}}), 0},
        {"empty free", cafFile({{"desc", desc}, {"free", {}}, {"data", data}}), 0},
        {"data of size 0", cafFile({{"desc", desc}, {"free", QByteArray(4, '\0')}, {"data", data, 0}}), 0},
        {"size past the end", cafFile({{"desc", desc}, {"free", {}, std::int64_t(0x7FFFFFF0)}, {"data", data}}), 0},
        {"cut before the data chunk", cafFile({{"desc", desc}, {"free", QByteArray(4, '\0')}, {"data", data}}).left(70), 0},
        {"only the magic", QByteArray("caff"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cafAudioOffset(span(c.file)), c.offset);
        // Offset 0 means that the file is encoded from its first byte, so slicing at the offset
        // gives the right reference for both outcomes.
        EXPECT_EQ(encodeVoiceAmr(c.file, 1, 16), encodePcm(c.file.mid(qsizetype(c.offset))));
    }
    EXPECT_EQ(cafAudioOffset(span(pcm)), 0u);
}

TEST(VoiceEncode, ReadBigEndian64)
{
    // Eight different bytes make a wrong order show in the result.
    const QByteArray bytes = QByteArray::fromHex("0102030405060708");
    EXPECT_EQ(readBigEndian64(reinterpret_cast<const unsigned char*>(bytes.constData())), 0x0102030405060708ull);
}
