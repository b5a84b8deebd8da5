// The camera and photo picker: photos, cancel, the video check and the MP4 export.
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "media/TOCameraCaptureViewController.h"
#include "media/TOImagePickerViewController.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/CameraRecorder.h"
#include "platform/media/MovieExportSession.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Contrast.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SampleMovie.h"
#include <gtest/gtest.h>

using namespace testsupport;
using mediatest::makeMovie;

namespace {

struct Calls {
    QStringList order;
    QList<QUrl> videos;
    QList<int> videoFlags;
    QList<int> checks;
    QImage photo;
};

TOImagePickerViewController* makePicker(Calls& calls)
{
    auto* picker = new TOImagePickerViewController;
    picker->tOImagePickerBlock([&calls](int flag, const QImage& image) {
        calls.order << QStringLiteral("photo%1").arg(flag);
        calls.photo = image;
    });
    picker->tOImagePickerCheckSupportVideoBlock([&calls](int flag) {
        calls.order << QStringLiteral("check%1").arg(flag);
        calls.checks << flag;
    });
    picker->tOImagePickerVideoBlock([&calls](int flag, const QUrl& url) {
        calls.order << QStringLiteral("video%1").arg(flag);
        calls.videoFlags << flag;
        calls.videos << url;
    });
    return picker;
}

TEST(VideoPickerTest, MoviesExportToTheirOwnMp4WithTheSameTracks)
{
    const QString mov = makeMovie(PhotoLibrary::folder() + QStringLiteral("/clip.mov"));
    ASSERT_FALSE(mov.isEmpty());
    const MovieInfo source = MovieProbe::inspect(mov);
    ASSERT_TRUE(source.valid);
    EXPECT_EQ(source.videoTracks, QStringList{QStringLiteral("video/x-h264")});
    EXPECT_NEAR(double(source.durationMs), 3000, 150);

    auto* root = new ViewController;
    showInWindow(root);
    Calls calls;
    TOImagePickerViewController* picker = makePicker(calls);
    root->presentViewController(picker, false);
    settle();
    const QVariantMap info{{TOImagePickerViewController::kMediaType, TOImagePickerViewController::kTypeMovie},
                           {TOImagePickerViewController::kMediaURL, QUrl::fromLocalFile(mov)}};
    picker->imagePickerControllerDidFinishPickingMediaWithInfo(info);
    picker->imagePickerControllerDidFinishPickingMediaWithInfo(info);
    EXPECT_TRUE(calls.videos.isEmpty());  // the export runs off the main thread
    ASSERT_TRUE(waitUntil([&] { return calls.videos.size() == 2; }, 30000));
    EXPECT_EQ(calls.videoFlags, (QList<int>{1, 1}));
    // Two exports, two files: the second never deletes the first.
    EXPECT_NE(calls.videos.at(0), calls.videos.at(1));
    for (const QUrl& url : calls.videos) {
        const QString path = url.toLocalFile();
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_TRUE(path.startsWith(Sandbox::tmpPath()));
        EXPECT_TRUE(path.endsWith(QStringLiteral(".mp4")));
        const MovieInfo out = MovieProbe::inspect(path);
        ASSERT_TRUE(out.valid);
        EXPECT_EQ(out.videoTracks, source.videoTracks);
        EXPECT_EQ(out.audioTracks, source.audioTracks);
        EXPECT_NEAR(double(out.durationMs), double(source.durationMs), 100);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(12).mid(4, 4), QByteArray("ftyp"));
    }
}

TEST(VideoPickerTest, AFailedExportCallsNothing)
{
    const QString broken = PhotoLibrary::folder() + QStringLiteral("/broken.mov");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    Calls calls;
    TOImagePickerViewController* picker = makePicker(calls);
    for (const QUrl& url : {QUrl::fromLocalFile(broken), QUrl::fromLocalFile(QStringLiteral("/nonexistent.mov")),
                            QUrl(QStringLiteral("http://127.0.0.1:1/a.mov"))})
        picker->convertMovSourceURL(url);
    // Each export ends (its session goes) without a word to the blocks.
    ASSERT_TRUE(waitUntil([&] { return picker->findChildren<MovieExportSession*>().isEmpty(); }, 20000));
    EXPECT_TRUE(calls.order.isEmpty());
    EXPECT_TRUE(QDir(Sandbox::tmpPath()).entryList({QStringLiteral("*.mp4")}, QDir::Files).isEmpty());
    delete picker;
}

TEST(VideoPickerTest, TheVideoQualityLimitsWhatTheCameraRecords)
{
    const QString camera = makeMovie(Sandbox::tmpPath() + QStringLiteral("/wide.mov"), 30, QSize(640, 480));
    ASSERT_FALSE(camera.isEmpty());
    Config::setOverride(QStringLiteral("camera/source"), camera);
    auto* root = new ViewController;
    showInWindow(root);
    const struct {
        int quality;
        QSize size;
    } cases[] = {{0, QSize(640, 480)}, {1, QSize(480, 360)}, {2, QSize(192, 144)}};
    for (const auto& c : cases) {
        QList<QUrl> videos;
        auto* picker = new TOImagePickerViewController(ImagePickerController::SourceType::Camera);
        picker->tOImagePickerVideoBlock([&videos](int flag, const QUrl& url) {
            if (flag == 1)
                videos << url;
        });
        picker->setMediaTypes({TOImagePickerViewController::kTypeMovie});
        picker->setVideoQuality(c.quality);
        root->presentViewController(picker, false);
        settle();
        TOCameraCaptureViewController* page = picker->cameraPage();
        ASSERT_TRUE(waitUntil([&] { return !page->recorder()->lastFrame().isNull(); }, 8000)) << c.quality;
        tap(page->shutterButton());
        ASSERT_TRUE(page->isRecording()) << c.quality;
        tap(page->shutterButton());
        ASSERT_TRUE(waitUntil([&] { return !videos.isEmpty(); }, 30000)) << c.quality;
        const MovieInfo recorded = MovieProbe::inspect(videos.first().toLocalFile());
        ASSERT_TRUE(recorded.valid) << c.quality;
        EXPECT_EQ(recorded.videoSize, c.size) << c.quality;
        picker->dismissViewController(false);
        settle();
    }
    Config::setOverride(QStringLiteral("camera/source"), QVariant());
}

