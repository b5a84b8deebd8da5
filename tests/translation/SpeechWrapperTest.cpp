/*
 * Drives speech synthesis and recognition against the local test server, both directly through the
 * shared synthesiser and recogniser and through the wrapper with its dialog. A generated WAV file
 * takes the place of the microphone, and the server keeps the requests it receives, which the
 * tests compare with what delegates and callbacks reported. The synthesiser, the recogniser and
 * the configuration outlive a single test, so the fixture points them at the server beforehand and
 * stops them afterwards. Replies and microphone settings are armed before speech starts, and most
 * results are then awaited by polling while events run.
 */
#include "ServerSuite.h"
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "translation/ZCiFLYTEK.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/sdk/SpeechRecognizerView.h"
#include "platform/sdk/SpeechSynthesizer.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Label.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtEndian>
#include <QtMath>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A microphone stand-in: ms of a loud tone, then nothing (8000 Hz mono WAV).
QString writeSpokenWav(int toneMs, double amplitude = 9000)
{
    // 8000 samples a second are 8 per millisecond, so 500 ms gives 4000 samples and, at two bytes
    // each, 8000 bytes of sound.
    const int samples = 8 * toneMs;
    QByteArray pcm(samples * 2, '\0');
    // A 440 Hz sine, written little-endian as WAV requires. With amplitude 0 the samples all stay
    // zero, which is how the tests make a silent recording.
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(amplitude * qSin(2 * M_PI * 440 * i / 8000.0)), pcm.data() + 2 * i);
    QByteArray wav("RIFF");
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    // A RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the samples.
    // For 500 ms that is 36 + 8000 = 8036.
    u32(36 + pcm.size());
    wav += "WAVEfmt ";
    // The format chunk has 16 bytes: PCM, one channel, 8000 samples a second, 16000 bytes a
    // second, 2 bytes a frame, 16 bits a sample. The byte rate must stay the sample rate times the
    // frame size if either is changed.
    u32(16); u16(1); u16(1); u32(8000); u32(16000); u16(2); u16(16);
    wav += "data";
    u32(pcm.size());
    wav += pcm;
    // The name is fixed, so a later call overwrites the recording of an earlier one. A test that
    // needs two different recordings at the same time cannot get them from here.
    const QString path = QDir(sandboxHome()).filePath("microphone.wav");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(wav);
    return path;
}

// Everything the synthesiser reports, in order.
struct SynthRecorder final : IFlySpeechSynthesizerDelegate {
    // Progress goes to lists of its own, because the number of progress calls depends on timing
    // while the order of these events can be compared exactly.
    QStringList events;
    QList<int> buffer;
    QList<int> spoken;
    QList<int> errors;
    // Path and duration are read inside the begin callback, since the sound file no longer exists
    // once the speech has completed.
    QString pathAtBegin;
    int durationAtBegin = 0;
    // Success and failure both arrive here, told apart by the code: 0 means the speech was played
    // to its end.
    void onCompleted(const IFlySpeechError& error) override { events << "completed"; errors << error.errorCode; }
    void onSpeakBegin() override
    {
        events << "begin";
        pathAtBegin = IFlySpeechSynthesizer::sharedInstance()->audioPath();
        durationAtBegin = IFlySpeechSynthesizer::sharedInstance()->audioDurationMs();
    }
    void onBufferProgress(int progress, const QString&) override { buffer << progress; }
    void onSpeakProgress(int progress) override { spoken << progress; }
    void onSpeakPaused() override { events << "paused"; }
    void onSpeakResumed() override { events << "resumed"; }
    void onSpeakCancel() override { events << "cancel"; }
};

