// The multi-photo picker: its album list, grid with a limit, browser, and what "完成" hands over.
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "media/SGAssetsGroupController.h"
#include "media/SGCollectionController.h"
#include "media/SGImagePickerController.h"
#include "media/SGPhotoBrowser.h"
#include "media/SGShowCell.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Label.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A picture of its own size and colour, so deliveries can be told apart by size.
void writeSGPhoto(const QString& folder, const QString& name, int number)
{
    // mkpath makes missing parent folders as well and succeeds when the folder is already there,
    // so a photo can be written into a new album or an existing one.
    QDir().mkpath(folder);
    // The width carries the photo's number: number 5 gives a picture 305 pixels wide. widths()
    // reads it back from a delivery. JPEG may shift the colours, but it keeps the size, so the
    // size is the dependable mark.
    QImage image(QSize(300 + number, 200), QImage::Format_RGB32);
    image.fill(QColor::fromHsv((number * 53) % 360, 170, 210));
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(80);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    painter.end();
    const QString path = QDir(folder).filePath(name);
    ASSERT_TRUE(QImageWriter(path).write(image));
    // The file is opened ReadWrite because setFileTime needs an open file, and WriteOnly alone
    // would empty the picture just written.
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    // A higher number means a later time: photo 1 is dated 999 seconds ago and photo 5 is dated
    // 995 seconds ago. Files written within the same moment thus still have a definite order by
    // time.
    file.setFileTime(QDateTime::currentDateTime().addSecs(-1000 + number), QFileDevice::FileModificationTime);
}

// Camera roll: photos 1 to 5 and a video; "Travel": photos 6 and 7; "My Photo Stream": photo 8.
void fillSGLibrary()
{
    // The library's own folder is the camera roll and each folder inside it is a further album, so
    // this makes three albums. openAlbum waits for exactly that number, so adding an album here
    // means changing the number there.
    const QString roll = PhotoLibrary::folder();
    for (int i = 1; i <= 5; ++i)
        writeSGPhoto(roll, QStringLiteral("P%1.jpg").arg(i), i);
    // The text inside is not a film. The tests need just a file with a video's name, to see that
    // the picker neither counts nor shows it.
    QFile movie(roll + QStringLiteral("/clip.mov"));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write("not a movie");
    movie.close();
    for (int i = 6; i <= 7; ++i)
        writeSGPhoto(roll + QStringLiteral("/Travel"), QStringLiteral("T%1.png").arg(i), i);
    writeSGPhoto(roll + QStringLiteral("/My Photo Stream"), QStringLiteral("S8.jpg"), 8);
}

// Each run of a callback adds one inner list. The outer size therefore counts how often the
// callback ran, and the inner size counts the pictures of that run, which is how a double delivery
// shows up.
struct Delivered {
    QList<QList<QImage>> images;
    QList<QList<QImage>> thumbnails;
};

// Presents a picker without animation and lets it settle. A limit of 0 leaves setMaxCount
// uncalled, so the picker keeps its own default. The callbacks hold the plain pointer `delivered`,
// so that object must live until the last delivery is over.
SGImagePickerController* presentPicker(ViewController* root, Delivered* delivered, qint64 limit = 0)
{
    auto* picker = new SGImagePickerController;
    if (limit)
        picker->setMaxCount(limit);
    // With a null pointer neither callback is set, which lets a test finish a picker that has
    // nobody to hand its photos to.
    if (delivered) {
        picker->setDidFinishSelectImages([delivered](const QList<QImage>& images) { delivered->images << images; });
        picker->setDidFinishSelectThumbnails([delivered](const QList<QImage>& thumbs) { delivered->thumbnails << thumbs; });
    }
    root->presentViewController(picker, false);
    settle();
    return picker;
}

// Opens an album by its row in the list: 0 is the camera roll and 2 is "Travel". The result is
// null when the screen on top is not a grid, so callers assert on it before using it.
SGCollectionController* openAlbum(SGImagePickerController* picker, int row)
{
    SGAssetsGroupController* list = picker->assetsGroupVC();
    // The albums arrive after the picker is shown, so a row can be opened only once they are
    // there. EXPECT is used because a gtest ASSERT cannot stand in a function that returns a
    // value.
    EXPECT_TRUE(waitUntil([&] { return list->groups().size() == 3; }));
    list->openGroupAtRow(row);
    settle();
    return qobject_cast<SGCollectionController*>(picker->topViewController());
}

