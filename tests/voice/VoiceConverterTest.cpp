// The file and data converters: AmrConverter, Amr2Wav, Other2Amr, WavData and the
// 6.7 kbit/s encoder.
#include "VoiceSignals.h"

#include "messaging/Amr2Wav.h"
#include "messaging/AmrConverter.h"
#include "messaging/Other2Amr.h"
#include "messaging/WavData.h"
#include "messaging/amrnbcodec.h"
#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>


using namespace voicetest;

namespace {

// Makes short tones, runs them through the voice converters and checks the result by size, header
// bytes and strongest frequency. Input goes from tonePcm through amrFrames and amrStream to a
// converter, and decoded WAV comes back through samples to dominantFrequency. A frame holds 20 ms,
// which is 320 bytes of 16-bit PCM at 8000 samples a second, so expected sizes are a header plus a
// frame count times a frame size. Files are passed through the sandbox's Documents and Caches
// folders, where several converters use fixed names, so some tests depend on what is there when
// they start.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = Sandbox::documentsPath() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A file that can't be opened reads as a null array, so a missing output shows up in the callers
// as a wrong size.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Mode 7 frames are 32 bytes long, so one frame with the 6-byte magic gives 38 bytes.
QByteArray toneAmr(int frames, double hz = 1000)
{
    return amrStream(amrFrames(tonePcm(hz, frames * 20), {7}));
}

// Every 6.7 kbit/s frame is 18 bytes and starts with 0x1C.
void expectFrames(const QByteArray& amr, int frames)
{
    // The size is asserted first because the loop indexes by it. A failure leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(amr.size(), 6 + frames * 18);
    EXPECT_TRUE(amr.startsWith("#!AMR\n"));
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ(quint8(amr[6 + i * 18]), 0x1C) << "frame " << i;
}

// The header is built with two zeroed 4-byte gaps, at 4 and 40, which are then filled with the
// sizes. Comparing as hex keeps a mismatch readable.
void expectWavHeader(const QByteArray& wav, std::uint32_t length)
{
    ASSERT_GE(wav.size(), 44);
    QByteArray expected("RIFF");
    expected += QByteArray(4, '\0');
    expected += "WAVEfmt ";
    // Little-endian fields: a 16-byte format chunk, PCM, one channel, 8000 samples and 16000 bytes
    // a second, 2 bytes a sample, 16 bits.
    expected += QByteArray::fromHex("10000000" "0100" "0100" "401f0000" "803e0000" "0200" "1000");
    expected += "data";
    expected += QByteArray(4, '\0');
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header adds 36: 320 bytes of
    // audio give 356.
    qToLittleEndian<quint32>(length + 36, expected.data() + 4);
    qToLittleEndian<quint32>(length, expected.data() + 40);
    EXPECT_EQ(wav.left(44).toHex(), expected.toHex());
}

}  // namespace

TEST(VoiceConverter, WavDataWritesTheStandardHeaderOnRelease)
{
    const QString path = Sandbox::documentsPath() + QStringLiteral("/out.wav");
    {
        // The inner block releases the writer before the file is read back, since the finished
        // header is expected only after that.
        auto wav = WavData::initTestWav(QFile::encodeName(path).constData(), 44100, 16, 2);
        ASSERT_TRUE(wav);
        EXPECT_TRUE(wav->writeData("abcdef", 6));
        EXPECT_TRUE(wav->writeData("gh", 2));
        // Only audio bytes count here, 6 + 2, not the header.
        EXPECT_EQ(wav->dataLength(), 8);
    }
    const QByteArray file = readFile(path);
    ASSERT_EQ(file.size(), 52);
    EXPECT_EQ(file.left(4), "RIFF");
    EXPECT_EQ(le32(file, 4), 44u);
    EXPECT_EQ(file.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(file, 16), 16u);
    EXPECT_EQ(le16(file, 20), 1);
    EXPECT_EQ(le16(file, 22), 2);
    EXPECT_EQ(le32(file, 24), 44100u);
    // 44100 samples × 2 channels × 2 bytes make 176400 bytes a second, and one sample for both
    // channels takes 4.
    EXPECT_EQ(le32(file, 28), 176400u);
    EXPECT_EQ(le16(file, 32), 4);
    EXPECT_EQ(le16(file, 34), 16);
    EXPECT_EQ(file.mid(36, 4), "data");
    EXPECT_EQ(le32(file, 40), 8u);
    EXPECT_EQ(file.mid(44), "abcdefgh");

    // A path that can't be opened and a null path both give an empty result, not a writer that
    // fails later.
    EXPECT_FALSE(WavData::initTestWav("/nonexistent-folder/x.wav", 8000, 16, 1));
    EXPECT_FALSE(WavData::initTestWav(nullptr, 8000, 16, 1));
}

