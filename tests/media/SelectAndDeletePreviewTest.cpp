// The tap-to-replace image view and the preview pager that deletes photos.
#include "TestSupport.h"
#include "UiDriver.h"

#include "media/RYAddPhotoCell.h"
#include "media/TOPreviewSelectPhotosViewController.h"
#include "media/TOSelectImageView.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Writes a plain picture into the photo library folder and returns its path. The number makes each
// picture distinct: it widens the image, so 2 gives 322 × 240, and makes the file one second newer
// per step, so a higher number means a later photo.
QString writeLibraryPicture(const QString& name, const QColor& colour, int number)
{
    const QString folder = PhotoLibrary::folder();
    QDir().mkpath(folder);
    QImage image(QSize(320 + number, 240), QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(QImageWriter(path).write(image));
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    // Set after the picture is written, since writing would renew the time. QFile can only change
    // the time of an open file.
    file.setFileTime(QDateTime::currentDateTime().addSecs(-1000 + number), QFileDevice::FileModificationTime);
    return path;
}

struct SelectScreen {
    ViewController* root = nullptr;
    TOSelectImageView* view = nullptr;
};

// Shows a tappable image view with a grey placeholder in a fresh window. The placeholder goes in
// through setImage, yet the view must still report isDefault afterwards; the tests use that to
// tell it from a picked photo.
SelectScreen showSelectView()
{
    SelectScreen screen;
    screen.root = new ViewController;
    showInWindow(screen.root);
    Geometry::setBackgroundColor(screen.root->view(), Qt::white);
    screen.view = new TOSelectImageView(screen.root->view());
    QImage placeholder(100, 100, QImage::Format_RGB32);
    placeholder.fill(QColor(200, 200, 200));
    screen.view->setImage(placeholder);
    screen.view->setUserInteractionEnabled(true);
    Geometry::setFrame(screen.view, QRectF(127, 150, 120, 120));
    screen.view->show();
    settle();
    return screen;
}

TEST(SelectImageViewTest, SheetChoicesAndTheUnavailableCamera)
{
    // The camera source is static and so shared between tests. An empty one makes the camera
    // choice end in the alert.
    ImagePickerController::setCameraSource({});
    SelectScreen screen = showSelectView();
    // QImage compares by content, so this copy later shows whether the picture was touched.
    const QImage before = screen.view->image();
    EXPECT_TRUE(screen.view->isDefault());
    EXPECT_DOUBLE_EQ(Geometry::cornerRadius(screen.view), 10);

    // Cancel: nothing changes.
    tap(screen.view);
    settle();
    // An assertion rather than an expectation, because the steps below need the sheet to be open.
    ASSERT_NE(findByText(QStringLiteral("从相册中选择")), nullptr);
    EXPECT_NE(findByText(QStringLiteral("温馨提示")), nullptr);
    screenshot(QStringLiteral("media_select_image_sheet"));
    tap(findByText(QStringLiteral("取消")));
    settle();
    EXPECT_EQ(findByText(QStringLiteral("从相册中选择")), nullptr);
    EXPECT_TRUE(screen.view->isDefault());
    EXPECT_EQ(screen.view->image(), before);

    // No camera: the alert, and no picker.
    tap(screen.view);
    settle();
    tap(findByText(QStringLiteral("拍照")));
    settle();
    ASSERT_NE(findByText(QStringLiteral("相机不可用")), nullptr);
    screenshot(QStringLiteral("media_select_image_no_camera"));
    // The cast gives null both when nothing is presented and when something other than a picker
    // is, so this rules out the picker alone.
    EXPECT_EQ(qobject_cast<ImagePickerController*>(screen.root->presentedViewController()), nullptr);
    tap(findByText(QStringLiteral("确定")));
    settle();
    EXPECT_TRUE(screen.view->isDefault());
}

TEST(SelectImageViewTest, PickingAndCroppingReplacesTheImageAndCancellingKeepsIt)
{
    // The picture is 321 × 240, so not square; a square result below can only come from the crop.
    writeLibraryPicture(QStringLiteral("red.png"), QColor(220, 40, 40), 1);
    SelectScreen screen = showSelectView();
    tap(screen.view);
    settle();
    tap(findByText(QStringLiteral("从相册中选择")));
    settle();
    auto* picker = qobject_cast<ImagePickerController*>(screen.root->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->allowsEditing());
    ASSERT_NE(findByName(QStringLiteral("pickerPhoto")), nullptr);
    tap(findByName(QStringLiteral("pickerPhoto")));
    settle();
    // The crop page is pushed on the picker's own stack, so it is looked up there and not on the
    // root controller.
    auto* cropper = qobject_cast<ImageCropViewController*>(picker->topViewController());
    ASSERT_NE(cropper, nullptr);
    screenshot(QStringLiteral("media_select_image_crop"));
    // Confirming also has to close the picker, which the next check on the root controller covers.
    cropper->confirm();
    settle();
    EXPECT_EQ(screen.root->presentedViewController(), nullptr);
    EXPECT_FALSE(screen.view->isDefault());
    const QImage picked = screen.view->image();
    // The square crop of a red picture.
    EXPECT_NEAR(picked.width(), picked.height(), 1);  // pixel rounding
    // One flat colour stored as PNG loses nothing, so the centre pixel can be compared exactly
    // wherever the crop fell.
    EXPECT_EQ(QColor(picked.pixel(picked.width() / 2, picked.height() / 2)), QColor(220, 40, 40));
    screenshot(QStringLiteral("media_select_image_picked"));

    // Cancelling a later pick keeps the picked image.
    tap(screen.view);
    settle();
    tap(findByText(QStringLiteral("从相册中选择")));
    settle();
    // Looked up again from the root controller, since the earlier pick dismissed the picker.
    picker = qobject_cast<ImagePickerController*>(screen.root->presentedViewController());
    ASSERT_NE(picker, nullptr);
    picker->cancel();
    settle();
    EXPECT_EQ(screen.root->presentedViewController(), nullptr);
    EXPECT_FALSE(screen.view->isDefault());
    EXPECT_EQ(screen.view->image(), picked);
}

// The picker is made once and kept: each choice sets its source (the last one stays set), for
// still pictures only.
TEST(SelectImageViewTest, OnePickerServesTheCameraAndTheLibraryInTurn)
{
    writeLibraryPicture(QStringLiteral("blue.png"), QColor(40, 40, 220), 2);
    // With a source set, the camera choice opens the picker instead of the alert. The picker is
    // cancelled on every round, so this green picture is never chosen.
    ImagePickerController::setCameraSource([] {
        QImage shot(200, 200, QImage::Format_RGB32);
        shot.fill(QColor(40, 160, 40));
        return shot;
    });
    SelectScreen screen = showSelectView();
    // Opens the sheet, taps one choice and returns the picker now presented, or null if there is
    // none.
    const auto choose = [&](const QString& choice) {
        tap(screen.view);
        settle();
        tap(findByText(choice));
        settle();
        return qobject_cast<ImagePickerController*>(screen.root->presentedViewController());
    };
    // Going camera, library, camera makes the source change in both directions, so a picker that
    // kept its first source would fail on the second round and one stuck on the library on the
    // third.
    const struct {
        const char* choice;
        ImagePickerController::SourceType source;
        const char* startPage;
    } picks[] = {
        {"拍照", ImagePickerController::SourceType::Camera, "pickerCamera"},
        {"从相册中选择", ImagePickerController::SourceType::PhotoLibrary, "pickerGrid"},
        {"拍照", ImagePickerController::SourceType::Camera, "pickerCamera"},
    };
    // A QPointer turns null when its object is deleted. That lets the check after each cancel tell
    // a kept picker from a destroyed one, where a raw pointer would dangle.
    QPointer<ImagePickerController> first;
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.choice);
        ImagePickerController* picker = choose(QString::fromUtf8(pick.choice));
        ASSERT_NE(picker, nullptr);
        if (!first)
            first = picker;
        EXPECT_EQ(picker, first.data());
        EXPECT_EQ(picker->sourceType(), pick.source);
        EXPECT_EQ(picker->mediaTypes(), QStringList{QStringLiteral("public.image")});
        EXPECT_TRUE(picker->allowsEditing());
        EXPECT_TRUE(findByName(QString::fromUtf8(pick.startPage)));
        picker->cancel();
        settle();
        EXPECT_EQ(screen.root->presentedViewController(), nullptr);
        ASSERT_TRUE(first) << "the picker is kept between picks";
        EXPECT_EQ(first->sourceType(), pick.source);
    }
    // Clears the shared camera source so that it doesn't carry over into later tests.
    ImagePickerController::setCameraSource({});
}

