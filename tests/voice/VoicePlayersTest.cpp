// What the voice functions write is read by ordinary players and peers: a standard media
// decoder (FFmpeg through Qt Multimedia) plays the WAV and decodes the AMR file.
#include "VoiceSignals.h"

#include "messaging/AmrConverter.h"
#include "messaging/VoiceAmr.h"
#include "platform/foundation/Sandbox.h"

#include "TestSupport.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using namespace voicetest;

namespace {

// What one run of the player yields. The samples of every buffer are joined in order, while rate
// and channels hold the values of the last buffer read. An empty error means that no failure was
// reported.
struct Decoded {
    std::vector<std::int16_t> samples;
    int sampleRate = 0;
    int channels = 0;
    QString error;
};

// Saves the bytes as a file, because the decoder is given a local file URL, then collects what its
// signals deliver. The signals need a running event loop, which waitUntil provides for up to 20
// seconds. On a timeout the expectation fails and the samples gathered so far are still returned.
Decoded decodeWithPlayer(const QByteArray& bytes, const QString& name)
{
    const QString path = Sandbox::documentsPath() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    Decoded result;
    QAudioDecoder decoder;
    bool done = false;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] {
        const QAudioBuffer buffer = decoder.read();
        result.sampleRate = buffer.format().sampleRate();
        result.channels = buffer.format().channelCount();
        // Copying frameCount values is right only for one channel, since a stereo frame holds two
        // samples. Such a buffer is therefore reported and not copied.
        if (buffer.format().channelCount() != 1) {
            result.error = QStringLiteral("not mono");
            return;
        }
        // FFmpeg's AMR decoder gives floating-point samples.
        if (buffer.format().sampleFormat() == QAudioFormat::Int16) {
            const qint16* data = buffer.constData<qint16>();
            result.samples.insert(result.samples.end(), data, data + buffer.frameCount());
        } else if (buffer.format().sampleFormat() == QAudioFormat::Float) {
            const float* data = buffer.constData<float>();
            // The clamp keeps a value beyond full scale from overflowing 16 bits; 0.5 becomes
            // 16383, as the cast cuts off the fraction.
            for (qsizetype i = 0; i < buffer.frameCount(); ++i)
                result.samples.push_back(std::int16_t(std::clamp(data[i], -1.0f, 1.0f) * 32767));
        } else {
            result.error = QStringLiteral("unexpected sample format");
        }
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, [&] { done = true; });
    // An error ends the wait too, so a file that can't be read fails at once with the decoder's
    // own words instead of after the whole timeout.
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), [&](QAudioDecoder::Error) {
        result.error = decoder.errorString();
        done = true;
    });
    decoder.setSource(QUrl::fromLocalFile(path));
    decoder.start();
    EXPECT_TRUE(testsupport::waitUntil([&] { return done; }, 20000));
    return result;
}

class VoicePlayers : public testing::Test {
protected:
    // A backend already named in the environment wins over this default.
    static void SetUpTestSuite()
    {
        // The FFmpeg backend reads AMR-NB; it is chosen before Qt Multimedia first starts.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }
};

}  // namespace

TEST_F(VoicePlayers, DecodedWavPlays)
{
    // A byte after the last frame: both decoders decode every frame.
    const QByteArray amr = amrStream(amrFrames(tonePcm(1000, 1000), {7}) + '\0');
    for (const auto& [wav, name] : {std::pair{decodeVoiceAmr(amr), QStringLiteral("voice48.wav")},
                                    std::pair{AmrConverter::amrToWav(amr), QStringLiteral("voice44.wav")}}) {
        SCOPED_TRACE(name.toStdString());
        const Decoded decoded = decodeWithPlayer(wav, name);
        ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.sampleRate, 8000);
        // 1000 ms at 8 samples per millisecond are 8000 samples, or 50 frames of 160. A frame lost
        // or added by either decoder would change the count by 160.
        ASSERT_EQ(decoded.samples.size(), 8000u);
        EXPECT_NEAR(dominantFrequency(decoded.samples), 1000, 20);
    }
}

TEST_F(VoicePlayers, EncodedAmrDecodesElsewhere)
{
    for (const auto& [amr, name] : {std::pair{encodeVoiceAmr(wavFile(tonePcm(600, 1000)), 1, 16), QStringLiteral("voice122.amr")},
                                    std::pair{AmrConverter::wavToAmr(tonePcm(600, 1000)), QStringLiteral("voice67.amr")}}) {
        SCOPED_TRACE(name.toStdString());
        const Decoded decoded = decodeWithPlayer(amr, name);
        ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.sampleRate, 8000);
        EXPECT_EQ(decoded.samples.size(), 8000u);
        // AMR is lossy, so the pitch is compared and not the samples. The tolerance is two of the
        // 10 Hz steps that dominantFrequency searches in.
        EXPECT_NEAR(dominantFrequency(decoded.samples), 600, 20);
    }
}