TEST(VoiceConverter, EncoderOnlyForAmrnb)
{
    // The encoder takes 320 bytes of PCM and gives 18 bytes of AMR. Enc returns the bytes it
    // wrote, so 640 bytes in give 36 and the 64-byte buffer is large enough.
    AmrnbEncoder* encoder = createAmrnbCodec("amrnb");
    ASSERT_TRUE(encoder);
    EXPECT_EQ(encoder->pcm_frame_size, 320);
    EXPECT_EQ(encoder->dec_fream_size, 18);
    EXPECT_TRUE(encoder->encoderState);
    const QByteArray pcm = tonePcm(800, 40);
    unsigned char out[64] = {};
    EXPECT_EQ(encoder->Enc(out, reinterpret_cast<const unsigned char*>(pcm.constData()), 320), 18);
    EXPECT_EQ(out[0], 0x1C);
    EXPECT_EQ(encoder->Enc(out, reinterpret_cast<const unsigned char*>(pcm.constData()), 640), 36);
    EXPECT_EQ(encoder->Enc(out, reinterpret_cast<const unsigned char*>(pcm.constData()), 0), 0);
    // Less than one whole PCM frame encodes nothing and returns 0.
    EXPECT_EQ(encoder->Enc(out, reinterpret_cast<const unsigned char*>(pcm.constData()), 100), 0);
    destroyAmrnbCodec(encoder);
    // Destroying null is allowed, so a caller may pass on a failed create.
    destroyAmrnbCodec(nullptr);

    EXPECT_FALSE(createAmrnbCodec("amrwb"));
    EXPECT_FALSE(createAmrnbCodec(""));
    EXPECT_FALSE(createAmrnbCodec(nullptr));
}

TEST(VoiceConverter, AmrToWavLeavesTheFrameThatEndsTheData)
{
    EXPECT_TRUE(AmrConverter::amrToWav(QByteArray()).isNull());
    // The magic with no frame bytes gives null, whereas a single frame below gives a WAV with no
    // audio. Callers can't treat the two alike.
    EXPECT_TRUE(AmrConverter::amrToWav(QByteArray("#!AMR\n")).isNull());
    EXPECT_TRUE(AmrConverter::amrToWav(QByteArray("#!AMX\n") + QByteArray(40, '\x3C')).isNull());

    // One 32-byte frame and nothing after it: only the header, sizes 36 and 0.
    const QByteArray one = toneAmr(1);
    ASSERT_EQ(one.size(), 38);
    const QByteArray wav = AmrConverter::amrToWav(one);
    ASSERT_EQ(wav.size(), 44);
    expectWavHeader(wav, 0);
    // A byte after it and the frame is decoded.
    expectWavHeader(AmrConverter::amrToWav(one + '\0'), 320);

    // The stream ends with its fiftieth frame, which has no byte after it, so 49 frames are
    // decoded.
    const QByteArray tone = AmrConverter::amrToWav(toneAmr(50, 900));
    ASSERT_EQ(tone.size(), 44 + 49 * 320);
    EXPECT_NEAR(dominantFrequency(samples(tone, 44)), 900, 20);
}

