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

#include <thread>

using namespace voicetest;

namespace {

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = Sandbox::documentsPath() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray toneAmr(int frames, double hz = 1000)
{
    return amrStream(amrFrames(tonePcm(hz, frames * 20), {7}));
}

// Every 6.7 kbit/s frame is 18 bytes and starts with 0x1C.
void expectFrames(const QByteArray& amr, int frames)
{
    ASSERT_EQ(amr.size(), 6 + frames * 18);
    EXPECT_TRUE(amr.startsWith("#!AMR\n"));
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ(quint8(amr[6 + i * 18]), 0x1C) << "frame " << i;
}

void expectWavHeader(const QByteArray& wav, std::uint32_t length)
{
    ASSERT_GE(wav.size(), 44);
    QByteArray expected("RIFF");
    expected += QByteArray(4, '\0');
    expected += "WAVEfmt ";
    expected += QByteArray::fromHex("10000000" "0100" "0100" "401f0000" "803e0000" "0200" "1000");
    expected += "data";
    expected += QByteArray(4, '\0');
    qToLittleEndian<quint32>(length + 36, expected.data() + 4);
    qToLittleEndian<quint32>(length, expected.data() + 40);
    EXPECT_EQ(wav.left(44).toHex(), expected.toHex());
}

}  // namespace

TEST(VoiceConverter, WavDataWritesTheStandardHeaderOnRelease)
{
    const QString path = Sandbox::documentsPath() + QStringLiteral("/out.wav");
    {
        auto wav = WavData::initTestWav(QFile::encodeName(path).constData(), 44100, 16, 2);
        ASSERT_TRUE(wav);
        EXPECT_TRUE(wav->writeData("abcdef", 6));
        EXPECT_TRUE(wav->writeData("gh", 2));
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
    EXPECT_EQ(le32(file, 28), 176400u);
    EXPECT_EQ(le16(file, 32), 4);
    EXPECT_EQ(le16(file, 34), 16);
    EXPECT_EQ(file.mid(36, 4), "data");
    EXPECT_EQ(le32(file, 40), 8u);
    EXPECT_EQ(file.mid(44), "abcdefgh");

    EXPECT_FALSE(WavData::initTestWav("/nonexistent-folder/x.wav", 8000, 16, 1));
    EXPECT_FALSE(WavData::initTestWav(nullptr, 8000, 16, 1));
}

TEST(VoiceConverter, EncoderOnlyForAmrnb)
{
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
    EXPECT_EQ(encoder->Enc(out, reinterpret_cast<const unsigned char*>(pcm.constData()), 100), 0);
    destroyAmrnbCodec(encoder);
    destroyAmrnbCodec(nullptr);

    EXPECT_FALSE(createAmrnbCodec("amrwb"));
    EXPECT_FALSE(createAmrnbCodec(""));
    EXPECT_FALSE(createAmrnbCodec(nullptr));
}

TEST(VoiceConverter, AmrToWavDecodesEveryFrame)
{
    EXPECT_TRUE(AmrConverter::amrToWav(QByteArray()).isNull());
    EXPECT_TRUE(AmrConverter::amrToWav(QByteArray("#!AMR\n")).isNull());
    EXPECT_TRUE(AmrConverter::amrToWav(QByteArray("#!AMX\n") + QByteArray(40, '\x3C')).isNull());

    // One 32-byte frame: the frame that ends the data is decoded too.
    const QByteArray one = toneAmr(1);
    ASSERT_EQ(one.size(), 38);
    const QByteArray wav = AmrConverter::amrToWav(one);
    ASSERT_EQ(wav.size(), 364);
    expectWavHeader(wav, 320);

    const QByteArray tone = AmrConverter::amrToWav(toneAmr(50, 900));
    ASSERT_EQ(tone.size(), 44 + 50 * 320);
    EXPECT_NEAR(dominantFrequency(samples(tone, 44)), 900, 20);
}

TEST(VoiceConverter, NoDataFrameDoesNotEndDecoding)
{
    const QByteArray frames = amrFrames(tonePcm(1000, 100), {7});
    const QByteArray stream = amrStream(frames.left(64) + '\x7C' + '\x7C' + frames.mid(64));
    EXPECT_EQ(AmrConverter::amrToWav(stream).size(), 44 + 7 * 320);

    const QString amr = writeFile(QStringLiteral("nodata.amr"), stream);
    const QString wav = Sandbox::documentsPath() + QStringLiteral("/nodata.wav");
    EXPECT_EQ(AmrConverter::amrConvertToWavDestPath(amr, wav), wav);
    EXPECT_EQ(readFile(wav).size(), 44 + 7 * 320);
}

TEST(VoiceConverter, FileDecodingWritesTheWavFileItIsGiven)
{
    const QString amr = writeFile(QStringLiteral("one.amr"), toneAmr(1));
    const QString wav = Sandbox::documentsPath() + QStringLiteral("/one.wav");
    EXPECT_EQ(AmrConverter::amrConvertToWavDestPath(amr, wav), wav);
    const QByteArray file = readFile(wav);
    ASSERT_EQ(file.size(), 364);
    expectWavHeader(file, 320);
    EXPECT_EQ(file, AmrConverter::amrToWav(toneAmr(1)));

    const QString missing = Sandbox::documentsPath() + QStringLiteral("/missing.amr");
    EXPECT_TRUE(AmrConverter::amrConvertToWavDestPath(missing, wav).isNull());
    const QString bad = writeFile(QStringLiteral("bad.amr"), "#!AMX\n" + toneAmr(3).mid(6));
    EXPECT_TRUE(AmrConverter::amrConvertToWavDestPath(bad, wav).isNull());
    const QString shortFile = writeFile(QStringLiteral("short.amr"), "#!AM");
    EXPECT_TRUE(AmrConverter::amrConvertToWavDestPath(shortFile, wav).isNull());
    // An output that cannot be written is a failure, not a success with no file.
    EXPECT_TRUE(AmrConverter::amrConvertToWavDestPath(amr, QStringLiteral("/nonexistent-folder/x.wav")).isNull());
}

TEST(VoiceConverter, FixedCacheFileIsReplacedWhole)
{
    const QString expected = Sandbox::cachesPath() + QStringLiteral("/Audio/receiveAmrAudio2Wav.wav");
    EXPECT_FALSE(QDir(Sandbox::cachesPath() + QStringLiteral("/Audio")).exists());
    const QString a = writeFile(QStringLiteral("a.amr"), toneAmr(200, 500));
    const QString b = writeFile(QStringLiteral("b.amr"), toneAmr(150, 1500));
    ASSERT_EQ(AmrConverter::amrConvertToWav(a), expected);
    const QByteArray wavA = readFile(expected);
    ASSERT_EQ(AmrConverter::amrConvertToWav(b), expected);
    const QByteArray wavB = readFile(expected);
    ASSERT_EQ(wavA.size(), 44 + 200 * 320);
    ASSERT_EQ(wavB.size(), 44 + 150 * 320);

    // Calls at the same time leave one whole output, never a mix, and no temporary files.
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { EXPECT_EQ(AmrConverter::amrConvertToWav(i % 2 ? a : b), expected); });
    for (auto& thread : threads)
        thread.join();
    const QByteArray final = readFile(expected);
    EXPECT_TRUE(final == wavA || final == wavB);
    EXPECT_EQ(QDir(Sandbox::cachesPath() + QStringLiteral("/Audio")).entryList(QDir::Files),
              QStringList{QStringLiteral("receiveAmrAudio2Wav.wav")});

    EXPECT_TRUE(AmrConverter::amrConvertToWav(Sandbox::documentsPath() + QStringLiteral("/missing.amr")).isNull());
    EXPECT_EQ(readFile(expected), final);
}