// Gives the tests a clean server, a visible window for the dialog to lie over, and a speech
// utility registered with the configured app id.
class SpeechWrapper : public ServerSuite {
protected:
    void SetUp() override
    {
        // A fatal failure inside resetServer would otherwise only leave that function; the macro
        // makes it end SetUp as well.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        s_server->control("POST", "kit/reset");
        Config::setOverride("translationKit/speechSdkBase", s_server->baseUrl());
        Window* window = AppDelegate::sharedInstance().ensureWindow();
        auto* root = new ViewController;
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
        // The app id given here is the one the server later finds in the requests. A test that
        // needs another id creates the utility again.
        IFlySpeechUtility::createUtility(QStringLiteral("appid=%1").arg(Config::string("translationKit/speechAppId")));
    }
    void TearDown() override
    {
        // Both speech objects are shared instances, so a speech or a recognition left running here
        // would carry on into the next test.
        IFlySpeechSynthesizer::sharedInstance()->stopSpeaking();
        IFlySpeechSynthesizer::sharedInstance()->setDelegate(nullptr);
        IFlySpeechRecognizer::sharedInstance()->cancel();
    }
    static QJsonArray kitRequests() { return s_server->control("GET", "kit/requests").toObject().value("requests").toArray(); }
    // Searches from the newest request back, so a repeated path yields its latest use. With no
    // match the object is empty, which the tests read as nothing having been sent.
    static QJsonObject lastRequest(const QString& path)
    {
        const QJsonArray all = kitRequests();
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            if (all.at(i)["path"].toString() == path)
                return all.at(i).toObject();
        return {};
    }
};

}  // namespace

// Follows one successful speech from the request to the deleted sound file. The exact event list
// also shows that neither a cancel nor a second completion slips in.
TEST_F(SpeechWrapper, CloudVoiceIsFetchedPlayedToTheEndAndReported)
{
    SynthRecorder seen;
    IFlySpeechSynthesizer* synth = IFlySpeechSynthesizer::sharedInstance();
    synth->setDelegate(&seen);
    synth->setParameter("cloud", "engine_type");
    synth->setParameter("xiaoyu", "voice_name");
    synth->startSpeaking(QString::fromUtf8("今天下午三点开会"));
    ASSERT_TRUE(waitUntil([&] { return seen.events.contains("completed"); }, 15000));
    EXPECT_EQ(seen.events, QStringList({"begin", "completed"}));
    EXPECT_EQ(seen.errors, QList<int>({0}));
    ASSERT_FALSE(seen.buffer.isEmpty());
    EXPECT_EQ(seen.buffer.last(), 100);
    ASSERT_FALSE(seen.spoken.isEmpty());
    EXPECT_EQ(seen.spoken.last(), 100);
    // Sorted allows equal neighbours, so the same percentage may be reported twice, but the
    // progress must not go back.
    EXPECT_TRUE(std::is_sorted(seen.spoken.begin(), seen.spoken.end()));
    // Eight characters at 120 ms each; the file the player had was that voice, and is gone.
    EXPECT_EQ(seen.durationAtBegin, 960);
    EXPECT_TRUE(seen.pathAtBegin.endsWith(".wav"));
    EXPECT_FALSE(QFileInfo::exists(seen.pathAtBegin));
    EXPECT_FALSE(synth->isSpeaking());
    const QJsonObject request = lastRequest("/speech/tts");
    EXPECT_EQ(request["appid"].toString(), Config::string("translationKit/speechAppId"));
    EXPECT_EQ(request["engineType"].toString(), "cloud");
    EXPECT_EQ(request["voiceName"].toString(), "xiaoyu");
    EXPECT_EQ(request["text"].toString(), QString::fromUtf8("今天下午三点开会"));
}

// Runs one refusal per row, some made by the service and some before a request leaves, and expects
// a single completion with the row's code and no begin.
TEST_F(SpeechWrapper, RefusedSpeechEndsWithTheErrorOnce)
{
    struct Case {
        const char* what;
        // Null stands for the configured app id, so only the row about the id has to name one.
        const char* appId;
        const char* engine;
        QString text;
        const char* fail;  // kit path to fail next
        int code;
        bool asked;        // the service kept the request (an armed failure keeps none)
    };
    const Case cases[] = {
        {"unknown app id", "ffffffff", "cloud", "hello", nullptr, 10407, true},
        {"local engine", nullptr, "local", "hello", nullptr, IFlySpeechSynthesizer::kErrorEngineUnavailable, false},
        {"empty text", nullptr, "cloud", "  ", nullptr, IFlySpeechSynthesizer::kErrorInvalidText, false},
        {"service down", nullptr, "cloud", "hello", "/speech/tts", IFlySpeechRecognizer::kErrorBadReply, false},
    };
    for (const Case& c : cases) {
        // Forgets the requests of the previous row; otherwise an old request would make a row that
        // sends nothing look as if it had asked the service.
        s_server->control("POST", "kit/reset");
        IFlySpeechUtility::createUtility(QStringLiteral("appid=%1").arg(c.appId ? c.appId : Config::string("translationKit/speechAppId")));
        if (c.fail)
            s_server->control("POST", "kit/fail", QJsonObject{{"path", c.fail}, {"status", 503}});
        SynthRecorder seen;
        IFlySpeechSynthesizer* synth = IFlySpeechSynthesizer::sharedInstance();
        synth->setDelegate(&seen);
        synth->setParameter(c.engine, "engine_type");
        synth->startSpeaking(c.text);
        // Waits for any event rather than for the completion, so an unexpected begin or cancel
        // shows up in the comparison instead of as a time-out.
        ASSERT_TRUE(waitUntil([&] { return !seen.events.isEmpty(); }, 10000)) << c.what;
        // Leaves time for a second report, which the exact comparisons below would then catch.
        pump(100);
        EXPECT_EQ(seen.events, QStringList({"completed"})) << c.what;
        EXPECT_EQ(seen.errors, QList<int>({c.code})) << c.what;
        EXPECT_EQ(!lastRequest("/speech/tts").isEmpty(), c.asked) << c.what;
        // The recorder ends with this turn of the loop while the synthesiser lives on, so it must
        // not keep pointing at it.
        synth->setDelegate(nullptr);
    }
}

