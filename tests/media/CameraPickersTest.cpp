// The pickers' cameras: the platform picker's camera page over the camera stand-in, and the
// multi-photo picker's camera cell, whose photo lands in the camera roll and comes back checked.
#include "SampleMovie.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "media/SGAssetsGroupController.h"
#include "media/SGCameraCell.h"
#include "media/SGCollectionController.h"
#include "media/SGImagePickerController.h"
#include "media/SGShowCell.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A picture standing in for what the camera sees: a colour with a white disc.
QString writeCameraView(const QColor& colour, const QSize& size = QSize(480, 360))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(size.width() / 2.0, size.height() / 2.0), 40, 40);
    p.end();
    const QString path = QDir(Sandbox::home()).filePath(QStringLiteral("camera-view.png"));
    EXPECT_TRUE(QImageWriter(path).write(image));
    return path;
}

// Camera roll: photos of widths 301 to 303, oldest first; "Travel": one photo.
void fillCameraRoll()
{
    const QString roll = PhotoLibrary::folder();
    for (int i = 1; i <= 3; ++i) {
        QImage image(QSize(300 + i, 200), QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 70, 160, 220));
        const QString path = QDir(roll).filePath(QStringLiteral("R%1.jpg").arg(i));
        ASSERT_TRUE(QImageWriter(path).write(image));
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(-1000 + i), QFileDevice::FileModificationTime);
    }
    QDir().mkpath(roll + QStringLiteral("/Travel"));
    QImage travel(QSize(310, 200), QImage::Format_RGB32);
    travel.fill(Qt::darkBlue);
    ASSERT_TRUE(QImageWriter(roll + QStringLiteral("/Travel/T.jpg")).write(travel));
}

struct Taken : ImagePickerControllerDelegate {
    QList<QImage> pictures;
    int cancels = 0;
    void imagePickerDidFinishPickingImage(ImagePickerController*, const QImage& original) override { pictures << original; }
    void imagePickerDidCancel(ImagePickerController*) override { ++cancels; }
};

TEST(PlatformCameraPickerTest, TheCameraSourceFollowsTheCameraStandIn)
{
    const QString still = writeCameraView(QColor(30, 140, 80));
    const QString movie = mediatest::makeMovie(QDir(Sandbox::home()).filePath(QStringLiteral("view.mov")), 30);
    ASSERT_FALSE(movie.isEmpty());
    struct Case {
        const char* what;
        QString source;
        bool available;
        QSize size;  // of the picture taken; empty when none
    };
    const Case cases[] = {
        {"picture", still, true, QSize(480, 360)},
        {"video", movie, true, QSize(320, 240)},
        {"none", QString(), false, QSize()},
        {"missing file", QDir(Sandbox::home()).filePath(QStringLiteral("gone.png")), false, QSize()},
    };
    for (const Case& c : cases) {
        Config::setOverride(QStringLiteral("camera/source"), c.source);
        Config::setOverride(QStringLiteral("camera/useSystemCamera"), false);
        EXPECT_EQ(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera), c.available) << c.what;
        auto* root = new ViewController;
        showInWindow(root);
        Taken taken;
        auto* picker = new ImagePickerController(ImagePickerController::SourceType::Camera);
        picker->setPickerDelegate(&taken);
        root->presentViewController(picker, false);
        settle();
        auto* shutter = qobject_cast<Button*>(findByName(QStringLiteral("pickerCameraShutter")));
        ASSERT_NE(shutter, nullptr) << c.what;
        if (c.available) {
            ASSERT_TRUE(waitUntil([&] { return shutter->isEnabled(); }, 10000)) << c.what;
            auto* preview = static_cast<ImageView*>(findByName(QStringLiteral("pickerCameraPreview")));
            ASSERT_NE(preview, nullptr);
            EXPECT_FALSE(preview->image().isNull()) << c.what;
            screenshot(QStringLiteral("media_platform_camera_%1").arg(QString::fromLatin1(c.what).replace(' ', '_')));
            tap(shutter);
            ASSERT_EQ(taken.pictures.size(), 1) << c.what;
            EXPECT_EQ(taken.pictures.first().size(), c.size) << c.what;
            EXPECT_TRUE(picker->cameraError().isEmpty()) << c.what;
        } else {
            // The page says why, and the shutter takes nothing.
            EXPECT_FALSE(shutter->isEnabled()) << c.what;
            EXPECT_FALSE(picker->takePicture()) << c.what;
            EXPECT_EQ(picker->cameraError(), QStringLiteral("No camera is available.")) << c.what;
            auto* notice = qobject_cast<Label*>(findByName(QStringLiteral("pickerCameraNotice")));
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(isShown(notice));
            // The kit's reason, in the UI's words.
            EXPECT_EQ(notice->text(), QString::fromUtf8("没有可用的相机。"));
            if (c.source.isEmpty())
                screenshot(QStringLiteral("media_platform_camera_none"));
            EXPECT_TRUE(taken.pictures.isEmpty()) << c.what;
        }
        tap(findByName(QStringLiteral("pickerCameraCancel")));
        EXPECT_EQ(taken.cancels, 1) << c.what;
        resetScreen();
    }
}

