// decodeVoiceAmr: AMR-NB streams, bare or in an MP4/3GP box, to WAV with a 48-byte header.
#include "VoiceSignals.h"

#include "messaging/VoiceAmr.h"
#include "messaging/VoiceAmrCodec.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace voicetest;

namespace {

constexpr int kHeader = 48;

QByteArray toneFrames(int frames, QList<int> modes = {7}, double hz = 1000)
{
    return amrFrames(tonePcm(hz, frames * 20), modes);
}

int decodedFrames(const QByteArray& wav)
{
    return int((wav.size() - kHeader) / 320);
}

}  // namespace

TEST(VoiceDecode, AbsentEmptyAndForeignDataGiveNothing)
{
    EXPECT_TRUE(decodeVoiceAmr(QByteArray()).isNull());
    EXPECT_TRUE(decodeVoiceAmr(QByteArray("")).isNull());
    EXPECT_TRUE(decodeVoiceAmr(QByteArray("#!AMR")).isNull());
    EXPECT_TRUE(decodeVoiceAmr(QByteArray("#!AMR-WB\n") + QByteArray(100, '\x3C')).isNull());
    EXPECT_TRUE(decodeVoiceAmr(wavFile(tonePcm(440, 100))).isNull());
}

TEST(VoiceDecode, HeaderIsTheFortyEightByteLayout)
{
    const QByteArray wav = decodeVoiceAmr(amrStream(toneFrames(3)));
    ASSERT_EQ(wav.size(), kHeader + 3 * 320);
    QByteArray expected("RIFF");
    expected += QByteArray::fromHex("e8030000");  // 960 + 40
    expected += "WAVEfmt ";
    expected += QByteArray::fromHex("14000000" "0100" "0100" "401f0000" "803e0000" "0200" "1000" "00000000");
    expected += "data";
    expected += QByteArray::fromHex("c0030000");  // 960
    EXPECT_EQ(wav.left(kHeader).toHex(), expected.toHex());
}