TEST(VoiceConverter, WavToAmrKeepsTheTail)
{
    struct Case {
        qsizetype bytes;
        int frames;
    };
    const QByteArray pcm = tonePcm(700, 100);
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{320, 1}, Case{640, 2}, Case{641, 2}, Case{700, 3}}) {
        SCOPED_TRACE(c.bytes);
        expectFrames(AmrConverter::wavToAmr(pcm.left(c.bytes)), c.frames);
    }
    EXPECT_TRUE(AmrConverter::wavToAmr(QByteArray()).isNull());

    // The last sample byte is encoded, not dropped.
    QByteArray changed = pcm.left(700);
    changed[699] = char(0x70);
    EXPECT_NE(AmrConverter::wavToAmr(changed), AmrConverter::wavToAmr(pcm.left(700)));
    changed = pcm.left(320);
    changed[319] = char(0x70);
    EXPECT_NE(AmrConverter::wavToAmr(changed), AmrConverter::wavToAmr(pcm.left(320)));
}

TEST(VoiceConverter, WavHeaderIsNotEncodedAsAudio)
{
    const QByteArray pcm = tonePcm(700, 400);
    EXPECT_EQ(AmrConverter::wavToAmr(wavFile(pcm)), AmrConverter::wavToAmr(pcm));
    const QString raw = writeFile(QStringLiteral("raw.pcm"), pcm);
    const QString wav = writeFile(QStringLiteral("rec.wav"), wavFile(pcm));
    EXPECT_EQ(AmrConverter::wav2Amr(wav), AmrConverter::wav2Amr(raw));
    expectFrames(AmrConverter::wav2Amr(wav), 20);

    const QByteArray stereo = AmrConverter::wavToAmr(wavFile(tonePcm(700, 400, 2, 8), 2, 8));
    expectFrames(stereo, 20);
    const QByteArray decoded = AmrConverter::amrToWav(stereo);
    EXPECT_NEAR(dominantFrequency(samples(decoded, 44)), 700, 20);

    QByteArray broken = wavFile(pcm);
    broken.replace(12, 4, "junk");
    EXPECT_TRUE(AmrConverter::wavToAmr(broken).isNull());
}

