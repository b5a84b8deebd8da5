// The full-screen video page: what it opens, time text, seeking, the overlay, volume and the end.
#include "SampleMovie.h"
#include "TestSupport.h"
#include "PixelCheck.h"
#include "UiDriver.h"

#include "app/TOGlobals.h"
#include "media/MoviePlayerViewController.h"
#include "platform/media/AudioSession.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/overlays/AlertController.h"

#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QMediaTimeRange>
#include <QMutex>
#include <QPainter>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The duration of a movie in whole seconds, from the MPEG-4 header or, for other
// containers, from the media framework.
TEST(VideoDurationTest, MpegFourAndOtherContainers)
{
    const QString mov = mediatest::makeMovie(Sandbox::tmpPath() + QStringLiteral("/three.mov"), 45);
    const QString mkv = mediatest::makeMatroskaMovie(Sandbox::tmpPath() + QStringLiteral("/three.mkv"), 45);
    ASSERT_FALSE(mov.isEmpty());
    ASSERT_FALSE(mkv.isEmpty());
    EXPECT_EQ(TOGlobals::getVideoDuration(QUrl::fromLocalFile(mov)), 3);
    // Matroska reports the last frame's time, a fraction under three seconds.
    const double other = TOGlobals::getVideoDuration(QUrl::fromLocalFile(mkv));
    EXPECT_GE(other, 2);
    EXPECT_LE(other, 3);
}

TEST(MoviePlayerTest, TimeTextAndAddresses)
{
    struct TimeCase {
        qint64 current, duration;
        const char* text;
    };
    for (const TimeCase& c : {TimeCase{61, 125, "01:01 / 02:05"}, TimeCase{0, 0, "00:00 / 00:00"},
                              TimeCase{3599, 3600, "59:59 / 60:00"}})
        EXPECT_EQ(MoviePlayerViewController::timeText(c.current, c.duration), QString::fromUtf8(c.text));

    const QString own = mediatest::makeMovie(Sandbox::tmpPath() + QStringLiteral("/own.mov"), 5);
    ASSERT_FALSE(own.isEmpty());
    struct AddressCase {
        QUrl url;
        bool playable;
    };
    const QList<AddressCase> cases{
        {QUrl(QStringLiteral("http://127.0.0.1:8080/v.mp4")), true},
        {QUrl(QStringLiteral("https://127.0.0.1/v.mp4")), true},
        {QUrl(QStringLiteral("http:///v.mp4")), false},
        {QUrl(QStringLiteral("rtsp://127.0.0.1/v")), false},
        {QUrl(QStringLiteral("file:///etc/passwd")), false},
        {QUrl::fromLocalFile(own), true},
        {QUrl::fromLocalFile(Sandbox::tmpPath() + QStringLiteral("/missing.mp4")), false},
        {QUrl::fromLocalFile(Sandbox::tmpPath() + QStringLiteral("/../../etc/passwd")), false},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        EXPECT_EQ(MoviePlayerViewController::isPlayableAddress(c.url), c.playable);
    }
}