// The speech services' replies that trickle in without end never fall silent: each ends at its
// time-out, counted from the request, as a network failure.
TEST_F(SpeechWrapper, ServiceRepliesThatTrickleInEndAsNetworkFailuresAtTheTimeOut)
{
    // Keeps the error codes alone, because this test expects no recognised text.
    struct Recognised final : IFlySpeechRecognizerDelegate {
        QList<int> errors;
        void onResults(const QVariantList&, bool) override {}
        void onCompleted(const IFlySpeechError& error) override { errors << error.errorCode; }
    };
    // Under the context path, where the server's armed replies apply.
    Config::setOverride("translationKit/speechSdkBase", s_server->baseUrl() + "/tvdMobile");
    // Time is moved by hand below, so a limit of 30000 ms is tested to the millisecond without
    // waiting for it.
    ManualClock clock;
    SynthRecorder spoken;
    Recognised recognised;
    // Declared after the two delegates and therefore run before they are destroyed, also when an
    // assertion leaves the test early. It takes back the audio source too, which would otherwise
    // stay set on the shared recogniser.
    const auto forget = qScopeGuard([] {
        IFlySpeechSynthesizer::sharedInstance()->setDelegate(nullptr);
        IFlySpeechRecognizer::sharedInstance()->setDelegate(nullptr);
        IFlySpeechRecognizer::sharedInstance()->setParameter("", "audio_source");
    });
    // The errors are fetched through a function because the polling needs their present state, not
    // a copy made when the table was built.
    const struct {
        const char* path;
        std::function<void()> start;
        std::function<QList<int>()> errors;
    } cases[] = {
        {"/speech/tts",
         [&] {
             IFlySpeechSynthesizer* synth = IFlySpeechSynthesizer::sharedInstance();
             synth->setDelegate(&spoken);
             synth->setParameter("cloud", "engine_type");
             synth->startSpeaking("hello");
         },
         [&] { return spoken.errors; }},
        {"/speech/iat",
         [&] {
             IFlySpeechRecognizer* recognizer = IFlySpeechRecognizer::sharedInstance();
             recognizer->setDelegate(&recognised);
             // With this source the recogniser is fed through writeAudio below, so the case needs
             // no microphone recording.
             recognizer->setParameter("-1", "audio_source");
             recognizer->setParameter("16000", "sample_rate");
             // An assertion inside a lambda leaves only the lambda. If listening did not start,
             // the test would go on and fail at the wait for the open reply.
             ASSERT_TRUE(recognizer->startListening());
             recognizer->writeAudio(QByteArray(3200, '\x10'));
             // Ends the input, after which the recogniser has nothing to wait for but the
             // service's reply.
             recognizer->stopListening();
         },
         [&] { return recognised.errors; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Arms one reply for this path that sends a little every 50 ms and has no end, so a limit
        // on silence alone would not stop it.
        s_server->control("POST", "failNext", QJsonObject{{"path", c.path}, {"body", ""}, {"trickleMs", 50}, {"endless", true}});
        c.start();
        // The clock may move only once the reply is open; moved earlier, it would not be measuring
        // a request under way.
        ASSERT_TRUE(waitUntil([&] { return s_server->endlessRepliesOpen() == 1; }, 10000));
        // At 29999 ms there must be no error yet, and the single millisecond added further down
        // makes it 30000. Together the two steps pin the limit from both sides.
        clock.advance(30000 - 1);
        // Lets events that are already due run, so that a time-out coming too early would be seen
        // by the next check.
        pump(200);
        EXPECT_TRUE(c.errors().isEmpty());
        clock.advance(1);
        ASSERT_TRUE(waitUntil([&] { return !c.errors().isEmpty(); }, 5000)) << "the reply never ended";
        EXPECT_EQ(c.errors(), QList<int>({IFlySpeechRecognizer::kErrorNetwork}));
        // The count is negative while an endless reply is still being written, so zero or more
        // means the connection was closed.
        EXPECT_GE(s_server->endlessBytesWritten(), 0) << "the connection was kept";
    }
}

// Covers the steps a caller can trigger during a speech, then a second text that arrives before
// the first has begun to sound.
TEST_F(SpeechWrapper, PausedResumedStoppedAndReplacedSpeechReportEachStep)
{
    SynthRecorder first;
    IFlySpeechSynthesizer* synth = IFlySpeechSynthesizer::sharedInstance();
    synth->setDelegate(&first);
    synth->setParameter("cloud", "engine_type");
    // At 120 ms a character this lasts 4800 ms, long enough to pause and resume before it would
    // end by itself.
    synth->startSpeaking(QString(40, QChar('a')));  // about five seconds
    ASSERT_TRUE(waitUntil([&] { return first.events.contains("begin"); }, 10000));
    synth->pauseSpeaking();
    EXPECT_TRUE(synth->isPaused());
    // The pause may come before the first progress report, so an empty list counts as 0 both here
    // and after the wait.
    const int progressWhenPaused = first.spoken.isEmpty() ? 0 : first.spoken.last();
    pump(300);
    EXPECT_EQ(first.spoken.isEmpty() ? 0 : first.spoken.last(), progressWhenPaused);
    synth->resumeSpeaking();
    EXPECT_TRUE(synth->isSpeaking());
    EXPECT_FALSE(synth->isPaused());
    synth->stopSpeaking();
    // Compared straight after stopSpeaking without running events, so the cancel has to be
    // reported before that call returns.
    EXPECT_EQ(first.events, QStringList({"begin", "paused", "resumed", "cancel"}));

    // A new text replaces a speech still loading: the old one hears its cancel, the new one ends.
    SynthRecorder second;
    synth->setDelegate(&second);
    synth->startSpeaking("one");
    // No events run between the two starts, so the first speech cannot have begun. The expected
    // list therefore has one cancel and a single begin, which belongs to the second text.
    synth->startSpeaking("two");
    ASSERT_TRUE(waitUntil([&] { return second.events.contains("completed"); }, 10000));
    EXPECT_EQ(second.events, QStringList({"cancel", "begin", "completed"}));
    EXPECT_EQ(lastRequest("/speech/tts")["text"].toString(), "two");
}

TEST_F(SpeechWrapper, WrapperSpeaksWithTheCloudVoice)
{
    ZCiFLYTEK& wrapper = ZCiFLYTEK::shareManager();
    EXPECT_EQ(&wrapper, &ZCiFLYTEK::shareManager());
    Config::setOverride("translationKit/speechSdkBase", s_server->baseUrl());
    // The speaking's progress is printed as it goes, up to the end.
    static QStringList printed;
    // The list is static and keeps its content when the test is repeated in one process, so it
    // starts by being emptied.
    printed.clear();
    // Qt takes a plain function pointer as message handler, which a lambda can only become if it
    // captures nothing. That is why the list it fills is static.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        printed << m;
    });
    wrapper.playStart("Hello");
    // Kept in a variable instead of being asserted here, so that the previous handler is back in
    // place before a failed check can leave the test.
    const bool ended = waitUntil([&] { return printed.contains("play progress:100"); }, 15000);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(ended) << printed.join(", ").toStdString();
    // Drops everything else that was printed meanwhile, and keeps only lines made up entirely of
    // the progress text and a number.
    const QStringList progress = printed.filter(QRegularExpression("^play progress:\\d+$"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), "play progress:100");
    EXPECT_EQ(IFlySpeechUtility::getUtility()->parameterForKey("engine_start"), "tts");
    ASSERT_EQ(wrapper.iFlySynthesizerView(), IFlySpeechSynthesizer::sharedInstance());
    ASSERT_TRUE(waitUntil([&] { return !lastRequest("/speech/tts").isEmpty(); }, 10000));
    const QJsonObject request = lastRequest("/speech/tts");
    EXPECT_EQ(request["engineType"].toString(), "cloud");
    EXPECT_EQ(request["voiceName"].toString(), "xiaoyan");
    EXPECT_EQ(request["appid"].toString(), Config::string("translationKit/speechAppId"));
    EXPECT_EQ(request["code"].toInt(), 0);
}

