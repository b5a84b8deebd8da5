/*
 * Drives the shared recording tool through one whole cycle against a made-up microphone: a
 * generated tone is set as the input, recorded while a hand-moved clock fires the level timer,
 * played back with the ear sensor switched near and away, and then deleted. The tool is a
 * singleton and each stage uses what the one before it left behind, so the order of the steps
 * matters. The mapping from decibels to a level is a static function and is tested apart, without
 * a recording.
 */
#include "TestSupport.h"

#include "chat/HZRecordAndPlayTool.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/DeviceSensors.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/images/ImageView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <QtEndian>
#include <QtMath>

#include <optional>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

QString loudWav(int ms)
{
    // Eight samples a millisecond, two bytes each: 3000 ms gives 24 000 samples in 48 000 bytes.
    QByteArray pcm(8 * ms * 2, '\0');
    for (int i = 0; i < 8 * ms; ++i)
        qToLittleEndian<qint16>(qint16(20000 * qSin(2 * M_PI * 440 * i / 8000.0)), pcm.data() + 2 * i);
    const QString path = QDir(sandboxHome()).filePath(QStringLiteral("microphone.wav"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(AudioRecorder::wavFileWithPcm(pcm));
    return path;
}

struct Levels final : HZRecordAndPlayToolDelegate {
    QList<int> levels;
    void recordTool_didstartRecoring(HZRecordAndPlayTool*, int level) override { levels << level; }
};

}  // namespace

TEST(RecordAndPlayTool, PeakPowerStepsIntoSixLevels)
{
    // A few cases traced: −17.8 dB gives 1.29, still level 0; −17 gives 1.41, level 1; −13.98
    // gives just under 2, still level 1; 1 dB gives 11.2, past the last bound, level 5.
    struct Case {
        double decibels;
        int level;
    };
    // v = 10 * 10^(dB/20): 1.3, 2, 3, 5 and 10 are the upper ends of levels 0 to 4.
    for (const Case& c : {Case{-160, 0}, Case{-17.8, 0}, Case{-17.0, 1}, Case{-13.98, 1}, Case{-12, 2},
                          Case{-7, 3}, Case{-3, 4}, Case{0, 4}, Case{1, 5}})
        EXPECT_EQ(HZRecordAndPlayTool::levelForPeakPower(c.decibels), c.level) << c.decibels;
}

TEST(RecordAndPlayTool, RecordsReportsLevelsPlaysAndFollowsTheEar)
{
    Config::setOverride(QStringLiteral("microphone/denied"), false);
    Config::setOverride(QStringLiteral("microphone/source"), loudWav(3000));
    HZRecordAndPlayTool* tool = HZRecordAndPlayTool::sharedRecordTool();
    ASSERT_EQ(tool, HZRecordAndPlayTool::sharedRecordTool());
    Levels levels;
    tool->setDelegate(&levels);

    // A level report each half second of the UI clock, and the recording as long.
    std::optional<ManualClock> clock(std::in_place);
    tool->startRecording();
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayAndRecord);
    const QString file = tool->recordFileUrl().toLocalFile();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("file.wav"));
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(Sandbox::documentsPath()).absolutePath());
    ASSERT_TRUE(tool->timer());
    EXPECT_EQ(tool->timer()->interval(), 500);
    // The count is compared by difference, so the test does not depend on where the tool starts
    // counting.
    const qint64 before = tool->second();
    // Ticks fall at 500 and 1000 ms, so 1499 ms gives two; the one millisecond after it brings the
    // third.
    clock->advance(1499);
    EXPECT_EQ(tool->second(), before + 2);
    clock->advance(1);
    ASSERT_EQ(tool->second(), before + 3);
    tool->stopRecording();
    // The optional exists for this line: the manual clock has to go before the playback part,
    // which waits with waitUntil instead of advancing a clock.
    clock.reset();
    EXPECT_FALSE(tool->timer());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_GT(AudioRecorder::wavDuration(file), 0.9);
    // second() counts half-second ticks, so three ticks would read "1.500000".
    EXPECT_EQ(tool->audioTime(), QString::asprintf("%f", tool->second() * 0.5));
    // This has to stop the test on failure, because last() below must not run on an empty list.
    ASSERT_GE(levels.levels.size(), 3);
    // A tone at about −4 dB: 10 × 10^(−0.2) ≈ 6, level 4.
    EXPECT_EQ(levels.levels.last(), 4);

    // Playing: the picture animates, the sound follows the ear, and the end cleans up.
    ImageView image;
    image.setAnimationImages({QImage(4, 4, QImage::Format_RGB32), QImage(4, 4, QImage::Format_RGB32)});
    // With an empty address the tool plays its own recording, as the player's address shows.
    tool->startPlayingFile(QUrl(), &image);
    ASSERT_TRUE(tool->player());
    EXPECT_EQ(tool->player()->url().toLocalFile(), file);
    EXPECT_TRUE(image.isAnimating());
    EXPECT_EQ(image.animationDuration(), 900);
    EXPECT_TRUE(DeviceSensors::isProximityMonitoringEnabled());
    DeviceSensors::setProximityState(true);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayAndRecord);
    DeviceSensors::setProximityState(false);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayback);
    ASSERT_TRUE(waitUntil([&] { return !tool->player(); }, 8000));
    EXPECT_FALSE(image.isAnimating());
    EXPECT_FALSE(DeviceSensors::isProximityMonitoringEnabled());
    // After the end the sensor no longer moves the sound.
    DeviceSensors::setProximityState(true);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayback);
    DeviceSensors::setProximityState(false);

    // Deleting takes the recording and its converted copy.
    QFile amr(QDir(Sandbox::documentsPath()).filePath(QStringLiteral("file.amr")));
    // An empty file is enough, since only its removal is checked.
    ASSERT_TRUE(amr.open(QIODevice::WriteOnly));
    amr.close();
    tool->destructionRecordingFile();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(amr.exists());

    const qint64 ticks = tool->second();
    // Calling the tick handler by hand with no timer still counts one tick.
    tool->showVideoTimer(nullptr);
    EXPECT_EQ(tool->second(), ticks + 1);
    // The tool outlives this test while the delegate is a local, so the pointer must be cleared
    // before it dangles.
    tool->setDelegate(nullptr);
}