TEST(VoiceDecode, EveryWholeFrameIsDecodedIncludingTheLast)
{
    struct Case {
        const char* name;
        int frames;
        QByteArray tail;
        int expected;
    };
    const QByteArray truncated = toneFrames(1).left(10);
    const QList<Case> cases = {
        {"one frame", 1, {}, 1},
        {"two frames", 2, {}, 2},
        {"ten frames", 10, {}, 10},
        {"extra byte that starts no frame", 4, QByteArray(1, '\xFF'), 4},
        {"extra header byte of a cut frame", 4, QByteArray(1, '\x3C'), 4},
        {"cut frame at the end", 4, truncated, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray wav = decodeVoiceAmr(amrStream(toneFrames(c.frames) + c.tail));
        ASSERT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(wav.size(), kHeader + c.expected * 320);
        EXPECT_EQ(le32(wav, 44), std::uint32_t(c.expected * 320));
        EXPECT_EQ(le32(wav, 4), std::uint32_t(c.expected * 320 + 40));
    }
}

TEST(VoiceDecode, StreamWithoutAWholeFrameComesBackUnchanged)
{
    const QList<QByteArray> streams = {
        amrStream({}),
        amrStream(toneFrames(1).left(31)),
        amrStream(QByteArray(1, '\xFF')),
    };
    for (const QByteArray& stream : streams)
        EXPECT_EQ(decodeVoiceAmr(stream), stream) << stream.toHex().toStdString();
}

TEST(VoiceDecode, ToneKeepsItsFrequency)
{
    for (double hz : {300.0, 1000.0, 2500.0}) {
        SCOPED_TRACE(hz);
        const QByteArray wav = decodeVoiceAmr(amrStream(toneFrames(50, {7}, hz)));
        ASSERT_EQ(decodedFrames(wav), 50);
        const auto decoded = samples(wav, kHeader);
        EXPECT_NEAR(dominantFrequency(decoded), hz, 20);
        EXPECT_GT(rms(decoded, 800), 0.4 * 32767 / std::sqrt(2.0) * 0.5);
    }
}

TEST(VoiceDecode, SilenceDecodesQuietly)
{
    const QByteArray wav = decodeVoiceAmr(amrStream(amrFrames(tonePcm(0, 400), {7})));
    ASSERT_EQ(decodedFrames(wav), 20);
    EXPECT_LT(rms(samples(wav, kHeader)), 50);
}

TEST(VoiceDecode, EachFrameIsReadAtItsOwnMode)
{
    // Every mode in turn; read at the first frame's mode this would be noise or nothing.
    const QByteArray frames = toneFrames(48, {0, 1, 2, 3, 4, 5, 6, 7}, 700);
    const QByteArray wav = decodeVoiceAmr(amrStream(frames));
    ASSERT_EQ(decodedFrames(wav), 48);
    EXPECT_NEAR(dominantFrequency(samples(wav, kHeader)), 700, 20);
}

TEST(VoiceDecode, ComfortNoiseAndNoDataFramesKeepTheTiming)
{
    // Discontinuous transmission: speech, then SID and NO_DATA frames, then speech again.
    const QByteArray pcm = tonePcm(800, 400) + tonePcm(0, 800) + tonePcm(800, 400);
    const QByteArray frames = amrFrames(pcm, {7}, true);
    ASSERT_TRUE(frames.contains('\x7C'));  // NO_DATA
    ASSERT_TRUE(frames.contains('\x44'));  // SID
    ASSERT_LT(frames.size(), 80 * 32);
    const QByteArray wav = decodeVoiceAmr(amrStream(frames));
    ASSERT_EQ(decodedFrames(wav), 80);
    const auto decoded = samples(wav, kHeader);
    const std::vector<std::int16_t> tail(decoded.end() - 2400, decoded.end());
    EXPECT_NEAR(dominantFrequency(tail, 0), 800, 20);
}

TEST(VoiceDecode, FrameTypesTheCodecCannotDecodeAreConcealed)
{
    // Other systems' SID (9 to 11) and reserved types (12 to 14) between speech frames.
    const QByteArray speech = toneFrames(2);
    QByteArray frames = speech.left(32);
    for (int type = 9; type <= 14; ++type) {
        const int size = int(amrFrameSize(static_cast<unsigned char>(type << 3 | 4)));
        frames += char(type << 3 | 4) + QByteArray(size - 1, '\x55');
    }
    frames += speech.mid(32);
    const QByteArray wav = decodeVoiceAmr(amrStream(frames));
    EXPECT_EQ(decodedFrames(wav), 8);
}

TEST(VoiceDecode, BytesThatStartNoFrameAreSkipped)
{
    const QByteArray frames = toneFrames(6);
    QByteArray stream = amrStream(frames.left(64));
    stream += "\xFF\x01";  // padding bits set: not frame headers
    stream += frames.mid(64);
    const QByteArray wav = decodeVoiceAmr(stream);
    EXPECT_EQ(decodedFrames(wav), 6);
}

TEST(VoiceDecode, ContainerGivesTheAmrStreamOfItsMediaBox)
{
    const QByteArray frames = toneFrames(5);
    struct Case {
        const char* name;
        QByteArray file;
        int expected;  // frames, or -1 for nothing
    };
    const QByteArray moov = box("moov", box("mvhd", QByteArray(100, '\x01')));
    QByteArray largeSize(8, '\0');
    qToBigEndian<quint64>(quint64(16 + frames.size()), largeSize.data());
    const QByteArray large = ftypBox() + QByteArray::fromHex("00000001") + "mdat" + largeSize + frames;
    QByteArray toEnd = ftypBox() + QByteArray::fromHex("00000000") + "mdat" + frames;
    const QList<Case> cases = {
        {"mdat after ftyp", ftypBox() + box("mdat", frames), 5},
        {"moov before mdat", ftypBox() + moov + box("mdat", frames), 5},
        {"free before mdat", ftypBox() + box("free", {}) + box("mdat", frames), 5},
        {"any box when there is no mdat", ftypBox() + box("abcd", frames), 5},
        {"64-bit box size", large, 5},
        {"box running to the end", toEnd, 5},
        {"49 bytes", (ftypBox() + box("mdat", frames)).left(49), -1},
        {"box past the end", (ftypBox() + box("mdat", frames)).chopped(1), -1},
        {"box size below its header", ftypBox() + QByteArray::fromHex("00000004") + "mdat" + frames, -1},
        {"huge box size", ftypBox() + QByteArray::fromHex("ffffffff") + "mdat" + frames, -1},
        {"huge 64-bit box size", ftypBox() + QByteArray::fromHex("00000001") + "mdat" +
                                     QByteArray::fromHex("fffffffffffffff0") + frames, -1},
        {"huge ftyp size", QByteArray::fromHex("fffffff0") + ftypBox().mid(4) + box("mdat", frames), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray wav = decodeVoiceAmr(c.file);
        if (c.expected < 0) {
            EXPECT_TRUE(wav.isNull());
        } else {
            ASSERT_EQ(wav.left(4), "RIFF");
            EXPECT_EQ(decodedFrames(wav), c.expected);
        }
    }
}

TEST(VoiceDecode, ExtractKeepsOtherDataUnchanged)
{
    const auto extract = [](const QByteArray& data) {
        const VoiceBytes out = extractAmrFromContainer(
            {reinterpret_cast<const unsigned char*>(data.constData()), std::size_t(data.size())});
        return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
    };
    const QByteArray plain(60, 'x');
    EXPECT_EQ(extract(plain), plain);
    const QByteArray frames = toneFrames(2);
    EXPECT_EQ(extract(ftypBox() + box("mdat", frames)), amrStream(frames));
}

TEST(VoiceDecode, GarbageAfterTheHeaderNeverCrashes)
{
    // Random bytes after the magic decode to whatever frames they happen to hold.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        QByteArray stream("#!AMR\n");
        const int length = int(seed % 400);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            stream.append(char(seed >> 24));
        }
        const QByteArray out = decodeVoiceAmr(stream);
        ASSERT_FALSE(out.isNull());
        if (out.startsWith("RIFF")) {
            EXPECT_EQ(le32(out, 4), std::uint32_t(out.size() - 8));
        } else {
            EXPECT_EQ(out, stream);
        }
    }
}

TEST(VoiceDecode, DecodingStopsAfterAnHour)
{
    // One-byte NO_DATA frames would otherwise expand 320-fold.
    const QByteArray stream = amrStream(QByteArray(int(kMaxDecodedAmrFrames) + 1000, '\x7C'));
    const QByteArray wav = decodeVoiceAmr(stream);
    EXPECT_EQ(wav.size(), qsizetype(kHeader + kMaxDecodedAmrFrames * 320));
}