TEST(MoviePlayerTest, PlaysSeeksAndClosesAtTheEnd)
{
    const QString movie = mediatest::makeMovie(Sandbox::tmpPath() + QStringLiteral("/play.mov"), 60);
    ASSERT_FALSE(movie.isEmpty());
    auto* root = new ViewController;
    showInWindow(root);
    auto* player = new MoviePlayerViewController;
    player->setUrl(movie);
    player->setIsLocationVideo(true);
    root->presentViewController(player, false);
    EXPECT_EQ(AudioSession::sharedInstance().category(), AudioSession::kCategoryPlayback);
    ASSERT_TRUE(waitUntil([&] { return player->isReadyToPlay() && player->decodedFrames() > 3; }, 15000));
    player->Stack();
    EXPECT_TRUE(player->currentTimeText().endsWith(QStringLiteral(" / 00:04")));
    EXPECT_DOUBLE_EQ(player->progressValue(), 1.0);
    settle();
    screenshot(QStringLiteral("media_player_playing"));

    // Pause and play.
    player->startAction();
    EXPECT_FALSE(player->isPlaying());
    screenshot(QStringLiteral("media_player_paused"));
    player->startAction();
    EXPECT_TRUE(waitUntil([&] { return player->isPlaying(); }));

    // Seek to the middle: the clock follows.
    player->progressSlider(0.5);
    ASSERT_TRUE(waitUntil([&] {
        player->Stack();
        return player->currentTimeText().startsWith(QStringLiteral("00:02")) || player->currentTimeText().startsWith(QStringLiteral("00:03"));
    }, 5000));
    EXPECT_GE(player->sliderValue(), 0.45);

    // Tap: the overlay fades; tap again: back, with a fade-out pending.
    EXPECT_DOUBLE_EQ(player->overlayAlpha(), 1.0);
    player->tapAction();
    EXPECT_DOUBLE_EQ(player->overlayAlpha(), 0.0);
    player->tapAction();
    EXPECT_DOUBLE_EQ(player->overlayAlpha(), 1.0);
    EXPECT_GE(player->pendingFadeOuts(), 1);

    // Played to the end: the page closes.
    ASSERT_TRUE(waitUntil([&] { return root->presentedViewController() == nullptr; }, 15000));
}

// The buffered bar: the end of the first loaded range (its start plus its length) over the
// duration; later ranges and the buffer's fill do not count.
TEST(MoviePlayerTest, TheBufferedBarShowsTheFirstLoadedRange)
{
    QMediaTimeRange two(2000, 5000);
    two.addInterval(8000, 9000);
    EXPECT_DOUBLE_EQ(MoviePlayerViewController::availableDuration(two), 5.0);
    EXPECT_DOUBLE_EQ(MoviePlayerViewController::availableDuration(QMediaTimeRange()), 0.0);

    const QString movie = mediatest::makeMovie(Sandbox::tmpPath() + QStringLiteral("/buffered.mov"), 60);
    ASSERT_FALSE(movie.isEmpty());
    auto* root = new ViewController;
    showInWindow(root);
    auto* player = new MoviePlayerViewController;
    player->setUrl(movie);
    player->setIsLocationVideo(true);
    root->presentViewController(player, false);
    ASSERT_TRUE(waitUntil([&] { return player->isReadyToPlay() && player->player()->duration() > 0; }, 15000));
    player->startAction();
    const qint64 duration = player->player()->duration();
    QMediaTimeRange loaded(duration / 4, duration / 2);
    loaded.addInterval(duration * 3 / 4, duration);
    player->loadedTimeRangesChanged(loaded);
    EXPECT_NEAR(player->progressValue(), 0.5, 0.001);
    player->loadedTimeRangesChanged(QMediaTimeRange());
    EXPECT_DOUBLE_EQ(player->progressValue(), 0.0);
    player->backButtonAction();
}

