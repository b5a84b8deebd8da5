// encodeVoiceAmr: recordings (raw PCM, WAV, CAF) to AMR-NB at 12.2 kbit/s.
#include "VoiceSignals.h"

#include "messaging/VoiceAmr.h"
#include "messaging/VoiceAmrCodec.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace voicetest;

namespace {

VoiceSpan span(const QByteArray& data)
{
    return {reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size())};
}

// Every 12.2 kbit/s frame is 32 bytes and starts with 0x3C.
void expectFrames(const QByteArray& amr, int frames)
{
    ASSERT_EQ(amr.size(), 6 + frames * 32);
    EXPECT_TRUE(amr.startsWith("#!AMR\n"));
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ(quint8(amr[6 + i * 32]), 0x3C) << "frame " << i;
}

double roundTripFrequency(const QByteArray& amr)
{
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
    EXPECT_TRUE(encodeVoiceAmr(cafFile({{"desc", cafDesc(1, 16, true)}, {"data", cafData({})}}), 1, 16).isNull());
}

TEST(VoiceEncode, UnsupportedLayoutsGiveNothing)
{
    const QByteArray pcm = tonePcm(500, 100);
    EXPECT_TRUE(encodeVoiceAmr(pcm, 3, 16).isNull());
    EXPECT_TRUE(encodeVoiceAmr(pcm, 1, 24).isNull());
    EXPECT_TRUE(encodeVoiceAmr(pcm, 0, 16).isNull());
    QByteArray floatWav = wavFile(pcm);
    floatWav[20] = 3;  // IEEE float
    EXPECT_TRUE(encodeVoiceAmr(floatWav, 1, 16).isNull());
    EXPECT_TRUE(encodeVoiceAmr(cafFile({{"desc", cafDesc(1, 16, true, "aac ")}, {"data", cafData(pcm)}}), 1, 16)
                    .isNull());
    EXPECT_TRUE(encodeVoiceAmr(cafFile({{"desc", cafDesc(3, 16, true)}, {"data", cafData(pcm)}}), 1, 16).isNull());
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
        expectFrames(amr, 50);
        EXPECT_NEAR(roundTripFrequency(amr), 1200, 20);
    }
}

TEST(VoiceEncode, SilenceStaysSilentInEveryLayout)
{
    // 8-bit silence is 128, which must not turn into a step.
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const QByteArray amr = encodeVoiceAmr(tonePcm(0, 400, 1, bits), 1, bits);
        expectFrames(amr, 20);
        EXPECT_LT(rms(samples(decodeVoiceAmr(amr), 48)), 50);
    }
}

TEST(VoiceEncode, TwoChannelsAreMixedToTheirMeanOrEightBitKeepsTheFirst)
{
    const auto mono = [](std::initializer_list<int> values, int bits) {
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
        const std::size_t used = pcmFrameToMono(out, reinterpret_cast<const unsigned char*>(input.constData()), 2, bits);
        EXPECT_EQ(used, std::size_t(bits == 16 ? 640 : 320));
        return out[0];
    };
    EXPECT_EQ(mono({20000, 20000}, 16), 20000);
    EXPECT_EQ(mono({-3, 0}, 16), -2);
    EXPECT_EQ(mono({32767, 32767}, 16), 32767);
    EXPECT_EQ(mono({-32768, -32768}, 16), -32768);
    EXPECT_EQ(mono({128, 128}, 8), 0);
    EXPECT_EQ(mono({255, 1}, 8), 127 * 256);
    EXPECT_EQ(mono({1, 255}, 8), -127 * 256);
    EXPECT_EQ(mono({255, 255}, 8), 127 * 256);
    EXPECT_EQ(mono({0, 0}, 8), -32768);
}

TEST(VoiceEncode, WavHeaderIsNotEncodedAsAudio)
{
    const QByteArray pcm = tonePcm(600, 200);
    const QByteArray raw = encodeVoiceAmr(pcm, 1, 16);
    expectFrames(raw, 10);
    EXPECT_EQ(encodeVoiceAmr(wavFile(pcm), 1, 16), raw);
    // The file's own layout wins over the caller's.
    EXPECT_EQ(encodeVoiceAmr(wavFile(tonePcm(600, 200, 2, 16), 2, 16), 1, 16).size(), raw.size());
    EXPECT_EQ(encodeVoiceAmr(wavFile(tonePcm(600, 200, 1, 8), 1, 8), 1, 16).size(), raw.size());
}

TEST(VoiceEncode, WavChunksAreWalked)
{
    const QByteArray pcm = tonePcm(600, 200);
    const QByteArray raw = encodeVoiceAmr(pcm, 1, 16);
    QByteArray withList = wavFile(pcm);
    // An odd-sized LIST chunk (padded) between "fmt " and "data".
    withList.insert(36, QByteArray("LIST") + QByteArray::fromHex("03000000") + "abc" + '\0');
    EXPECT_EQ(encodeVoiceAmr(withList, 1, 16), raw);

    // A recorder that never finished its header: the audio runs to the end.
    for (const char* size : {"00000000", "ffffffff", "00ffffff"}) {
        QByteArray unfinished = wavFile(pcm);
        unfinished.replace(40, 4, QByteArray::fromHex(size));
        EXPECT_EQ(encodeVoiceAmr(unfinished, 1, 16), raw) << size;
    }
}