// Turns a delivery into photo numbers plus 300, in the order delivered, so one comparison checks
// the choice and the order together.
QList<int> widths(const QList<QImage>& images)
{
    QList<int> result;
    for (const QImage& image : images)
        result << image.width();
    return result;
}

TEST(MultiImagePickerTest, AlbumListNamesAlbumsNeutrallyAndCountsPhotosOnly)
{
    fillSGLibrary();
    // The appearance object is shared, and the picker leaves its tint changed. The earlier colour
    // is kept here and put back by the last statement, because later bars take their tint from it.
    const QColor appTint = NavigationBar::appearance().tintColor;
    auto* root = new ViewController;
    showInWindow(root);
    SGImagePickerController* picker = presentPicker(root, nullptr);
    ASSERT_TRUE(waitUntil([&] { return picker->assetsGroupVC()->groups().size() == 3; }));
    settle();
    // The text " (" picks out the album rows from the title and the buttons. The rows are sorted
    // before the comparison, so this checks names and counts but not their order on screen.
    QStringList rows;
    for (auto* label : findAllByType<Label>())
        if (label->text().contains(QStringLiteral(" (")))
            rows << label->text();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"Travel (2)", "我的照片 (1)", "相机 (5)"}));
    EXPECT_NE(findByText(QStringLiteral("选择相册")), nullptr);
    EXPECT_EQ(picker->navigationBar()->tintColor(), QColor(Qt::white));
    // Every bar made afterwards is tinted white; on the app's white bar its items still read.
    EXPECT_EQ(NavigationBar::appearance().tintColor, QColor(Qt::white));
    // The condition never holds, so this call is used as a plain wait that runs to its time limit,
    // and its result is ignored.
    waitUntil([] { return false; }, 300);  // posters come in
    // The time and battery read light over the dark bar, and dark again once the picker went.
    const auto lightInkInStatusBar = [] {
        // The screenshot is in device pixels while the bar height is in points, hence the
        // multiplication by the scale. A single pixel with a lightness above 200 counts as light
        // ink, which tells something only because the bar behind it is dark.
        const QImage shot = Screen::main().screenshot();
        const int strip = int(Screen::kStatusBarHeight * Screen::kScale);
        for (int y = 0; y < strip; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (QColor(shot.pixel(x, y)).lightness() > 200)
                    return true;
        return false;
    };
    // The style tells what was asked of the screen and the pixels tell what was drawn. Both are
    // checked, since one could be right without the other.
    EXPECT_EQ(Screen::main().statusBarStyle(), Screen::StatusBarStyle::LightContent);
    EXPECT_TRUE(lightInkInStatusBar());
    screenshot(QStringLiteral("media_sg_album_list"));
    tap(findByText(QStringLiteral("取消")));
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(Screen::main().statusBarStyle(), Screen::StatusBarStyle::Default);
    // Closing the picker does not bring the old tint back. The block below depends on this, as it
    // makes a new bar while white is still the shared tint.
    EXPECT_EQ(NavigationBar::appearance().tintColor, QColor(Qt::white));
    {
        auto* later = new ViewController;
        later->setTitle(QStringLiteral("选择联系人"));
        later->navigationItem()->setRightBarButtonItem(
            new BarButtonItem(QStringLiteral("完成"), BarButtonItem::Style::Plain, {}, later->navigationItem()));
        auto* nav = new NavigationController(later);
        nav->navigationBar()->setBarTintColor(Qt::white);
        // The bar's own background was set to white just before, yet its tint still reads white.
        // Whether the item can be read must therefore be judged from the pixels, which standsOut
        // does below.
        EXPECT_EQ(nav->navigationBar()->tintColor(), QColor(Qt::white));
        showInWindow(nav);
        Geometry::setBackgroundColor(later->view(), Qt::white);
        settle();
        // The search is limited to this controller's view, so a button with the same text
        // elsewhere cannot be found by mistake.
        QWidget* done = findByText(QStringLiteral("完成"), nav->view());
        ASSERT_NE(done, nullptr);
        EXPECT_TRUE(standsOut(done)) << "a white item vanishes on the white bar";
        screenshot(QStringLiteral("media_sg_later_white_bar"));
    }
    NavigationBar::appearance().tintColor = appTint;
}

