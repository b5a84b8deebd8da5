/*
 * Checks speech recognition from voice file to shown text. The plain tests cover parsing of result
 * strings, reading of WAV files and the dictation settings, and need no server. The fixture tests
 * point the speech and translation services at the suite's local server, tell it which text to
 * answer with, start a recognition and wait for a callback, then read back the requests the server
 * noted. The recogniser, the popup and the settings object are shared instances, so the app id and
 * the overrides are set again before each fixture test.
 */
#include "ServerSuite.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "translation/IATConfig.h"
#include "translation/ISRDataHelper.h"
#include "translation/TKLanguageModel.h"
#include "translation/TKTranslator.h"
#include "translation/TKVoiceRecognizer.h"
#include "translation/ToShowTextTranslit.h"

#include "platform/foundation/Config.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A WAV file of n silent 16-bit samples at rate Hz (channels, bits as given).
QString writeWav(const QString& name, int rate, int samples, int channels = 1, int bits = 16)
{
    // Zero bytes are silence in signed 16-bit sound. 800 mono samples at 16 bits make 1600 bytes.
    QByteArray data(samples * channels * bits / 8, '\0');
    QByteArray wav("RIFF");
    // WAV header numbers are little-endian, so they are converted explicitly and don't depend on
    // the machine's byte order.
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    u32(36 + data.size());
    wav += "WAVEfmt ";
    // The format chunk in order: its length of 16, 1 for PCM, channels, sample rate, bytes per
    // second, bytes per frame, bits. For 8000 Hz mono at 16 bits the two derived values are 16000
    // and 2.
    u32(16); u16(1); u16(channels); u32(rate); u32(rate * channels * bits / 8); u16(channels * bits / 8); u16(bits);
    wav += "data";
    u32(data.size());
    wav += data;
    return writeSandboxFile(name, wav);
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    return writeSandboxFile(name, bytes);
}

class VoiceRecognition : public ServerSuite {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function doesn't end its caller, so the macro stops the
        // setup when the server can't be reset.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        s_server->control("POST", "kit/reset");
        Config::setOverride("translationKit/speechSdkBase", s_server->baseUrl());
        Config::setOverride("translation/baiduBase", s_server->baseUrl());
        // Called without an id, this puts the default back, which matters after a test has set
        // another one.
        TKVoiceRecognizer::initIFlyVoiceRecognizerWithAppid();
    }
    void TearDown() override { ToShowTextTranslit::defaultProcessor().close(); }
    static QJsonArray kitRequests() { return s_server->control("GET", "kit/requests").toObject().value("requests").toArray(); }

    // Lists instead of single values, so that a callback running twice shows up as a second entry.
    struct Answer {
        QStringList texts;
        QStringList failures;
    };
    // The callbacks hold a reference to the answer, so it must live until the recogniser has
    // reported.
    static void recognize(Answer& answer, const QString& code, const QString& path)
    {
        TKVoiceRecognizer::sharedRecognizer().recognizeWithLanguageCode(
            code, path, [&answer](const QString& t) { answer.texts << t; },
            [&answer](const QString& r) { answer.failures << r; });
    }
};

}  // namespace

TEST(SpeechResults, PlainTextFromResultPieces)
{
    // The words of all "ws" entries and of their "cw" entries are joined in order: 今天, then 开会,
    // then the mark.
    EXPECT_EQ(ISRDataHelper::stringFromJson(R"({"ws":[{"cw":[{"w":"今天"}]},{"cw":[{"w":"开会"},{"w":"!"}]}]})"),
              QString::fromUtf8("今天开会!"));
    EXPECT_EQ(ISRDataHelper::stringFromJson(R"({"sn":1})"), "");
    EXPECT_EQ(ISRDataHelper::stringFromJson("not json"), "");
    // A null string stays null, whereas text without usable words gives an empty result.
    EXPECT_TRUE(ISRDataHelper::stringFromJson(QString()).isNull());
    EXPECT_EQ(ISRDataHelper::stringFromABNFJson(R"({"ws":[{"cw":[{"w":"a","sc":90}]}]})"),
              QString::fromUtf8("a 置信度:90\n"));
    // Of the two lines, only the one in the key=value form gives output, built from its input and
    // confidence; the line of noise adds nothing.
    EXPECT_EQ(ISRDataHelper::stringFromAsr("id=1 name=x confidence=80 grammar=g input=hello\nnoise"),
              QString::fromUtf8("hello 置信度80\n"));
    EXPECT_EQ(ISRDataHelper::stringFromAsr("id= nomatch name=x confidence=0 grammar=g input=zz"), "");
}