TEST(PlatformCameraPickerTest, AnInstalledSourceComesBeforeTheStandIn)
{
    Config::setOverride(QStringLiteral("camera/source"), writeCameraView(Qt::red));
    ImagePickerController::setCameraSource([] {
        QImage shot(64, 64, QImage::Format_RGB32);
        shot.fill(Qt::blue);
        return shot;
    });
    auto* root = new ViewController;
    showInWindow(root);
    Taken taken;
    auto* picker = new ImagePickerController(ImagePickerController::SourceType::Camera);
    picker->setPickerDelegate(&taken);
    root->presentViewController(picker, false);
    settle();
    EXPECT_TRUE(picker->takePicture());
    ImagePickerController::setCameraSource({});
    ASSERT_EQ(taken.pictures.size(), 1);
    EXPECT_EQ(QColor(taken.pictures.first().pixel(10, 10)), QColor(Qt::blue));
}

struct SGDelivered {
    QList<QList<QImage>> images;
    QList<QImage> taken;
};

SGImagePickerController* presentCameraPicker(ViewController* root, SGDelivered* delivered, qint64 limit)
{
    auto* picker = new SGImagePickerController;
    picker->setMaxCount(limit);
    picker->setShowsCamera(true);
    picker->setDidFinishSelectImages([delivered](const QList<QImage>& images) { delivered->images << images; });
    picker->setDidTakePhoto([delivered](const QImage& image) { delivered->taken << image; });
    root->presentViewController(picker, false);
    settle();
    return picker;
}

SGCollectionController* openRow(SGImagePickerController* picker, int row)
{
    SGAssetsGroupController* list = picker->assetsGroupVC();
    EXPECT_TRUE(waitUntil([&] { return list->groups().size() == 2; }));
    list->openGroupAtRow(row);
    settle();
    return qobject_cast<SGCollectionController*>(picker->topViewController());
}

// Taps the camera cell, then the shutter; waits until the photo is in the grid.
void takePhotoFromTheCameraCell(SGCollectionController* grid, int photosBefore, const QString& shot)
{
    auto* cameraCell = dynamic_cast<SGCameraCell*>(grid->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(0, 0)));
    ASSERT_NE(cameraCell, nullptr);
    tap(cameraCell);
    settle();
    ASSERT_NE(grid->cameraPicker(), nullptr);
    auto* shutter = qobject_cast<Button*>(findByName(QStringLiteral("pickerCameraShutter")));
    ASSERT_NE(shutter, nullptr);
    ASSERT_TRUE(waitUntil([&] { return shutter->isEnabled(); }));
    if (!shot.isEmpty())
        screenshot(shot);
    tap(shutter);
    ASSERT_TRUE(waitUntil([&] { return grid->assetModels().size() == photosBefore + 1; }));
    settle();
}