// A long press offers to save the video; "确定" checks and copies it on a global queue. Only a
// video on the device goes to the album.
TEST(MoviePlayerTest, ALongPressSavesADeviceVideoToTheAlbumOffTheMainThread)
{
    const QString movie = mediatest::makeMovie(Sandbox::tmpPath() + QStringLiteral("/keep.mov"), 10);
    ASSERT_FALSE(movie.isEmpty());
    struct Saved {
        QString path;
        bool offMain = false;
    };
    QMutex mutex;
    QList<Saved> saved;
    PhotoLibrary::setSaveObserver([&](const QString& path) {
        QMutexLocker lock(&mutex);
        saved.append(Saved{path, !Dispatch::isMainThread()});
    });
    struct Case {
        QString url;
        bool local;
        bool kept;
    };
    for (const Case& c : {Case{movie, true, true}, Case{QStringLiteral("http://127.0.0.1:1/v.mp4"), false, false}}) {
        SCOPED_TRACE(c.url.toStdString());
        {
            QMutexLocker lock(&mutex);
            saved.clear();
        }
        auto* root = new ViewController;
        showInWindow(root);
        auto* player = new MoviePlayerViewController;
        player->setUrl(c.url);
        player->setIsLocationVideo(c.local);
        root->presentViewController(player, false);
        settle();
        player->longGesture();
        AlertController* alert = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (alert = dynamic_cast<AlertController*>(player->presentedViewController())); }));
        EXPECT_EQ(alert->alertTitle(), QStringLiteral("提示"));
        EXPECT_EQ(alert->message(), QStringLiteral("您确定要将视频导出到相册?"));
        ASSERT_EQ(alert->actions().size(), 1);
        alert->choose(alert->actions().first());
        if (c.kept) {
            ASSERT_TRUE(waitUntil([&] {
                QMutexLocker lock(&mutex);
                return !saved.isEmpty();
            }, 10000));
            QMutexLocker lock(&mutex);
            EXPECT_TRUE(saved.first().offMain);
            EXPECT_TRUE(saved.first().path.startsWith(PhotoLibrary::folder()));
            EXPECT_EQ(QFileInfo(saved.first().path).size(), QFileInfo(movie).size());
        } else {
            pump(300);
            QMutexLocker lock(&mutex);
            EXPECT_TRUE(saved.isEmpty());
        }
        player->backButtonAction();
        settle();
        resetScreen();
    }
    PhotoLibrary::setSaveObserver({});
}

// The position slider's thumb is whole at the start, as a slider's thumb stays on its track.
TEST(MoviePlayerTest, TheSlidersThumbIsWholeAtTheStart)
{
    auto* root = new ViewController;
    showInWindow(root);
    auto* player = new MoviePlayerViewController;
    player->setUrl(QStringLiteral("file:///etc/passwd"));  // never opened: the slider stays at 0
    root->presentViewController(player, false);
    settle();
    ASSERT_EQ(player->sliderValue(), 0);
    QWidget* slider = findByName(QStringLiteral("movieSlider"));
    ASSERT_TRUE(slider);
    const auto opaque = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    };
    QImage drawn(slider->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    slider->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage thumb(14, 14, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::transparent);
    {
        QPainter painter(&thumb);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QRectF(0, 0, 14, 14), Images::named(QStringLiteral("iconfont-yuan")));
    }
    ASSERT_GT(opaque(thumb), 50);
    EXPECT_GE(opaque(drawn), opaque(thumb) * 95 / 100);
    player->backButtonAction();
    settle();
}