TEST(SpeechResults, VoiceFilesAreReadOrRefusedClearly)
{
    // 800 samples of two bytes are 1600 bytes, so the size also shows that the 44-byte header
    // isn't counted as sound.
    const auto eight = TKVoiceRecognizer::readVoiceFile(writeWav("a.wav", 8000, 800));
    EXPECT_EQ(eight.sampleRate, 8000);
    EXPECT_EQ(eight.samples.size(), 1600);
    EXPECT_FALSE(eight.samples.startsWith("RIFF"));
    // The whole file is read, whatever its size: a peer's voice may come up to the fetch's bound.
    const auto large = TKVoiceRecognizer::readVoiceFile(writeWav("large.wav", 16000, 2'600'000));
    EXPECT_TRUE(large.error.isEmpty()) << large.error.toStdString();
    EXPECT_EQ(large.samples.size(), 5'200'000);
    struct Case {
        const char* what;
        QString path;
        const char* reason;
    };
    // Each entry is refused for a different reason, and the error has to name it; for a wrong rate
    // it contains the rate itself.
    const Case cases[] = {
        {"missing", QDir(sandboxHome()).filePath("none.wav"), "cannot be read"},
        {"amr", writeFile("v.amr", "#!AMR\n\x3c\x48"), "AMR"},
        {"stereo", writeWav("s.wav", 16000, 100, 2), "16-bit mono"},
        {"44.1 kHz", writeWav("h.wav", 44100, 100), "44100"},
        {"garbage", writeFile("g.wav", "RIFF\xff\xff\xff\xff"), "not a WAV"},
        {"empty sound", writeWav("e.wav", 16000, 0), "no sound"},
    };
    for (const Case& c : cases) {
        const auto read = TKVoiceRecognizer::readVoiceFile(c.path);
        EXPECT_TRUE(read.samples.isEmpty()) << c.what;
        EXPECT_TRUE(read.error.contains(c.reason)) << c.what << ": " << read.error.toStdString();
    }
}

TEST_F(VoiceRecognition, EightKilohertzFileIsSentAsItsSamplesAndTheTextShownInThePopup)
{
    s_server->control("POST", "kit/speech", QJsonObject{{"text", "Good morning"}});
    Answer answer;
    recognize(answer, "ENG", writeWav("voice.wav", 8000, 4000));
    // Waiting for either list lets a failure end the wait at once instead of running into the
    // ten-second limit.
    ASSERT_TRUE(waitUntil([&] { return !answer.texts.isEmpty() || !answer.failures.isEmpty(); }, 10000));
    ASSERT_EQ(answer.texts, QStringList({"Good morning"})) << answer.failures.join(";").toStdString();
    const QJsonObject request = kitRequests().last().toObject();
    EXPECT_EQ(request["sampleRate"].toString(), "8000");
    EXPECT_EQ(request["language"].toString(), "en_us");
    // 4000 samples of two bytes: the server got the samples alone, without a header.
    EXPECT_EQ(request["bytes"].toInt(), 8000);
    EXPECT_NE(request["head"].toString(), "52494646");  // no "RIFF"

    // Translated into the app language and shown.
    TKTranslationModel shown;
    // The translation arrives through its callback, so the model starts empty and a filled dstText
    // marks the end of the wait.
    TKTranslator::sharedTranslator().translateAsync(answer.texts.first(), "ENG", "CHS",
                                                    [&](auto, const TKTranslationModel& m) { shown = m; });
    ASSERT_TRUE(waitUntil([&] { return !shown.dstText.isEmpty(); }, 10000));
    Window* window = AppDelegate::sharedInstance().ensureWindow();
    window->setRootViewController(new ViewController);
    window->makeKeyAndVisible();
    ToShowTextTranslit::defaultProcessor().toShowTextTranslitWithTranslationModel(shown);
    settle();
    EXPECT_TRUE(findByText("Good morning"));
    EXPECT_TRUE(findByText(QString::fromUtf8("早上好")));
    screenshot("voice-to-text-popup");
    // Looked at again after the translation and the popup, by when a second report would have been
    // added.
    EXPECT_EQ(answer.texts.size(), 1);
}