// Runs two recognitions through one wrapper and checks that the second answer holds nothing of the
// first.
TEST_F(SpeechWrapper, MicrophoneTextComesWithConfidenceOncePerRecognition)
{
    Config::setOverride("microphone/source", writeSpokenWav(500));
    s_server->control("POST", "kit/speech", QJsonObject{{"text", QString::fromUtf8("打开灯")}});
    ZCiFLYTEK wrapper;
    QList<QString> answers;
    wrapper.discernShowView(nullptr, [&](const QString& text) { answers << text; });
    ASSERT_TRUE(waitUntil([&] { return !answers.isEmpty(); }, 15000));
    // The wrapper gives one line per recognised word with its confidence, here 0, so three
    // characters make three lines.
    const QString expected = QString::fromUtf8("打(置信度:0)\n开(置信度:0)\n灯(置信度:0)\n");
    EXPECT_EQ(answers, QList<QString>({expected}));
    const QJsonObject request = lastRequest("/speech/iat");
    EXPECT_EQ(request["sampleRate"].toString(), "8000");
    EXPECT_EQ(request["language"].toString(), "zh_cn");
    // 500 ms at 16 bytes a millisecond are 8000 bytes, the least that must arrive if the whole
    // tone was sent.
    EXPECT_GE(request["bytes"].toInt(), 8000);  // half a second of tone and the silence after it
    // The value is the hex form of the letters RIFF. Finding it would mean that the WAV header had
    // been sent as if it were sound.
    EXPECT_NE(request["head"].toString(), "52494646");
    // The session's samples are kept where the parameter says, inside the Caches folder.
    EXPECT_EQ(QFileInfo(QDir(Sandbox::cachesPath()).filePath("asr.pcm")).size(), request["bytes"].toInt());

    // A second recognition reports only its own text.
    s_server->control("POST", "kit/speech", QJsonObject{{"text", QString::fromUtf8("好")}});
    answers.clear();
    wrapper.discernShowView(nullptr, [&](const QString& text) { answers << text; });
    ASSERT_TRUE(waitUntil([&] { return !answers.isEmpty(); }, 15000));
    // Gives a late duplicate answer time to arrive before the list is compared as a whole.
    pump(200);
    EXPECT_EQ(answers, QList<QString>({QString::fromUtf8("好(置信度:0)\n")}));
    EXPECT_EQ(wrapper.result(), QString::fromUtf8("好(置信度:0)\n"));
}