TEST(VideoPickerTest, PhotosAndCancel)
{
    Calls calls;
    TOImagePickerViewController* picker = makePicker(calls);
    QImage original(60, 40, QImage::Format_RGB32);
    original.fill(Qt::red);
    QImage edited(30, 30, QImage::Format_RGB32);
    edited.fill(Qt::blue);
    struct Case {
        bool editing;
        QColor expected;
    };
    for (const Case& c : {Case{false, Qt::red}, Case{true, Qt::blue}}) {
        picker->setAllowsEditing(c.editing);
        picker->imagePickerControllerDidFinishPickingMediaWithInfo({{TOImagePickerViewController::kMediaType, TOImagePickerViewController::kTypeImage},
                                                                    {TOImagePickerViewController::kOriginalImage, original},
                                                                    {TOImagePickerViewController::kEditedImage, edited}});
        EXPECT_EQ(QColor(calls.photo.pixel(0, 0)), c.expected);
        EXPECT_EQ(picker->image(), calls.photo);
    }
    // Another kind is ignored.
    calls.order.clear();
    picker->imagePickerControllerDidFinishPickingMediaWithInfo({{TOImagePickerViewController::kMediaType, QStringLiteral("public.audio")}});
    EXPECT_TRUE(calls.order.isEmpty());
    picker->imagePickerControllerDidCancel();
    EXPECT_EQ(calls.order, (QStringList{"photo0", "check0", "video0"}));
    delete picker;

    // Only the blocks that are set are called.
    auto* lone = new TOImagePickerViewController;
    int photos = 0;
    lone->tOImagePickerBlock([&photos](int flag, const QImage&) { photos += flag == 0 ? 1 : 100; });
    lone->imagePickerControllerDidCancel();
    EXPECT_EQ(photos, 1);
    delete lone;
}

TEST(VideoPickerTest, VideoCheckFollowsTheCamera)
{
    auto* root = new ViewController;
    showInWindow(root);
    Calls calls;
    TOImagePickerViewController* picker = makePicker(calls);
    // No camera: the prompt; "取消" answers 0.
    picker->checkSupportVideo();
    settle();
    ASSERT_NE(findByText(QStringLiteral("请允许访问摄像头")), nullptr);
    screenshot(QStringLiteral("media_camera_prompt"));
    tap(findByText(QStringLiteral("取消")));
    settle();
    EXPECT_EQ(calls.checks, QList<int>{0});
    // "确定" with still no camera: "不支持摄像" and 0.
    picker->checkSupportVideo();
    settle();
    tap(findByText(QStringLiteral("确定")));
    settle();
    EXPECT_NE(findByText(QStringLiteral("不支持摄像")), nullptr);
    screenshot(QStringLiteral("media_camera_unsupported"));
    EXPECT_EQ(calls.checks, (QList<int>{0, 0}));
    tap(findByText(QStringLiteral("确定")));
    settle();
    // A camera (a movie standing in for it): 1 at once.
    const QString mov = makeMovie(Sandbox::tmpPath() + QStringLiteral("/camera.mov"), 15);
    ASSERT_FALSE(mov.isEmpty());
    Config::setOverride(QStringLiteral("camera/source"), mov);
    picker->checkSupportVideo();
    EXPECT_EQ(calls.checks, (QList<int>{0, 0, 1}));
    delete picker;
}

}  // namespace

TEST(VideoPickerTest, PagesShownOnADarkBarGetAWhiteRightItem)
{
    auto* root = new ViewController;
    testsupport::showInWindow(root);
    for (bool dark : {true, false}) {
        auto* picker = new TOImagePickerViewController;
        picker->navigationBar()->setBarTintColor(dark ? QColor(19, 19, 19) : QColor(248, 248, 248));
        root->presentViewController(picker, false);
        testsupport::settle();
        auto* page = new ViewController;
        auto* item = new BarButtonItem(QStringLiteral("完成"), BarButtonItem::Style::Plain, [](BarButtonItem&) {}, page);
        page->navigationItem()->setRightBarButtonItem(item);
        picker->pushViewController(page, false);
        settle();
        // White on every bar; on a light one the bar still draws it so that it reads.
        EXPECT_EQ(item->tintColor(), QColor(Qt::white)) << dark;
        QWidget* drawn = findByName(QStringLiteral("barButtonItem"), picker->navigationBar());
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(standsOut(drawn)) << dark;
        EXPECT_EQ(Contrast::luminance(inkColor(drawn)) > 0.5, dark) << dark;
        screenshot(dark ? QStringLiteral("media_picker_page_dark_bar") : QStringLiteral("media_picker_page_light_bar"));
        picker->dismissViewController(false);
        testsupport::settle();
    }
}