// Reparenting must not add another recognizer each time. The view goes to the other widget, back
// to the root view and to the other widget again, and must still own exactly one.
TEST(SelectImageViewTest, MovingBetweenSuperviewsKeepsOneTapRecognizer)
{
    SelectScreen screen = showSelectView();
    auto* other = new QWidget(screen.root->view());
    for (int i = 0; i < 3; ++i) {
        screen.view->setParent(i % 2 ? screen.root->view() : other);
        // QWidget::setParent hides the widget, so it has to be shown again after each move.
        screen.view->show();
    }
    EXPECT_EQ(screen.view->findChildren<TapGesture*>().size(), 1);
}

// One run of the pager: how many photos it opens with, where it starts, and what remains after one
// deletion. The start index counts from 0 while the titles count from 1, so start 2 of 3 pages
// reads "3 / 3".
struct PagerCase {
    int pages;
    int start;
    QString titleBefore;
    QString titleAfter;
    bool deleteEnabled;
    int left;
};

TEST(PreviewSelectPhotosTest, DeletingPagesRenewsTheTitleAndHandsTheRestBack)
{
    const QList<QColor> colours{QColor(200, 60, 60), QColor(60, 160, 60), QColor(60, 90, 200)};
    QList<PhotoAsset> all;
    for (int i = 0; i < 3; ++i)
        all << PhotoAsset(writeLibraryPicture(QStringLiteral("D%1.png").arg(i), colours.at(i), i));
    // Deleting the last page must step back to the new last one, "2 / 2". Deleting the first
    // leaves the index alone, so the next photo moves up and the title reads "1 / 2". Deleting the
    // only photo leaves a message as title and a disabled delete button.
    const QList<PagerCase> cases{
        {3, 2, QStringLiteral("3 / 3"), QStringLiteral("2 / 2"), true, 2},      // the last page
        {3, 0, QStringLiteral("1 / 3"), QStringLiteral("1 / 2"), true, 2},      // the first page
        {1, 0, QStringLiteral("1 / 1"), QStringLiteral("暂无照片"), false, 0},  // the only photo
    };
    for (const PagerCase& c : cases) {
        SCOPED_TRACE(c.titleBefore.toStdString());
        auto* navigation = new NavigationController(new ViewController);
        showInWindow(navigation);
        auto* pager = new TOPreviewSelectPhotosViewController;
        // Photos, start index and block are all set before the push, so the pager has them when
        // its page first appears.
        pager->setPhotosArray(all.mid(0, c.pages));
        pager->setPhotoIndex(c.start);
        // Collects every call of the block, so its size shows how often the pager handed photos
        // back, not just what it handed last.
        QList<QList<PhotoAsset>> handed;
        pager->setPreviewPhotoBlock([&handed](const QList<PhotoAsset>& photos) { handed << photos; });
        navigation->pushViewController(pager, false);
        settle();
        EXPECT_EQ(pager->title(), c.titleBefore);
        EXPECT_EQ(pager->currentIndex(), c.start);
        // The page's picture may arrive after the screen has settled, so poll until it's there.
        ASSERT_TRUE(waitUntil([&] {
            auto* page = static_cast<ImageView*>(findByName(QStringLiteral("previewImage")));
            return page && !page->image().isNull();
        }));
        if (c.start == 2)
            screenshot(QStringLiteral("media_preview_delete_pager"));
        // Cancel keeps the photo; the destructive choice removes it.
        tap(findByText(QStringLiteral("删除")));
        settle();
        ASSERT_NE(findByText(QStringLiteral("您确定要删除这张照片吗？")), nullptr);
        if (c.start == 2)
            screenshot(QStringLiteral("media_preview_delete_sheet"));
        tap(findByText(QStringLiteral("取消")));
        settle();
        EXPECT_EQ(pager->imagesArray().size(), c.pages);
        // Asks again through the pager itself; the first time went through the button on screen.
        pager->deletePhoto();
        settle();
        // The sheet's button is front-most.
        QWidget* destructive = findAllByText(QStringLiteral("删除")).value(0);
        // The bar button carries the same text as the sheet's, hence the search for all matches;
        // value(0) gives null instead of failing on an empty list.
        ASSERT_NE(destructive, nullptr);
        tap(destructive);
        settle();
        EXPECT_EQ(pager->title(), c.titleAfter);
        EXPECT_EQ(pager->imagesArray().size(), c.left);
        EXPECT_EQ(pager->deleteItem()->isEnabled(), c.deleteEnabled);
        if (c.left == 0)
            screenshot(QStringLiteral("media_preview_delete_empty"));
        // A tap on a page hides the bars.
        if (c.left > 0) {
            // Called directly in place of a tap. The navigation bar and the status bar must hide
            // together, and the second call brings them back before leaving.
            pager->toggleBars();
            EXPECT_TRUE(navigation->isNavigationBarHidden());
            EXPECT_TRUE(Screen::main().isStatusBarHidden());
            pager->toggleBars();
        }
        pager->goBack();
        settle();
        // Exactly one call over the whole run: neither the cancelled nor the confirmed deletion
        // may report by itself, only going back does. It must hold before first() is used, and an
        // emptied pager still hands over its empty list.
        ASSERT_EQ(handed.size(), 1);
        EXPECT_EQ(handed.first().size(), c.left);
        // The status bar belongs to the whole screen, so it must not stay hidden once the pager is
        // gone.
        EXPECT_FALSE(Screen::main().isStatusBarHidden());
    }
}

}  // namespace

