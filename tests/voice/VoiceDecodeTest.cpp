// decodeVoiceAmr: AMR-NB streams, bare or in an MP4/3GP box, to WAV with a 48-byte header.
#include "VoiceSignals.h"

#include "messaging/VoiceAmr.h"
#include "messaging/VoiceAmrCodec.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace voicetest;

namespace {

// Checks the voice decoder on streams built from tones, hand-made header bytes, MP4 boxes and
// random bytes. Three outcomes are told apart: a WAV with a 48-byte header, the input returned
// unchanged when it has the magic but no decodable frame, and null for foreign data or a broken
// container. Frames are made without the magic so that tests can cut and splice them before
// amrStream adds it. Many streams end in an extra byte, because the decoder takes a frame only
// when something follows it.
constexpr int kHeader = 48;

QByteArray toneFrames(int frames, QList<int> modes = {7}, double hz = 1000)
{
    return amrFrames(tonePcm(hz, frames * 20), modes);
}

// A null result counts as 0 frames, since (0 - 48) / 320 truncates to 0. An unchanged stream gives
// a meaningless count, so tests that could get one check for RIFF first.
int decodedFrames(const QByteArray& wav)
{
    return int((wav.size() - kHeader) / 320);
}

}  // namespace

TEST(VoiceDecode, AbsentEmptyAndForeignDataGiveNothing)
{
    EXPECT_TRUE(decodeVoiceAmr(QByteArray()).isNull());
    EXPECT_TRUE(decodeVoiceAmr(QByteArray("")).isNull());
    // The magic is six bytes and ends in a newline, so this is one byte short. The wideband magic
    // on the next line differs from it at that sixth byte.
    EXPECT_TRUE(decodeVoiceAmr(QByteArray("#!AMR")).isNull());
    EXPECT_TRUE(decodeVoiceAmr(QByteArray("#!AMR-WB\n") + QByteArray(100, '\x3C')).isNull());
    EXPECT_TRUE(decodeVoiceAmr(wavFile(tonePcm(440, 100))).isNull());
}

TEST(VoiceDecode, HeaderIsTheFortyEightByteLayout)
{
    // Three frames and a byte after them: all three are decoded.
    const QByteArray wav = decodeVoiceAmr(amrStream(toneFrames(3) + '\0'));
    ASSERT_EQ(wav.size(), kHeader + 3 * 320);
    // The format chunk is 20 bytes instead of the usual 16, with four zero bytes at its end. This
    // moves the audio to 48 and makes the RIFF size the audio length plus 40.
    QByteArray expected("RIFF");
    expected += QByteArray::fromHex("e8030000");  // 960 + 40
    expected += "WAVEfmt ";
    expected += QByteArray::fromHex("14000000" "0100" "0100" "401f0000" "803e0000" "0200" "1000" "00000000");
    expected += "data";
    expected += QByteArray::fromHex("c0030000");  // 960
    EXPECT_EQ(wav.left(kHeader).toHex(), expected.toHex());
}