TEST(VoiceConverter, ModeIndexTwelveToFifteenEndsDecoding)
{
    // Each frame is read by its own header byte: 12.2 kbit/s, then 4.75 kbit/s.
    const QByteArray mixed = amrFrames(tonePcm(1000, 100), {7, 0});
    // The mode index sits above the low three bits of the header byte: 12 gives 0x64 and 15 gives
    // 0x7C.
    for (int mode : {12, 15}) {
        SCOPED_TRACE(mode);
        // The slice holds three whole frames of 32, 13 and 32 bytes. Valid frames follow the
        // inserted byte, so a count of 3 shows that decoding stops there and doesn't search on.
        const QByteArray stream = amrStream(mixed.left(32 + 13 + 32) + char(mode << 3 | 4) + mixed.mid(32 + 13 + 32));
        EXPECT_EQ(AmrConverter::amrToWav(stream).size(), 44 + 3 * 320);
        const QString amr = writeFile(QStringLiteral("stop.amr"), stream);
        const QString wav = Sandbox::documentsPath() + QStringLiteral("/stop.wav");
        EXPECT_EQ(AmrConverter::amrConvertToWavDestPath(amr, wav), wav);
        EXPECT_EQ(readFile(wav).size(), 44 + 3 * 320);
    }
}

TEST(VoiceConverter, FileDecodingDecodesTheLastFrame)
{
    const QString amr = writeFile(QStringLiteral("one.amr"), toneAmr(1));
    const QString wav = Sandbox::documentsPath() + QStringLiteral("/one.wav");
    // The same single frame that amrToWav leaves out is decoded on the file path: 44 + 320 = 364
    // bytes.
    EXPECT_EQ(AmrConverter::amrConvertToWavDestPath(amr, wav), wav);
    const QByteArray file = readFile(wav);
    ASSERT_EQ(file.size(), 364);
    expectWavHeader(file, 320);

    const QString missing = Sandbox::documentsPath() + QStringLiteral("/missing.amr");
    EXPECT_TRUE(AmrConverter::amrConvertToWavDestPath(missing, wav).isNull());
    // Only the magic is spoilt; the three frames behind it stay valid, so the null result comes
    // from the magic check.
    const QString bad = writeFile(QStringLiteral("bad.amr"), "#!AMX\n" + toneAmr(3).mid(6));
    EXPECT_TRUE(AmrConverter::amrConvertToWavDestPath(bad, wav).isNull());
    const QString shortFile = writeFile(QStringLiteral("short.amr"), "#!AM");
    EXPECT_TRUE(AmrConverter::amrConvertToWavDestPath(shortFile, wav).isNull());
    // An output that cannot be opened is not written, and the decoding still succeeds.
    const QString nowhere = QStringLiteral("/nonexistent-folder/x.wav");
    // The returned path therefore doesn't prove that a file was written.
    EXPECT_EQ(AmrConverter::amrConvertToWavDestPath(amr, nowhere), nowhere);
}

TEST(VoiceConverter, FixedCacheFilesWithoutTheirFolder)
{
    // This test needs Caches/Audio to be absent at the start, since the first half checks what
    // happens without it.
    const QString folder = Sandbox::cachesPath() + QStringLiteral("/Audio");
    const QString expected = folder + QStringLiteral("/receiveAmrAudio2Wav.wav");
    const QString a = writeFile(QStringLiteral("a.amr"), toneAmr(200, 500));
    // The folder is not made: nothing is written, the path still comes back.
    ASSERT_FALSE(QDir(folder).exists());
    EXPECT_EQ(AmrConverter::amrConvertToWav(a), expected);
    EXPECT_FALSE(QDir(folder).exists());
    // Encoding differs from decoding here: without the folder it returns null instead of the path.
    EXPECT_TRUE(AmrConverter::wavConvertToAmr(writeFile(QStringLiteral("r.pcm"), tonePcm(700, 100))).isNull());

    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(AmrConverter::amrConvertToWav(a), expected);
    EXPECT_EQ(readFile(expected).size(), 44 + 200 * 320);
    // A missing source gives null even after an earlier conversion has filled the fixed path.
    EXPECT_TRUE(AmrConverter::amrConvertToWav(Sandbox::documentsPath() + QStringLiteral("/missing.amr")).isNull());
}