// A page shows its photo at full resolution; only a photo the image reader cannot decode whole
// (past its allocation limit) is read at twice the screen's height instead.
TEST(PreviewSelectPhotosTest, PagesShowTheFullResolutionPicture)
{
    const QString folder = PhotoLibrary::folder();
    QDir().mkpath(folder);
    QImage big(QSize(3000, 2000), QImage::Format_RGB32);
    big.fill(QColor(90, 120, 200));
    const QString path = QDir(folder).filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(QImageWriter(path).write(big));

    auto* navigation = new NavigationController(new ViewController);
    showInWindow(navigation);
    auto* pager = new TOPreviewSelectPhotosViewController;
    pager->setPhotosArray({PhotoAsset(path)});
    pager->setPhotoIndex(0);
    navigation->pushViewController(pager, false);
    settle();
    ImageView* page = nullptr;
    // A null image has width 0, so this waits past an empty page and past any picture of 1000
    // pixels or less before the exact size is checked.
    ASSERT_TRUE(waitUntil([&] {
        page = static_cast<ImageView*>(findByName(QStringLiteral("previewImage")));
        return page && page->image().width() > 1000;
    }));
    EXPECT_EQ(page->image().size(), QSize(3000, 2000));

    // 0 stands for no size limit: under the normal allocation limit the photo is read whole.
    EXPECT_EQ(RYAddPhotoCell::pageMaxSide(path), 0);
    // The limit is a static setting of QImageReader that affects every later decode in the
    // process, so it's saved here and put back at the end. The check in between is an EXPECT,
    // which doesn't leave the test early, so a mismatch there still reaches the restore.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(16);  // MB: less than the 24 MB of 3000 × 2000 pixels
    EXPECT_EQ(RYAddPhotoCell::pageMaxSide(path), int(Screen::bounds().height() * 2));
    QImageReader::setAllocationLimit(limit);
}