TEST(MultiImagePickerCameraTest, APhotoTakenIsSavedAndComesBackCheckedWithinTheLimit)
{
    fillCameraRoll();
    Config::setOverride(QStringLiteral("camera/source"), writeCameraView(QColor(200, 90, 30), QSize(400, 300)));
    auto* root = new ViewController;
    showInWindow(root);
    SGDelivered delivered;
    SGImagePickerController* picker = presentCameraPicker(root, &delivered, 2);
    SGCollectionController* grid = openRow(picker, 0);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->showsCameraCell());
    EXPECT_EQ(grid->collectionView()->numberOfItemsInSection(0), 4);
    // The camera cell, then the three photos with their thumbnails.
    ASSERT_TRUE(waitUntil([&] {
        const auto cells = findAllByType<SGShowCell>();
        for (auto* cell : cells)
            if (cell->thumbnailView()->image().isNull())
                return false;
        return cells.size() == 3;
    }));
    settle();
    screenshot(QStringLiteral("media_sg_camera_cell"));

    // One photo checked by touch, then one taken: it is saved into the camera roll, added at
    // the end and checked; the limit is reached.
    tap(static_cast<SGShowCell*>(grid->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(grid->itemForPhotoAtIndex(0), 0)))
            ->selectedButton());
    EXPECT_EQ(grid->maxCount(), 1);
    const QStringList before = QDir(PhotoLibrary::folder()).entryList({QStringLiteral("IMG_*.png")}, QDir::Files);
    EXPECT_TRUE(before.isEmpty());
    ASSERT_NO_FATAL_FAILURE(takePhotoFromTheCameraCell(grid, 3, QStringLiteral("media_sg_camera_page")));
    EXPECT_EQ(root->presentedViewController(), picker);
    const QStringList saved = QDir(PhotoLibrary::folder()).entryList({QStringLiteral("IMG_*.png")}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(QImage(QDir(PhotoLibrary::folder()).filePath(saved.first())).size(), QSize(400, 300));
    EXPECT_TRUE(grid->assetModels().last()->isSelected);
    EXPECT_EQ(grid->assetModels().last()->imageURL, QUrl::fromLocalFile(QDir(PhotoLibrary::folder()).filePath(saved.first())));
    EXPECT_EQ(grid->maxCount(), 0);
    ASSERT_EQ(delivered.taken.size(), 1);
    auto* takenCell = dynamic_cast<SGShowCell*>(grid->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(grid->itemForPhotoAtIndex(3), 0)));
    ASSERT_NE(takenCell, nullptr);
    EXPECT_TRUE(takenCell->selectedButton()->isSelected());
    ASSERT_TRUE(waitUntil([&] { return !takenCell->thumbnailView()->image().isNull(); }));
    settle();
    screenshot(QStringLiteral("media_sg_camera_taken_checked"));

    // A second one over the limit: saved and shown, but not checked; the tip says why.
    ASSERT_NO_FATAL_FAILURE(takePhotoFromTheCameraCell(grid, 4, QString()));
    EXPECT_FALSE(grid->assetModels().last()->isSelected);
    EXPECT_EQ(QDir(PhotoLibrary::folder()).entryList({QStringLiteral("IMG_*.png")}, QDir::Files).size(), 2);
    EXPECT_NE(findByText(QStringLiteral("已超出最大数目")), nullptr);
    screenshot(QStringLiteral("media_sg_camera_over_limit"));

    // "完成": the checked library photo and the photo taken, in album order.
    tap(findByText(QStringLiteral("完成")));
    settle();
    ASSERT_TRUE(waitUntil([&] { return delivered.images.size() == 1; }));
    ASSERT_EQ(delivered.images.first().size(), 2);
    EXPECT_EQ(delivered.images.first().at(0).width(), 301);
    EXPECT_EQ(delivered.images.first().at(1).size(), QSize(400, 300));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(MultiImagePickerCameraTest, CameraCellOnlyInTheCameraRollAndNoCameraIsTold)
{
    fillCameraRoll();
    Config::setOverride(QStringLiteral("camera/source"), QString());
    Config::setOverride(QStringLiteral("camera/useSystemCamera"), false);
    auto* root = new ViewController;
    showInWindow(root);
    SGDelivered delivered;
    SGImagePickerController* picker = presentCameraPicker(root, &delivered, 9);
    // Another album: photos only.
    SGCollectionController* travel = openRow(picker, 1);
    ASSERT_NE(travel, nullptr);
    EXPECT_FALSE(travel->showsCameraCell());
    EXPECT_EQ(travel->collectionView()->numberOfItemsInSection(0), 1);
    EXPECT_EQ(findByType<SGCameraCell>(), nullptr);
    picker->popViewController(false);
    settle();
    // No camera: the alert, nothing saved.
    SGCollectionController* roll = openRow(picker, 0);
    ASSERT_NE(roll, nullptr);
    ASSERT_TRUE(waitUntil([] { return findByType<SGCameraCell>() != nullptr; }));
    tap(findByType<SGCameraCell>());
    settle();
    ASSERT_NE(findByText(QStringLiteral("相机不可用")), nullptr);
    EXPECT_EQ(roll->cameraPicker(), nullptr);
    screenshot(QStringLiteral("media_sg_camera_none"));
    tap(findByText(QStringLiteral("确定")));
    settle();
    EXPECT_EQ(roll->assetModels().size(), 3);
    EXPECT_TRUE(delivered.taken.isEmpty());
    // A picker without the camera has no camera cell in the camera roll either.
    picker->setShowsCamera(false);
    EXPECT_FALSE(roll->showsCameraCell());
}

}  // namespace