TEST(VoiceConverter, WavToAmrEncodesAllButTheLastByteOfTheTail)
{
    struct Case {
        qsizetype bytes;
        int size;
    };
    const QByteArray pcm = tonePcm(700, 100);
    // From 320 bytes up, the frame count is the byte count less one, divided by 320 and rounded
    // up: 321 gives 1, 322 gives 2 and 700 gives 3. A single byte still gives one frame, and an
    // empty slice gives the bare 6-byte magic.
    for (const Case c : {Case{0, 6}, Case{1, 24}, Case{320, 24}, Case{321, 24}, Case{322, 42}, Case{640, 42}, Case{641, 42}, Case{700, 60}}) {
        SCOPED_TRACE(c.bytes);
        const QByteArray amr = AmrConverter::wavToAmr(pcm.left(c.bytes));
        EXPECT_EQ(amr.size(), c.size);
        expectFrames(amr, (c.size - 6) / 18);
    }
    // A null array gives null, unlike the empty but non-null slice in the first case.
    EXPECT_TRUE(AmrConverter::wavToAmr(QByteArray()).isNull());

    // The last byte of a short tail is not encoded.
    QByteArray changed = pcm.left(320);
    // Bytes 319 and 301 are both the high byte of a little-endian sample, so either edit would be
    // a large change in the audio. Only the one at 301 reaches the encoder.
    changed[319] = char(0x70);
    EXPECT_EQ(AmrConverter::wavToAmr(changed), AmrConverter::wavToAmr(pcm.left(320)));
    changed[301] = char(0x70);
    EXPECT_NE(AmrConverter::wavToAmr(changed), AmrConverter::wavToAmr(pcm.left(320)));
}

TEST(VoiceConverter, FileEncodingStartsAtTheFirstByteAndDropsAPartialBlock)
{
    // The folder has to exist first, because wavConvertToAmr gives null without it.
    ASSERT_TRUE(QDir().mkpath(Sandbox::cachesPath() + QStringLiteral("/Audio")));
    const QByteArray pcm = tonePcm(700, 400);
    const QString raw = writeFile(QStringLiteral("rec.pcm"), pcm.left(1000));
    const QByteArray data = AmrConverter::wav2Amr(raw);
    // 1000 bytes hold three blocks of 320, and the last 40 bytes are dropped. wavToAmr would
    // encode such a tail.
    expectFrames(data, 3);
    // A WAV header is encoded as audio.
    const QString wav = writeFile(QStringLiteral("rec.wav"), wavFile(pcm));
    expectFrames(AmrConverter::wav2Amr(wav), int((44 + pcm.size()) / 320));
    // Both results hold 20 frames, (44 + 6400) / 320 rounded down and 6400 / 320, so the
    // difference lies in the frame contents and not in the size.
    EXPECT_NE(AmrConverter::wav2Amr(wav), AmrConverter::wavToAmr(pcm));

    const QString path = AmrConverter::wavConvertToAmr(raw);
    EXPECT_EQ(path, Sandbox::cachesPath() + QStringLiteral("/Audio/recordAudioWav2Amr.amr"));
    EXPECT_EQ(readFile(path), data);
    // wav2Amr deletes its temporary file.
    EXPECT_EQ(QDir(Sandbox::cachesPath() + QStringLiteral("/Audio")).entryList(QDir::Files),
              QStringList{QStringLiteral("recordAudioWav2Amr.amr")});

    const QString missing = Sandbox::documentsPath() + QStringLiteral("/missing.wav");
    EXPECT_TRUE(AmrConverter::wav2Amr(missing).isNull());
    EXPECT_TRUE(AmrConverter::wav2Amr(QString()).isNull());
    EXPECT_TRUE(AmrConverter::wavConvertToAmr(missing).isNull());
    EXPECT_TRUE(AmrConverter::wavConvertToAmr(QString()).isNull());
}