TEST(VoiceEncode, MalformedWavGivesNothing)
{
    const QByteArray wav = wavFile(tonePcm(600, 200));
    QByteArray noFormat = wav;
    noFormat.replace(12, 4, "junk");
    QByteArray hugeFormat = wav;
    hugeFormat.replace(16, 4, QByteArray::fromHex("f0ffffff"));
    QByteArray shortFormat = wav;
    shortFormat.replace(16, 4, QByteArray::fromHex("04000000"));
    for (const QByteArray& file : {noFormat, hugeFormat, shortFormat, wav.left(12), wav.left(30), wav.left(44)})
        EXPECT_TRUE(encodeVoiceAmr(file, 1, 16).isNull()) << file.left(48).toHex().toStdString();
}

TEST(VoiceEncode, CafEditCountAndOtherChunksAreNotEncoded)
{
    const QByteArray pcm = tonePcm(600, 200);
    const QByteArray raw = encodeVoiceAmr(pcm, 1, 16);
    QByteArray bigEndian = pcm;
    for (qsizetype i = 0; i + 1 < bigEndian.size(); i += 2)
        std::swap(bigEndian[i], bigEndian[i + 1]);
    QByteArray signed8 = tonePcm(600, 200, 1, 8);
    for (char& byte : signed8)
        byte = char(byte ^ 0x80);

    const QByteArray desc = cafDesc(1, 16, true);
    EXPECT_EQ(encodeVoiceAmr(cafFile({{"desc", desc}, {"free", QByteArray(16, '\0')}, {"data", cafData(pcm)}}), 1, 16), raw);
    EXPECT_EQ(encodeVoiceAmr(cafFile({{"desc", desc}, {"chan", QByteArray(12, '\0')}, {"free", QByteArray(8, '\0')},
                                      {"data", cafData(pcm)}}), 1, 16), raw);
    EXPECT_EQ(encodeVoiceAmr(cafFile({{"desc", desc}, {"free", {}}, {"data", cafData(pcm)}}), 1, 16), raw);
    EXPECT_EQ(encodeVoiceAmr(cafFile({{"desc", desc}, {"data", cafData(pcm), -1}}), 1, 16), raw);
    EXPECT_EQ(encodeVoiceAmr(cafFile({{"desc", cafDesc(1, 16, false)}, {"data", cafData(bigEndian)}}), 1, 16), raw);
    const QByteArray amr8 = encodeVoiceAmr(cafFile({{"desc", cafDesc(1, 8, true)}, {"data", cafData(signed8)}}), 1, 16);
    expectFrames(amr8, 10);
    EXPECT_NEAR(roundTripFrequency(amr8), 600, 20);
}

TEST(VoiceEncode, MalformedCafGivesNothing)
{
    const QByteArray pcm = tonePcm(600, 200);
    const QByteArray desc = cafDesc(1, 16, true);
    const QList<QByteArray> files = {
        cafFile({{"free", {}}, {"desc", desc}, {"data", cafData(pcm)}}),  // desc must come first
        cafFile({{"desc", desc.left(20)}, {"data", cafData(pcm)}}),
        cafFile({{"desc", desc}}),
        cafFile({{"data", cafData(pcm)}}),
        cafFile({{"desc", desc}, {"data", QByteArray(3, '\0')}}),
        cafFile({{"desc", desc}, {"free", {}, std::int64_t(0x7FFFFFFFFFFFFFF0)}, {"data", cafData(pcm)}}),
        cafFile({{"desc", desc, -5}, {"data", cafData(pcm)}}),
        cafFile({{"desc", desc}, {"data", cafData(pcm)}}).left(40),
        QByteArray("caff"),
    };
    for (const QByteArray& file : files) {
        EXPECT_TRUE(encodeVoiceAmr(file, 1, 16).isNull()) << file.left(64).toHex().toStdString();
        EXPECT_EQ(cafAudioOffset(span(file)), 0u);
    }
}

TEST(VoiceEncode, CafAudioOffsetIsAfterTheEditCount)
{
    const QByteArray file = cafFile({{"desc", cafDesc(1, 16, true)}, {"free", QByteArray(4, '\0')},
                                     {"data", cafData(tonePcm(0, 20))}});
    // 8 file header + 12 + 32 desc + 12 + 4 free + 12 data header + 4 edit count
    EXPECT_EQ(cafAudioOffset(span(file)), 84u);
    EXPECT_EQ(cafAudioOffset(span(tonePcm(0, 20))), 0u);
}

TEST(VoiceEncode, ReadBigEndian64)
{
    const QByteArray bytes = QByteArray::fromHex("0102030405060708");
    EXPECT_EQ(readBigEndian64(reinterpret_cast<const unsigned char*>(bytes.constData())), 0x0102030405060708ull);
}