// Every way of ending without text has to call the callback once with a null string, so that a
// waiting caller is released.
TEST_F(SpeechWrapper, FailuresAndReplacedRecognitionsAnswerAnAbsentTextOnce)
{
    struct Case {
        const char* what;
        bool denied;
        bool silent;
        const char* fail;
    };
    const Case cases[] = {
        {"microphone refused", true, false, nullptr},
        {"nothing said", false, true, nullptr},
        {"service down", false, false, "/speech/iat"},
    };
    for (const Case& c : cases) {
        s_server->control("POST", "kit/reset");
        // Set in each row, also to false, since the refusal of the first row would otherwise stay
        // in force for the following ones.
        Config::setOverride("microphone/denied", c.denied);
        // The silent row gets 1 ms at amplitude 0, that is 8 zero samples. The others get 300 ms
        // of tone, so the failing service is really asked.
        Config::setOverride("microphone/source", writeSpokenWav(c.silent ? 1 : 300, c.silent ? 0 : 9000));
        if (c.fail)
            s_server->control("POST", "kit/fail", QJsonObject{{"path", c.fail}, {"status", 500}});
        // Nothing said ends at the recogniser's start-of-speech limit.
        IFlySpeechRecognizer::sharedInstance()->setParameter("800", "vad_bos");
        ZCiFLYTEK wrapper;
        QList<QString> answers;
        wrapper.discernShowView(nullptr, [&](const QString& text) { answers << text; });
        ASSERT_TRUE(waitUntil([&] { return !answers.isEmpty(); }, 15000)) << c.what;
        pump(300);
        ASSERT_EQ(answers.size(), 1) << c.what;
        // Null and not merely empty: isNull is false for an empty string that was assigned as
        // text, so callers can tell the two apart.
        EXPECT_TRUE(answers.first().isNull()) << c.what;
        // Refused and silent sessions send nothing; the failing service kept no request.
        EXPECT_TRUE(lastRequest("/speech/iat").isEmpty()) << c.what;
    }
    // The recogniser is shared, so the short limit is replaced before the recognitions below and
    // those of later tests.
    IFlySpeechRecognizer::sharedInstance()->setParameter("5000", "vad_bos");

    // A newer recognition answers the older one at once with an absent text.
    Config::setOverride("microphone/denied", false);
    Config::setOverride("microphone/source", writeSpokenWav(300));
    ZCiFLYTEK wrapper;
    QList<QString> older, newer;
    wrapper.discernShowView(nullptr, [&](const QString& text) { older << text; });
    wrapper.discernShowView(nullptr, [&](const QString& text) { newer << text; });
    // Checked before any events run, so the second call itself must have answered the first one.
    // The older callback must also stay silent later, when the newer text arrives.
    ASSERT_EQ(older.size(), 1);
    EXPECT_TRUE(older.first().isNull());
    ASSERT_TRUE(waitUntil([&] { return !newer.isEmpty(); }, 15000));
    pump(200);
    EXPECT_EQ(older.size(), 1);
    EXPECT_EQ(newer.size(), 1);
    EXPECT_FALSE(newer.first().isEmpty());
}