TEST(VoiceConverter, Other2AmrWritesTestAmrWhateverItsDestination)
{
    const QString source = writeFile(QStringLiteral("rec.pcm"), tonePcm(700, 100).left(1000));
    const QString testAmr = Sandbox::documentsPath() + QStringLiteral("/test.amr");
    const QString elsewhere = Sandbox::documentsPath() + QStringLiteral("/elsewhere.amr");
    auto converter = Other2Amr::initWithSourceAndDest(source, elsewhere);
    ASSERT_TRUE(converter);
    EXPECT_TRUE(converter->amrEncoder());
    EXPECT_EQ(converter->destPath(), elsewhere);
    EXPECT_TRUE(converter->startTransfer());
    // 1000 bytes make three 18-byte frames after the 6-byte magic.
    EXPECT_EQ(readFile(testAmr).size(), 60);
    expectFrames(readFile(testAmr), 3);
    EXPECT_FALSE(QFile::exists(elsewhere));

    const QString missing = Sandbox::documentsPath() + QStringLiteral("/missing.pcm");
    // A missing source, a null source and a null destination each fail. An unusable destination
    // doesn't, because the output goes to test.amr anyway.
    EXPECT_FALSE(Other2Amr::initWithSourceAndDest(missing, elsewhere)->startTransfer());
    EXPECT_FALSE(Other2Amr::initWithSourceAndDest(QString(), elsewhere)->startTransfer());
    EXPECT_FALSE(Other2Amr::initWithSourceAndDest(source, QString())->startTransfer());
    EXPECT_TRUE(Other2Amr::initWithSourceAndDest(source, QStringLiteral("/nonexistent-folder/x.amr"))->startTransfer());
}

TEST(VoiceConverter, Amr2WavDecodesTestAmrWhateverItsPaths)
{
    const QString source = writeFile(QStringLiteral("voice.amr"), toneAmr(25, 1100));
    const QString dest = Sandbox::documentsPath() + QStringLiteral("/voice.wav");
    auto converter = Amr2Wav::initWithSourceAndDest(source, dest);
    EXPECT_EQ(converter->sourcePath(), source);
    EXPECT_EQ(converter->destPath(), dest);
    // No test.amr in Documents: nothing to decode.
    EXPECT_FALSE(converter->startTransfer());

    writeFile(QStringLiteral("test.amr"), toneAmr(25, 1100));
    // The same object succeeds once test.amr exists, so the file is looked up at each start and
    // not when the object is made.
    EXPECT_TRUE(converter->startTransfer());
    EXPECT_FALSE(QFile::exists(dest));
    const QByteArray wav = readFile(Sandbox::documentsPath() + QStringLiteral("/test.wav"));
    ASSERT_EQ(wav.size(), 44 + 25 * 320);
    EXPECT_NEAR(dominantFrequency(samples(wav, 44)), 1100, 20);
    EXPECT_FALSE(Amr2Wav::initWithSourceAndDest(QString(), dest)->startTransfer());
    EXPECT_FALSE(Amr2Wav::initWithSourceAndDest(source, QString())->startTransfer());
}

TEST(VoiceConverter, RoundTripThroughTheConverterObjects)
{
    const QString recording = writeFile(QStringLiteral("rec.pcm"), tonePcm(450, 1000));
    // The two objects meet only through test.amr in Documents, so encoding must come before
    // decoding. The placeholder paths just have to be non-null to pass the checks.
    ASSERT_TRUE(Other2Amr::initWithSourceAndDest(recording, QStringLiteral("unused"))->startTransfer());
    expectFrames(readFile(Sandbox::documentsPath() + QStringLiteral("/test.amr")), 50);
    ASSERT_TRUE(Amr2Wav::initWithSourceAndDest(QStringLiteral("unused"), QStringLiteral("unused"))->startTransfer());
    const QByteArray back = readFile(Sandbox::documentsPath() + QStringLiteral("/test.wav"));
    ASSERT_EQ(back.size(), 44 + 50 * 320);
    EXPECT_NEAR(dominantFrequency(samples(back, 44)), 450, 20);
}