TEST(VoiceDecode, AFrameIsTakenOnlyWhenAByteFollowsIt)
{
    struct Case {
        const char* name;
        int frames;
        QByteArray tail;
        int expected;  // decoded frames; 0: the stream comes back unchanged
    };
    // The value of the following byte doesn't matter: 0x00, 0xFF and the start of a cut frame each
    // let the last whole frame through.
    const QList<Case> cases = {
        {"one frame", 1, {}, 0},
        {"two frames", 2, {}, 1},
        {"ten frames", 10, {}, 9},
        {"one frame and a byte", 1, QByteArray(1, '\0'), 1},
        {"ten frames and a byte", 10, QByteArray(1, '\xFF'), 10},
        {"ten frames and the header byte of a cut frame", 10, QByteArray(1, '\x3C'), 10},
        {"ten frames and a cut frame", 10, toneFrames(1).left(10), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray stream = amrStream(toneFrames(c.frames) + c.tail);
        const QByteArray out = decodeVoiceAmr(stream);
        // With one frame and no tail nothing is decoded, so there is no WAV header to read and the
        // checks below are skipped.
        if (c.expected == 0) {
            EXPECT_EQ(out, stream);
            continue;
        }
        ASSERT_EQ(out.left(4), "RIFF");
        EXPECT_EQ(out.size(), kHeader + c.expected * 320);
        EXPECT_EQ(le32(out, 44), std::uint32_t(c.expected * 320));
        EXPECT_EQ(le32(out, 4), std::uint32_t(c.expected * 320 + 40));
    }
}

TEST(VoiceDecode, StreamWithoutAReadableFirstFrameComesBackUnchanged)
{
    QList<QByteArray> streams = {
        amrStream({}),
        amrStream(QByteArray(1, '\x3C')),
        amrStream(toneFrames(1).left(31)),
    };
    // Mode indexes 8 to 15 give no frame, whatever follows.
    for (int mode = 8; mode <= 15; ++mode)
        streams << amrStream(char(mode << 3 | 4) + toneFrames(3).mid(1));
    for (const QByteArray& stream : streams)
        EXPECT_EQ(decodeVoiceAmr(stream), stream) << stream.left(8).toHex().toStdString();
}

TEST(VoiceDecode, ToneKeepsItsFrequency)
{
    for (double hz : {300.0, 1000.0, 2500.0}) {
        SCOPED_TRACE(hz);
        const QByteArray wav = decodeVoiceAmr(amrStream(toneFrames(50, {7}, hz) + '\0'));
        ASSERT_EQ(decodedFrames(wav), 50);
        const auto decoded = samples(wav, kHeader);
        EXPECT_NEAR(dominantFrequency(decoded), hz, 20);
        // The floor is half the RMS of a sine that peaks at 0.4 of full scale: 9268 / 2, about
        // 4634.
        EXPECT_GT(rms(decoded, 800), 0.4 * 32767 / std::sqrt(2.0) * 0.5);
    }
}

TEST(VoiceDecode, SilenceDecodesQuietly)
{
    const QByteArray wav = decodeVoiceAmr(amrStream(amrFrames(tonePcm(0, 400), {7}) + '\0'));
    ASSERT_EQ(decodedFrames(wav), 20);
    EXPECT_LT(rms(samples(wav, kHeader)), 50);
}

TEST(VoiceDecode, FramesAreFoundAtTheFirstFramesWholeHeaderByte)
{
    // 12.2 kbit/s frames (header 0x3C) of zero bits, a byte that is not 0x3C, a 4.75 kbit/s
    // frame (header 0x04), another 12.2 kbit/s frame and a byte after it.
    const QByteArray speech = '\x3C' + QByteArray(31, '\0');
    // After each frame the decoder moves on byte by byte until it meets the first frame's header
    // byte again. 0x38 has the same mode as 0x3C but differs in one bit, so it is passed over. In
    // the last case the 0x3C right after 0x04 starts a frame, although a 4.75 kbit/s frame would
    // cover it; 31 of the 40 zeros complete it.
    const struct {
        const char* name;
        QByteArray frames;
        int expected;
    } cases[] = {
        {"stray byte between two frames", speech + speech + '\x55' + speech + '\0', 3},
        {"frame of another mode is skipped", speech + '\x04' + QByteArray(12, '\0') + speech + '\0', 2},
        {"bad-quality header byte is skipped", speech + '\x38' + QByteArray(31, '\0') + speech + '\0', 2},
        {"header byte inside skipped bits starts a frame", speech + '\x04' + '\x3C' + QByteArray(40, '\0'), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodedFrames(decodeVoiceAmr(amrStream(c.frames))), c.expected);
    }
    // A stream of real frames with a stray byte: the frame after it is decoded.
    const QByteArray frames = toneFrames(6);
    // The stray byte comes after two 32-byte frames, and the four behind it are still found.
    const QByteArray wav = decodeVoiceAmr(amrStream(frames.left(64) + '\xFF' + frames.mid(64) + '\0'));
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
    // A 32-bit size of 1 means that a 64-bit size follows the box type. The size includes the
    // box's own 16 header bytes.
    qToBigEndian<quint64>(quint64(16 + frames.size()), largeSize.data());
    const QByteArray large = ftypBox() + QByteArray::fromHex("00000001") + "mdat" + largeSize + frames;
    // A size of 0 means that the box runs to the end of the file.
    QByteArray toEnd = ftypBox() + QByteArray::fromHex("00000000") + "mdat" + frames;
    // The good files hold five frames but decode to four, because the fifth has no byte after it.
    // Sizes that are too small, too large or one byte past the end reject the whole file.
    const QList<Case> cases = {
        {"mdat after ftyp", ftypBox() + box("mdat", frames), 4},
        {"moov before mdat", ftypBox() + moov + box("mdat", frames), 4},
        {"free before mdat", ftypBox() + box("free", {}) + box("mdat", frames), 4},
        {"any box when there is no mdat", ftypBox() + box("abcd", frames), 4},
        {"64-bit box size", large, 4},
        {"box running to the end", toEnd, 4},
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
            // A broken container gives null, unlike an unreadable AMR stream, which comes back
            // unchanged.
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
    // The media box holds bare frames, so the magic has to be put in front of them.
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
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods.
            stream.append(char(seed >> 24));
        }
        const QByteArray out = decodeVoiceAmr(stream);
        // The magic is intact, so the result is either a WAV or the stream itself, but not null.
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
    // The smallest frames (13 bytes) would otherwise expand about 25-fold.
    const QByteArray frame = '\x04' + QByteArray(12, '\0');
    // The stream is 1000 frames over the limit, so the cap decides the size and not the frame left
    // out at the end.
    const QByteArray stream = amrStream(frame.repeated(int(kMaxDecodedAmrFrames) + 1000));
    const QByteArray wav = decodeVoiceAmr(stream);
    EXPECT_EQ(wav.size(), qsizetype(kHeader + kMaxDecodedAmrFrames * 320));
}