TEST(MultiImagePickerTest, TextsFollowTheAppLanguage)
{
    fillSGLibrary();
    // The language is stored before the picker is made, so its texts are built in English from the
    // start.
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    // The destructor runs on every way out of the test, including the early return of a failed
    // ASSERT, so the English setting does not reach the next test.
    struct Restore {
        ~Restore() { UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage")); }
    } restore;
    auto* root = new ViewController;
    showInWindow(root);
    SGImagePickerController* picker = presentPicker(root, nullptr, 1);
    ASSERT_TRUE(waitUntil([&] { return picker->assetsGroupVC()->groups().size() == 3; }));
    settle();
    // Camera roll and photo stream get names in the chosen language, while "Travel" keeps the name
    // of its folder.
    for (const char* text : {"Choose Album", "Cancel", "Camera Roll (5)", "My Photos (1)", "Travel (2)"})
        EXPECT_NE(findByText(QString::fromUtf8(text)), nullptr) << text;
    EXPECT_EQ(findByText(QStringLiteral("选择相册")), nullptr);

    SGCollectionController* grid = openAlbum(picker, 0);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(waitUntil([&] { return findAllByType<SGShowCell>().size() == 5; }));
    EXPECT_NE(findByText(QStringLiteral("Select Photos")), nullptr);
    EXPECT_NE(findByText(QStringLiteral("Done")), nullptr);
    // The cell is looked up anew on each call and not kept, so the button belongs to the cell that
    // the grid holds for that item now. The result is null when the grid has no cell there.
    auto button = [&](int item) {
        auto* cell = static_cast<SGShowCell*>(grid->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
        return cell ? cell->selectedButton() : nullptr;
    };
    ASSERT_NE(button(0), nullptr);
    ASSERT_NE(button(1), nullptr);
    tap(button(0));
    tap(button(1));  // over the limit of one: the tip in the UI's language
    EXPECT_NE(findByText(QStringLiteral("Limit reached")), nullptr);
    EXPECT_EQ(findByText(QStringLiteral("已超出最大数目")), nullptr);
}

TEST(MultiImagePickerTest, RefusedLibraryShowsTheAlert)
{
    fillSGLibrary();
    // The refusal is in place before the picker exists, so its first request for the albums
    // already meets it.
    Config::setOverride(QStringLiteral("photos/authorization"), QStringLiteral("denied"));
    auto* root = new ViewController;
    showInWindow(root);
    SGImagePickerController* picker = presentPicker(root, nullptr);
    ASSERT_TRUE(waitUntil([] { return findByText(QStringLiteral("访问相册失败")) != nullptr; }));
    EXPECT_NE(findByText(QStringLiteral("提示")), nullptr);
    // The library does hold photos, so an empty list here comes from the refusal and not from a
    // lack of albums.
    EXPECT_TRUE(picker->assetsGroupVC()->groups().isEmpty());
    screenshot(QStringLiteral("media_sg_refused"));
}

TEST(MultiImagePickerTest, LimitIsKeptAndFinishDeliversOnceInAlbumOrder)
{
    fillSGLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Delivered delivered;
    SGImagePickerController* picker = presentPicker(root, &delivered, 2);
    SGCollectionController* grid = openAlbum(picker, 0);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->assetModels().size(), 5);  // the video is left out
    EXPECT_NE(findByText(QStringLiteral("多选图片")), nullptr);
    // Waits until five cells exist and each has its picture. With no cells yet the loop has
    // nothing to reject, so the size check at the end is what keeps the wait going.
    ASSERT_TRUE(waitUntil([&] {
        const auto cells = findAllByType<SGShowCell>();
        for (auto* cell : cells)
            if (cell->thumbnailView()->image().isNull())
                return false;
        return cells.size() == 5;
    }));
    auto button = [&](int item) {
        auto* cell = static_cast<SGShowCell*>(grid->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
        return cell ? cell->selectedButton() : nullptr;
    };
    // Checked 4 then 2: the third is refused with the tip, the selection unchanged.
    tap(button(3));
    tap(button(1));
    // On the grid maxCount() is what may still be chosen, not the limit itself: 2 allowed less 2
    // chosen leaves 0.
    EXPECT_EQ(grid->maxCount(), 0);
    tap(button(0));
    // The button and the model each hold a checked state of their own, so a refusal must leave
    // both of them off.
    EXPECT_FALSE(button(0)->isSelected());
    EXPECT_FALSE(grid->assetModels().at(0)->isSelected);
    EXPECT_NE(findByName(QStringLiteral("sgTip")), nullptr);
    EXPECT_NE(findByText(QStringLiteral("已超出最大数目")), nullptr);
    screenshot(QStringLiteral("media_sg_grid_limit"));
    // Unchecking one lets another in.
    tap(button(3));
    // Unchecking photo 4 brings the remaining count from 0 to 1, and photo 5 takes it to 0 again.
    // Photos 2 and 5 stay chosen.
    tap(button(4));
    EXPECT_TRUE(button(4)->isSelected());
    EXPECT_EQ(grid->maxCount(), 0);

    tap(findByText(QStringLiteral("完成")));
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The thumbnails are there as soon as the picker has closed, without a further wait, unlike
    // the full pictures below.
    ASSERT_EQ(delivered.thumbnails.size(), 1);
    EXPECT_EQ(delivered.thumbnails.first().size(), 2);
    for (const QImage& thumb : delivered.thumbnails.first())
        EXPECT_FALSE(thumb.isNull());
    // The pictures come after the picker closed, all at once, in album order.
    ASSERT_TRUE(waitUntil([&] { return !delivered.images.isEmpty(); }));
    // A second delivery could come later than the first, so the event loop runs on for a while
    // before the deliveries are counted.
    pump(100);
    ASSERT_EQ(delivered.images.size(), 1);
    EXPECT_EQ(widths(delivered.images.first()), (QList<int>{302, 305}));
}

TEST(MultiImagePickerTest, FinishWithoutChoiceOrBlocks)
{
    fillSGLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    {
        Delivered delivered;
        SGImagePickerController* picker = presentPicker(root, &delivered);
        SGCollectionController* grid = openAlbum(picker, 0);
        ASSERT_NE(grid, nullptr);
        // Finishing with nothing chosen still closes the picker and runs the thumbnail callback
        // once, with an empty list. The picture callback does not run, and the pump below gives it
        // time to prove otherwise.
        grid->finishSelecting();
        settle();
        pump(200);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        ASSERT_EQ(delivered.thumbnails.size(), 1);
        EXPECT_TRUE(delivered.thumbnails.first().isEmpty());
        EXPECT_TRUE(delivered.images.isEmpty());
    }
    {
        SGImagePickerController* picker = presentPicker(root, nullptr);
        SGCollectionController* grid = openAlbum(picker, 0);
        ASSERT_NE(grid, nullptr);
        // No limit was passed to presentPicker, so the grid starts from the picker's default.
        EXPECT_EQ(grid->maxCount(), SGImagePickerController::kNoLimit);
        grid->toggleSelectionAtIndex(0);
        grid->finishSelecting();
        settle();
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

TEST(MultiImagePickerTest, AnUnreadablePhotoIsLeftOutAndTheBlockStillRunsOnce)
{
    fillSGLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Delivered delivered;
    SGImagePickerController* picker = presentPicker(root, &delivered);
    SGCollectionController* grid = openAlbum(picker, 0);
    ASSERT_NE(grid, nullptr);
    // Photos 5, 1 and 3 are chosen in that order, so the expected 301 and 303 also show that the
    // delivery follows the album and not the order of choosing.
    for (int item : {4, 0, 2})
        ASSERT_TRUE(grid->toggleSelectionAtIndex(item));
    // The last chosen photo becomes unreadable before the finish.
    QFile broken(PhotoLibrary::folder() + QStringLiteral("/P5.jpg"));
    // Truncating keeps the file in its place and destroys its contents. The model chosen above
    // still points to an existing path, and the failure comes only when the picture is decoded.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("garbage");
    broken.close();
    grid->finishSelecting();
    ASSERT_TRUE(waitUntil([&] { return !delivered.images.isEmpty(); }));
    pump(100);
    ASSERT_EQ(delivered.images.size(), 1);
    // The failed photo leaves no gap: an empty image in its place would show up as a width of 0.
    EXPECT_EQ(widths(delivered.images.first()), (QList<int>{301, 303}));
}

// A person taps "完成" again while the picker slides away: the photos go out once.
TEST(MultiImagePickerTest, ASecondFinishWhileThePickerClosesDeliversNothingMore)
{
    fillSGLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Delivered delivered;
    SGImagePickerController* picker = presentPicker(root, &delivered);
    SGCollectionController* grid = openAlbum(picker, 0);
    ASSERT_NE(grid, nullptr);
    for (int item : {1, 3})
        ASSERT_TRUE(grid->toggleSelectionAtIndex(item));
    {
        // The dismissal is under way while the clock stands still.
        ManualClock clock;
        // With animations on, the dismissal has a middle phase in which the button can be tapped
        // again. They are switched off again at the end of the block.
        Animation::setEnabled(true);
        QWidget* finish = findByText(QStringLiteral("完成"));
        ASSERT_NE(finish, nullptr);
        tap(finish);
        // These two checks make sure the second tap means something: the picker is already
        // closing, and the button is still there to be hit.
        ASSERT_TRUE(picker->isBeingDismissed());
        ASSERT_TRUE(finish->isVisible());
        tap(finish);
        // The clock does not move by itself here, so the slide has to be brought to its end by
        // hand.
        Animation::finishAll();
        Animation::setEnabled(false);
    }
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !delivered.images.isEmpty(); }));
    pump(200);
    EXPECT_EQ(delivered.thumbnails.size(), 1);
    ASSERT_EQ(delivered.images.size(), 1);
    EXPECT_EQ(widths(delivered.images.first()), (QList<int>{302, 304}));
}

TEST(MultiImagePickerTest, AnotherAlbumStartsWithNoSelectionAndTheWholeLimit)
{
    fillSGLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Delivered delivered;
    SGImagePickerController* picker = presentPicker(root, &delivered, 3);
    SGCollectionController* grid = openAlbum(picker, 0);
    ASSERT_NE(grid, nullptr);
    // Two of the three allowed photos are used up, so a count carried over to the next album would
    // show as 1 and not as 3.
    grid->toggleSelectionAtIndex(0);
    grid->toggleSelectionAtIndex(1);
    EXPECT_EQ(grid->maxCount(), 1);
    picker->popViewController(false);
    settle();
    SGCollectionController* travel = openAlbum(picker, 2);  // after "My Photo Stream"
    ASSERT_NE(travel, nullptr);
    EXPECT_EQ(travel->maxCount(), 3);
    EXPECT_EQ(travel->assetModels().size(), 2);
    for (const SGAssetModelPtr& model : travel->assetModels())
        EXPECT_FALSE(model->isSelected);
    // The album list and one grid make two. The first grid was popped, so opening another album
    // must not leave it in the stack.
    EXPECT_LE(picker->viewControllers().size(), 2);
}

TEST(MultiImagePickerTest, BrowserFollowsTheScrollAndUndoesZoom)
{
    fillSGLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    SGImagePickerController* picker = presentPicker(root, nullptr);
    SGCollectionController* grid = openAlbum(picker, 0);
    ASSERT_NE(grid, nullptr);
    grid->collectionView()->tapItem(IndexPath::forItem(0, 0));
    settle();
    auto* browser = findByType<SGPhotoBrowser>();
    ASSERT_NE(browser, nullptr);
    // The label counts from one while currentIndex() counts from zero, and the total is the number
    // of photos without the video.
    EXPECT_EQ(browser->indexLabel()->text(), QStringLiteral("1/5"));
    ASSERT_TRUE(waitUntil([&] {
        auto* image = static_cast<ImageView*>(findByName(QStringLiteral("sgBrowserImage")));
        return image && !image->image().isNull();
    }));
    screenshot(QStringLiteral("media_sg_browser"));

    const double w = Screen::bounds().width();
    // One page is as wide as the screen, so an offset of two widths shows the page with index 2,
    // labelled "3/5".
    browser->setContentOffset(QPointF(2 * w, 0));
    settle();
    EXPECT_EQ(browser->currentIndex(), 2);
    EXPECT_EQ(browser->indexLabel()->text(), QStringLiteral("3/5"));
    // A zoomed page loses its zoom when scrolled to again.
    auto* page = browser->cellForItemAtIndexPath(IndexPath::forItem(2, 0));
    ASSERT_NE(page, nullptr);
    // The search is limited to this page, because the images of other pages go by the same name.
    auto* image = static_cast<ImageView*>(findByName(QStringLiteral("sgBrowserImage"), page));
    ASSERT_NE(image, nullptr);
    pinch(image, 2.0);
    settle();
    EXPECT_FALSE(Geometry::transform(image).isIdentity());
    // The offset is ten points past the page's own, so the scroll position really changes, yet the
    // page with index 2 is still the nearest one.
    browser->setContentOffset(QPointF(2 * w + 10, 0));
    settle();
    EXPECT_TRUE(Geometry::transform(image).isIdentity());

    // A tap fades the browser and its label away; a second tap during the fade fades them on
    // from where they are, and they go once.
    {
        // The test moves this clock itself, so the fade can be held halfway while the second tap
        // is made.
        ManualClock clock;
        Animation::setEnabled(true);
        tap(browser);
        clock.advance(250);
        // The browser must still be there and fading at this point, or the second tap would not
        // fall into the fade.
        ASSERT_EQ(findByType<SGPhotoBrowser>(), browser);
        EXPECT_TRUE(Animation::isAnimating(browser));
        tap(browser);
        clock.advance(500);
        Animation::finishAll();
        Animation::setEnabled(false);
    }
    settle();
    pump(50);
    EXPECT_EQ(findByType<SGPhotoBrowser>(), nullptr);
    EXPECT_EQ(findByName(QStringLiteral("sgIndexLabel")), nullptr);
}

}  // namespace