// A view passed to the wrapper, where the other tests pass null, makes it open the dialog. The
// test follows the dialog from listening through its result to its own disappearance.
TEST_F(SpeechWrapper, DialogListensOverTheViewAndHandsOverItsResults)
{
    Config::setOverride("microphone/source", writeSpokenWav(600));
    s_server->control("POST", "kit/speech", QJsonObject{{"text", QString::fromUtf8("你好")}});
    QWidget* root = Window::keyWindow()->rootViewController()->view();
    ZCiFLYTEK wrapper;
    QList<QString> answers;
    wrapper.discernShowView(root, [&](const QString& text) { answers << text; });
    // Available as soon as the call returns; the settle below is only for its layout and
    // appearance.
    IFlyRecognizerView* dialog = wrapper.iFlyRecognizerView();
    ASSERT_NE(dialog, nullptr);
    settle();
    EXPECT_TRUE(isShown(dialog));
    EXPECT_EQ(Window::of(dialog), Window::keyWindow());
    const QRectF frame = Geometry::frame(dialog);
    EXPECT_NEAR(frame.center().x(), Geometry::bounds(root).center().x(), 1);
    // The dialog's frame is measured in the window while the bounds start at the view's own
    // corner, so the view's vertical offset in the window is added.
    EXPECT_NEAR(frame.center().y(), Geometry::bounds(root).center().y() + root->mapTo(Window::keyWindow(), QPoint()).y(), 1);
    EXPECT_EQ(textOf(findByName("speechDialogTitle")), QString::fromUtf8("请说话"));
    // The volume bar starts without width and grows only when sound is heard, so this shows that
    // the recording reaches the dialog.
    ASSERT_TRUE(waitUntil([&] { return Geometry::frame(findByName("speechDialogVolume")).width() > 0; }, 5000));
    screenshot("speech-dialog-listening");

    ASSERT_TRUE(waitUntil([&] { return !answers.isEmpty(); }, 15000));
    EXPECT_EQ(answers, QList<QString>({QString::fromUtf8("你(置信度:0)\n好(置信度:0)\n")}));
    EXPECT_EQ(textOf(findByName("speechDialogDetail")), QString::fromUtf8("你好"));
    // The result a moment, with nothing to tap: the panel ends above its button bar.
    const QPointer<IFlyRecognizerView> shown(dialog);
    ASSERT_TRUE(waitUntil([&] { return textOf(findByName("speechDialogTitle")) == QString::fromUtf8("识别完成"); }, 5000));
    settle();
    // A guarded pointer turns null when the dialog is deleted, so this check fails cleanly where
    // the plain pointer would be left dangling.
    ASSERT_TRUE(shown) << "the result went before it could be looked at";
    EXPECT_EQ(Geometry::frame(shown).height(), IFlyRecognizerView::kHeight - 48);
    for (const char* button : {"speechDialogCancel", "speechDialogDone", "speechDialogClose"})
        EXPECT_FALSE(isShown(findByName(button))) << button;
    EXPECT_TRUE(standsOut(findByName("speechDialogDetail")));
    screenshot("speech-dialog-result");
    // The dialog goes by itself after its results.
    ASSERT_TRUE(waitUntil([&] { return !wrapper.iFlyRecognizerView(); }, 5000));
    EXPECT_EQ(findByName("speechDialog"), nullptr);
}