TEST_F(VoiceRecognition, EveryRequestIsAnsweredOnce)
{
    // Chinese in pieces, joined in order.
    s_server->control("POST", "kit/speech", QJsonObject{{"text", QString::fromUtf8("今天下午三点开会")}});
    Answer chinese;
    recognize(chinese, "CHS", writeWav("c.wav", 16000, 1600));
    ASSERT_TRUE(waitUntil([&] { return !chinese.texts.isEmpty() || !chinese.failures.isEmpty(); }, 10000));
    EXPECT_EQ(chinese.texts, QStringList({QString::fromUtf8("今天下午三点开会")}));
    EXPECT_EQ(kitRequests().last()["language"].toString(), "zh_cn");

    // A refused app id, an AMR file and another language fail clearly; the next one starts clean.
    TKVoiceRecognizer::initIFlyVoiceRecognizerWithAppid("ffffffff");
    Answer refused;
    // Three requests start back to back and fail for different reasons, yet each has to report to
    // its own answer.
    recognize(refused, "ENG", writeWav("r.wav", 16000, 1600));
    Answer amr;
    recognize(amr, "ENG", writeFile("m.amr", "#!AMR\n"));
    Answer other;
    recognize(other, "CHT", writeWav("t.wav", 16000, 1600));
    ASSERT_TRUE(waitUntil([&] { return !refused.failures.isEmpty() && !amr.failures.isEmpty() && !other.failures.isEmpty(); }, 10000));
    EXPECT_TRUE(refused.failures.first().contains("10407")) << refused.failures.first().toStdString();
    EXPECT_TRUE(amr.failures.first().contains("AMR"));
    EXPECT_TRUE(refused.texts.isEmpty() && amr.texts.isEmpty() && other.texts.isEmpty());
    // The other language went to the platform recogniser under its platform language.
    EXPECT_EQ(TKAppleVoiceRecognizer::sharedRecognizer().languageCode(),
              TKLanguageModel::queryLanguagesWithCode(QStringLiteral("CHT")).apple_flag);
    EXPECT_FALSE(TKAppleVoiceRecognizer::sharedRecognizer().languageCode().isEmpty());

    // The default app id must be back before the next requests, or they would be refused like the
    // one above.
    TKVoiceRecognizer::initIFlyVoiceRecognizerWithAppid();
    s_server->control("POST", "kit/speech", QJsonObject{{"text", "see you"}});
    Answer first;
    Answer second;
    recognize(first, "ENG", writeWav("1.wav", 16000, 1600));
    // Starting the second while the first is still running ends the first with one failure; only
    // the second gets the text.
    recognize(second, "ENG", writeWav("2.wav", 16000, 1600));
    ASSERT_TRUE(waitUntil([&] { return !second.texts.isEmpty() || !second.failures.isEmpty(); }, 10000));
    // Leaves time for a late extra callback before the lists are counted.
    settle(300);
    EXPECT_EQ(second.texts, QStringList({"see you"}));
    EXPECT_EQ(first.failures.size(), 1);
    EXPECT_TRUE(first.texts.isEmpty());
    // The failure from before is still the only one, so later requests didn't report to an old
    // callback.
    EXPECT_EQ(refused.failures.size(), 1);
}

TEST(SpeechSettings, DictationDefaultsAndFixedValues)
{
    IATConfig& config = IATConfig::sharedInstance();
    EXPECT_EQ(&config, &IATConfig::sharedInstance());
    // Two values are moved away from the defaults first, so the checks show that defaultSetting()
    // really writes them back.
    config.language = IATConfig::english();
    config.haveView = true;
    config.defaultSetting();
    EXPECT_EQ(config.speechTimeout, QStringLiteral("30000"));
    EXPECT_EQ(config.vadEos, QStringLiteral("3000"));
    EXPECT_EQ(config.vadBos, QStringLiteral("3000"));
    EXPECT_EQ(config.dot, QStringLiteral("1"));
    EXPECT_EQ(config.sampleRate, QStringLiteral("16000"));
    EXPECT_EQ(config.language, QStringLiteral("zh_cn"));
    EXPECT_EQ(config.accent, QStringLiteral("mandarin"));
    EXPECT_FALSE(config.haveView);
    EXPECT_TRUE(config.accentIdentifer.isEmpty());
    EXPECT_EQ(config.accentNickName, (QStringList{QStringLiteral("粤语"), QStringLiteral("普通话"),
                                                  QStringLiteral("河南话"), QStringLiteral("英文")}));
    EXPECT_EQ(IATConfig::cantonese(), QStringLiteral("cantonese"));
    EXPECT_EQ(IATConfig::henanese(), QStringLiteral("henanese"));
    EXPECT_EQ(IATConfig::lowSampleRate(), QStringLiteral("8000"));
    EXPECT_EQ(IATConfig::noDot(), QStringLiteral("0"));
}