namespace {

// The whole road by touch: an album row, the browser swiped and tapped away, two checks and "完成".
TEST(MultiImagePickerFlow, ByTouchFromAlbumToDelivery)
{
    fillSGLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Delivered delivered;
    SGImagePickerController* picker = presentPicker(root, &delivered, 5);
    // A tap needs the row on screen, so the wait is for its text and not just for the albums in
    // the controller.
    ASSERT_TRUE(waitUntil([] { return findByText(QStringLiteral("相机 (5)")) != nullptr; }));
    tap(findByText(QStringLiteral("相机 (5)")));
    settle();
    auto* grid = qobject_cast<SGCollectionController*>(picker->topViewController());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(waitUntil([&] { return findAllByType<SGShowCell>().size() == 5; }));

    // A photo opens the browser at it; a swipe to the left shows the next one.
    auto* second = grid->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(1, 0));
    ASSERT_NE(second, nullptr);
    // The point inside the cell matters because the cell also holds a check button, and a tap on
    // that would choose the photo and not open the browser.
    tap(second, QPointF(20, 50));
    settle();
    auto* browser = findByType<SGPhotoBrowser>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->indexLabel()->text(), QStringLiteral("2/5"));
    const double w = Screen::bounds().width();
    swipe(QPointF(w - 40, 300), QPointF(40, 300), 150, 10);
    settle();
    // The page may still be moving when the finger is lifted, so the label is waited for and not
    // read once.
    ASSERT_TRUE(waitUntil([&] { return browser->indexLabel()->text() == QStringLiteral("3/5"); }));
    screenshot(QStringLiteral("media_sg_browser_swiped"));
    tap(browser);
    settle();
    // The browser lies over the grid, so the check buttons are tapped only after it has gone.
    ASSERT_TRUE(waitUntil([] { return findByType<SGPhotoBrowser>() == nullptr; }));

    // Checked 5 then 3; delivered in album order.
    for (int item : {4, 2}) {
        auto* cell = static_cast<SGShowCell*>(grid->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
        ASSERT_NE(cell, nullptr);
        tap(cell->selectedButton());
    }
    settle();
    screenshot(QStringLiteral("media_sg_grid_two_checked"));
    tap(findByText(QStringLiteral("完成")));
    settle();
    ASSERT_TRUE(waitUntil([&] { return delivered.images.size() == 1; }));
    EXPECT_EQ(widths(delivered.images.first()), (QList<int>{303, 305}));
    ASSERT_EQ(delivered.thumbnails.size(), 1);
    EXPECT_EQ(delivered.thumbnails.first().size(), 2);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