// A failed dialog stays until it is closed, although the caller got its null answer at once. The
// second half opens another one with the same wrapper and cancels it while it listens.
TEST_F(SpeechWrapper, DialogShowsAFailureUntilClosedAndItsCancelAnswers)
{
    Config::setOverride("microphone/source", writeSpokenWav(300));
    s_server->control("POST", "kit/fail", QJsonObject{{"path", "/speech/iat"}, {"status", 500}});
    QWidget* root = Window::keyWindow()->rootViewController()->view();
    ZCiFLYTEK wrapper;
    QList<QString> answers;
    wrapper.discernShowView(root, [&](const QString& text) { answers << text; });
    ASSERT_TRUE(waitUntil([&] { return !answers.isEmpty(); }, 15000));
    EXPECT_TRUE(answers.first().isNull());
    settle();
    EXPECT_EQ(textOf(findByName("speechDialogTitle")), QString::fromUtf8("识别失败"));
    // Told in words, not the service's English error.
    const QString detail = textOf(findByName("speechDialogDetail"));
    EXPECT_TRUE(detail.contains(QString::fromUtf8("语音服务"))) << detail.toStdString();
    EXPECT_FALSE(detail.contains("reply")) << detail.toStdString();
    ASSERT_TRUE(wrapper.iFlyRecognizerView());
    ASSERT_TRUE(isShown(findByName("speechDialogClose")));
    screenshot("speech-dialog-failed");
    tap(findByName("speechDialogClose"));
    ASSERT_TRUE(waitUntil([&] { return !wrapper.iFlyRecognizerView(); }, 5000));

    // "取消" while listening answers once, and nothing is sent.
    s_server->control("POST", "kit/reset");
    answers.clear();
    wrapper.discernShowView(root, [&](const QString& text) { answers << text; });
    settle();
    tap(findByName("speechDialogCancel"));
    ASSERT_TRUE(waitUntil([&] { return !answers.isEmpty(); }, 5000));
    // Waits on after the answer, so that a recognition still running behind the closed dialog
    // would show as a second answer or as a request.
    pump(300);
    EXPECT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers.first().isNull());
    EXPECT_TRUE(lastRequest("/speech/iat").isEmpty());
    EXPECT_EQ(findByName("speechDialog"), nullptr);
}

// Both texts carry a number that is unlikely to occur by chance, which makes a leak easy to find
// in everything printed during one recognition and one speech.
TEST_F(SpeechWrapper, NeitherTheAppIdNorTheWordsReachTheLog)
{
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        lines << m;
    });
    Config::setOverride("microphone/source", writeSpokenWav(300));
    s_server->control("POST", "kit/speech", QJsonObject{{"text", "private words 4711"}});
    ZCiFLYTEK wrapper;
    QList<QString> answers;
    wrapper.discernShowView(nullptr, [&](const QString& text) { answers << text; });
    SynthRecorder seen;
    IFlySpeechSynthesizer::sharedInstance()->setDelegate(&seen);
    IFlySpeechSynthesizer::sharedInstance()->setParameter("cloud", "engine_type");
    IFlySpeechSynthesizer::sharedInstance()->startSpeaking("spoken secret 4712");
    // An expectation rather than an assertion, so a time-out still reaches the line that puts the
    // previous handler back.
    EXPECT_TRUE(waitUntil([&] { return !answers.isEmpty() && seen.events.contains("completed"); }, 15000));
    qInstallMessageHandler(previous);
    // Shows that the marked text really passed through the wrapper; without this, its absence from
    // the log would prove nothing.
    EXPECT_TRUE(answers.value(0).contains("4711"));
    const QString all = lines.join("\n");
    EXPECT_FALSE(all.contains("4711"));
    EXPECT_FALSE(all.contains("4712"));
    EXPECT_FALSE(all.contains(Config::string("translationKit/speechAppId")));
}