TEST(VoiceConverter, FileEncodingDropsAPartialLastFrame)
{
    const QString source = writeFile(QStringLiteral("rec.pcm"), tonePcm(700, 100).left(1000));
    const QByteArray data = AmrConverter::wav2Amr(source);
    expectFrames(data, 3);

    const QString path = AmrConverter::wavConvertToAmr(source);
    EXPECT_EQ(path, Sandbox::cachesPath() + QStringLiteral("/Audio/recordAudioWav2Amr.amr"));
    EXPECT_EQ(readFile(path), data);
    // wav2Amr leaves no temporary file behind.
    EXPECT_EQ(QDir(Sandbox::cachesPath() + QStringLiteral("/Audio")).entryList(QDir::Files),
              QStringList{QStringLiteral("recordAudioWav2Amr.amr")});

    const QString missing = Sandbox::documentsPath() + QStringLiteral("/missing.wav");
    EXPECT_TRUE(AmrConverter::wav2Amr(missing).isNull());
    EXPECT_TRUE(AmrConverter::wav2Amr(QString()).isNull());
    EXPECT_TRUE(AmrConverter::wavConvertToAmr(missing).isNull());
    EXPECT_TRUE(AmrConverter::wavConvertToAmr(QString()).isNull());
}

TEST(VoiceConverter, Other2AmrWritesToItsOwnDestination)
{
    const QString source = writeFile(QStringLiteral("rec.pcm"), tonePcm(700, 100).left(1000));
    const QString first = Sandbox::documentsPath() + QStringLiteral("/first.amr");
    const QString second = Sandbox::documentsPath() + QStringLiteral("/second.amr");
    auto a = Other2Amr::initWithSourceAndDest(source, first);
    auto b = Other2Amr::initWithSourceAndDest(writeFile(QStringLiteral("long.pcm"), tonePcm(700, 200)), second);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->amrEncoder());
    EXPECT_TRUE(a->startTransfer());
    EXPECT_TRUE(b->startTransfer());
    expectFrames(readFile(first), 3);
    expectFrames(readFile(second), 10);
    EXPECT_FALSE(QFile::exists(Sandbox::documentsPath() + QStringLiteral("/test.amr")));

    const QString missing = Sandbox::documentsPath() + QStringLiteral("/missing.pcm");
    EXPECT_FALSE(Other2Amr::initWithSourceAndDest(missing, first)->startTransfer());
    EXPECT_FALSE(Other2Amr::initWithSourceAndDest(QString(), first)->startTransfer());
    EXPECT_FALSE(Other2Amr::initWithSourceAndDest(source, QString())->startTransfer());
    EXPECT_FALSE(Other2Amr::initWithSourceAndDest(source, QStringLiteral("/nonexistent-folder/x.amr"))->startTransfer());
    expectFrames(readFile(first), 3);
}

TEST(VoiceConverter, Amr2WavReadsItsOwnSource)
{
    const QString source = writeFile(QStringLiteral("voice.amr"), toneAmr(25, 1100));
    const QString dest = Sandbox::documentsPath() + QStringLiteral("/voice.wav");
    auto converter = Amr2Wav::initWithSourceAndDest(source, dest);
    EXPECT_EQ(converter->sourcePath(), source);
    EXPECT_EQ(converter->destPath(), dest);
    EXPECT_TRUE(converter->startTransfer());
    const QByteArray wav = readFile(dest);
    ASSERT_EQ(wav.size(), 44 + 25 * 320);
    EXPECT_NEAR(dominantFrequency(samples(wav, 44)), 1100, 20);
    EXPECT_FALSE(QFile::exists(Sandbox::documentsPath() + QStringLiteral("/test.wav")));

    // No test.amr in Documents and no source of its own: nothing to decode.
    const QString missing = Sandbox::documentsPath() + QStringLiteral("/test.amr");
    EXPECT_FALSE(Amr2Wav::initWithSourceAndDest(missing, dest)->startTransfer());
    EXPECT_FALSE(Amr2Wav::initWithSourceAndDest(QString(), dest)->startTransfer());
    EXPECT_FALSE(Amr2Wav::initWithSourceAndDest(source, QString())->startTransfer());
}

TEST(VoiceConverter, RoundTripThroughTheConverterObjects)
{
    const QString recording = writeFile(QStringLiteral("rec.wav"), wavFile(tonePcm(450, 1000)));
    const QString amr = Sandbox::documentsPath() + QStringLiteral("/rec.amr");
    const QString wav = Sandbox::documentsPath() + QStringLiteral("/back.wav");
    ASSERT_TRUE(Other2Amr::initWithSourceAndDest(recording, amr)->startTransfer());
    expectFrames(readFile(amr), 50);
    ASSERT_TRUE(Amr2Wav::initWithSourceAndDest(amr, wav)->startTransfer());
    const QByteArray back = readFile(wav);
    ASSERT_EQ(back.size(), 44 + 50 * 320);
    EXPECT_NEAR(dominantFrequency(samples(back, 44)), 450, 20);
}