TEST(MoviePlayerTest, TheLengthShowsWhenTheMediaReportsIt)
{
    const QString movie = mediatest::makeMovie(Sandbox::tmpPath() + QStringLiteral("/length.mov"), 75);
    ASSERT_FALSE(movie.isEmpty());
    auto* root = new ViewController;
    showInWindow(root);
    auto* player = new MoviePlayerViewController;
    player->setUrl(movie);
    player->setIsLocationVideo(true);
    root->presentViewController(player, false);
    (void)player->view();
    ASSERT_NE(player->player(), nullptr);
    if (player->player()->duration() <= 0) {
        EXPECT_EQ(player->currentTimeText(), QStringLiteral("00:00/00:00")) << "nothing is known yet";
    }

    // Read the text in the same turn of the event loop as the report, before any refresh tick.
    QList<std::pair<qint64, QString>> seen;
    QObject::connect(player->player(), &QMediaPlayer::durationChanged, player, [&](qint64 ms) {
        if (ms > 0)
            seen.append({ms, player->currentTimeText()});
    });
    if (const qint64 known = player->player()->duration(); known > 0)
        seen.append({known, player->currentTimeText()});
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }, 15000));
    for (const auto& [ms, text] : seen) {
        EXPECT_GE(ms, 4500);
        EXPECT_TRUE(text.endsWith(QStringLiteral(" / ") + MoviePlayerViewController::timeText(0, ms / 1000).mid(8)))
            << ms << " ms: " << text.toStdString();
    }
    settle();
    screenshot(QStringLiteral("media_player_length_known"));
    player->backButtonAction();
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(MoviePlayerTest, VolumeStepsOnMultiplesOfFive)
{
    auto* root = new ViewController;
    showInWindow(root);
    auto* player = new MoviePlayerViewController;
    player->setUrl(QStringLiteral("file:///etc/passwd"));  // never opened
    root->presentViewController(player, false);
    settle();
    // Hidden and shown again right after the start: the first fade-out is still pending
    // beside the new one.
    EXPECT_EQ(player->pendingFadeOuts(), 1);
    player->tapAction();
    player->tapAction();
    EXPECT_DOUBLE_EQ(player->overlayAlpha(), 1.0);
    EXPECT_EQ(player->pendingFadeOuts(), 2);
    EXPECT_TRUE(player->player()->source().isEmpty());
    const double start = player->systemVolume();
    player->volumeMove(QPointF(100, 100), QPointF(100, 107));  // 7: nothing
    EXPECT_DOUBLE_EQ(player->systemVolume(), start);
    player->volumeMove(QPointF(100, 100), QPointF(100, 110));  // 10 down
    EXPECT_NEAR(player->systemVolume(), start > 0.1 ? start - 0.05 : start, 1e-9);
    const double lowered = player->systemVolume();
    player->volumeMove(QPointF(100, 100), QPointF(140, 100));  // sideways: up when below 1
    EXPECT_NEAR(player->systemVolume(), std::min(1.0, lowered + 0.05), 1e-9);
    // Never past 1.
    for (int i = 0; i < 40; ++i)
        player->volumeMove(QPointF(100, 100), QPointF(100, 95));
    EXPECT_LE(player->systemVolume(), 1.0);
    player->backButtonAction();
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(MoviePlayerTest, AVideoThatCannotBePlayedSaysSo)
{
    struct Restore {
        ~Restore() { UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage")); }
    } restore;
    // Bytes that are no movie, in the app's own files: opened, and refused by the decoder.
    const QString garbage = Sandbox::tmpPath() + QStringLiteral("/broken.mp4");
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64 * 1024, 'x'));
    }
    struct Case {
        const char* name;
        QString url;
        bool local;
        const char* language;
        QString said;
    };
    for (const Case& c : {Case{"an address the page does not open", QStringLiteral("file:///etc/passwd"), false, "en",
                               QStringLiteral("The video cannot be played")},
                          Case{"a file that is no video", garbage, true, "zh-Hans", QStringLiteral("视频无法播放")}}) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().setObject(QString::fromLatin1(c.language), QStringLiteral("appLanguage"));
        auto* root = new ViewController;
        showInWindow(root);
        auto* player = new MoviePlayerViewController;
        player->setUrl(c.url);
        player->setIsLocationVideo(c.local);
        root->presentViewController(player, false);
        ASSERT_TRUE(waitUntil([&] { return player->hasFailed(); }, 15000));
        player->Stack();
        settle();
        // The wheel has stopped and is gone; the failure is said in the page's language, on
        // the black page, also once the controls have faded.
        const auto* wheel = static_cast<ActivityIndicator*>(findByName(QStringLiteral("movieLoading")));
        EXPECT_TRUE(!wheel || (!wheel->isAnimating() && !isShown(wheel)));
        QWidget* text = findByText(c.said);
        ASSERT_TRUE(text);
        EXPECT_TRUE(standsOut(text));
        EXPECT_EQ(player->currentTimeText(), QStringLiteral("00:00/00:00"));
        if (c.local)
            screenshot(QStringLiteral("media_player_unplayable"));
        player->tapAction();  // the controls fade
        settle();
        EXPECT_DOUBLE_EQ(player->overlayAlpha(), 0.0);
        EXPECT_TRUE(isShown(text));
        // With the controls shown again, the back button still leaves.
        player->tapAction();
        settle();
        tap(findByName(QStringLiteral("movieBack")));
        settle();
        EXPECT_EQ(root->presentedViewController(), nullptr);
        resetScreen();
    }
}

}  // namespace
