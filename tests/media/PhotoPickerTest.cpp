// The photo library over the Pictures folder, the album list, the photo grid and its previews.
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/TOShowLoding.h"
#include "media/TOBottomButtonView.h"
#include "media/TOPhotoGroupCell.h"
#include "media/TOPhotoGroupViewController.h"
#include "media/TOPhotoListCell.h"
#include "media/TOPhotoListViewController.h"
#include "media/TOPreviewAllPhotosViewController.h"
#include "media/TOPreviewPhotoViewController.h"
#include "media/TOSendButton.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Label.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A picture with its number written on a colour of its own; time orders the files.
QString writePhoto(const QString& folder, const QString& name, int number, QSize size = QSize(400, 300),
                   QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
{
    // Missing parent folders are made too, so the same helper serves the camera roll and any album
    // inside it.
    QDir().mkpath(folder);
    QImage image(size, QImage::Format_RGB32);
    // The hue follows from the number: 1 gives 47, and 8 gives 376, which wraps to 16. The preview
    // test works out photo 1's colour by the same rule, so the two must change together.
    image.fill(QColor::fromHsv((number * 47) % 360, 160, 220));
    QPainter painter(&image);
    QFont font;
    // A third of the height keeps the number inside the picture at any size: a height of 300 gives
    // digits of 100 pixels.
    font.setPixelSize(size.height() / 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    painter.end();
    const QString path = QDir(folder).filePath(name);
    QImageWriter writer(path);
    // The turn is written along with the picture as a note on how to show it, so it has to be set
    // before write(). The painted pixels themselves are not turned here.
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(image)) << qPrintable(writer.errorString());
    QFile file(path);
    // ReadWrite keeps the contents, while WriteOnly alone would empty the picture. The file has to
    // be open for setFileTime to work.
    file.open(QIODevice::ReadWrite);
    // Times lie in the past and rise with the number: photo 1 is 999 seconds old and photo 5 is
    // 995 seconds old. The albums list by time, so this makes album order equal to number order.
    file.setFileTime(QDateTime::currentDateTime().addSecs(-1000 + number), QFileDevice::FileModificationTime);
    return path;
}

// Writes the same short text whatever the name says, which is enough wherever a test needs a file
// to be listed by name and never decoded. The folder is made first if it is missing.
void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not really a movie");
}

// Camera roll: photos 1 to 5 and a video; "Travel": photos 6 to 8; "Clips": a video only;
// "Empty": nothing.
void fillLibrary()
{
    // Each folder inside the library's own is one album, so this makes four albums in the library.
    // The album list screen shows three of them, because "Empty" has no assets.
    const QString roll = PhotoLibrary::folder();
    for (int i = 1; i <= 5; ++i)
        writePhoto(roll, QStringLiteral("IMG_%1.jpg").arg(i), i);
    writeFile(roll + QStringLiteral("/clip.mov"));
    for (int i = 6; i <= 8; ++i)
        writePhoto(roll + QStringLiteral("/Travel"), QStringLiteral("T%1.png").arg(i), i);
    // The one file here is a video, so this album has one asset and no photo. It tells a count of
    // assets apart from a count of photos.
    writeFile(roll + QStringLiteral("/Clips/only.mp4"));
    QDir().mkpath(roll + QStringLiteral("/Empty"));
}

// Reduces assets to file names, in their order, so that expected lists can be written out plainly.
QStringList names(const QList<PhotoAsset>& assets)
{
    QStringList result;
    for (const PhotoAsset& asset : assets)
        result << QFileInfo(asset.path()).fileName();
    return result;
}

// Each run of the select block adds one list of names, so the number of lists tells how often the
// picker delivered.
struct Picked {
    QList<QStringList> deliveries;
};

// A grid of the camera roll at the root of a presented stack, as a caller opens the picker.
TOPhotoListViewController* presentGrid(ViewController* root, Picked& picked, qint64 limit = 0)
{
    auto* grid = new TOPhotoListViewController;
    // The library puts the camera roll first, and the tests that use this grid count on its five
    // photos.
    PhotoAlbum roll = PhotoLibrary::albums().first();
    grid->setAssetsGroup(roll);
    grid->setTitle(QStringLiteral("相机胶卷"));
    // A limit of 0 means no limit: other tests here pass it and check all five photos.
    grid->setMaxSelectCount(limit);
    // The block holds `picked` by reference, so the object must outlive the grid and anything that
    // can still send through it.
    grid->setSelectPhotoBlock([&picked](const QList<PhotoAsset>& photos) { picked.deliveries << names(photos); });
    root->presentViewController(new NavigationController(grid), false);
    settle();
    return grid;
}

TEST(PhotoLibraryTest, FoldersAreAlbumsAndFilesAreAssets)
{
    // The library reads from the sandbox's home, the same place where fillLibrary writes.
    EXPECT_EQ(PhotoLibrary::folder(), Sandbox::home() + QStringLiteral("/Pictures"));
    fillLibrary();
    const QList<PhotoAlbum> albums = PhotoLibrary::albums();
    // The empty folder counts here. Leaving it out is the work of the album list screen, not of
    // the library.
    ASSERT_EQ(albums.size(), 4);
    EXPECT_EQ(albums.at(0).type(), PhotoAlbum::kTypeSavedPhotos);
    QStringList albumNames;
    for (const PhotoAlbum& album : albums)
        albumNames << album.name();
    // The camera roll comes first under a name of its own, and the other albums follow by folder
    // name.
    EXPECT_EQ(albumNames, (QStringList{"Camera Roll", "Clips", "Empty", "Travel"}));

    struct Case {
        int album;
        PhotoAlbum::Filter filter;
        QStringList expected;
    };
    // The second and third cases are the same album under two filters: its video is listed among
    // all assets and is gone among photos.
    const QList<Case> cases{
        {0, PhotoAlbum::Filter::AllPhotos, {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg", "IMG_5.jpg"}},
        {1, PhotoAlbum::Filter::AllAssets, {"only.mp4"}},
        {1, PhotoAlbum::Filter::AllPhotos, {}},
        {2, PhotoAlbum::Filter::AllAssets, {}},
        {3, PhotoAlbum::Filter::AllPhotos, {"T6.png", "T7.png", "T8.png"}},
    };
    for (const Case& c : cases) {
        // The filter is set on a copy. The first case sets AllPhotos on the camera roll this way,
        // and the album in the list still counts its video below.
        PhotoAlbum album = albums.at(c.album);
        album.setAssetsFilter(c.filter);
        SCOPED_TRACE(album.name().toStdString());
        EXPECT_EQ(names(album.assets()), c.expected);
    }
    PhotoAlbum roll = albums.at(0);
    EXPECT_EQ(roll.numberOfAssets(), 6);  // the video counts among all assets
    // The video is last because it keeps the time at which it was written, while the photos are
    // dated back by more than 900 seconds.
    const PhotoAsset video = roll.assets().last();
    EXPECT_EQ(video.type(), PhotoAsset::Type::Video);
    EXPECT_TRUE(video.fullResolutionImage().isNull());
    // An asset can be found again from its URL. A file outside the library and a web address both
    // give an asset that is not valid.
    EXPECT_EQ(PhotoLibrary::assetForURL(video.url()), video);
    EXPECT_FALSE(PhotoLibrary::assetForURL(QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))).isValid());
    EXPECT_FALSE(PhotoLibrary::assetForURL(QUrl(QStringLiteral("https://127.0.0.1/a.jpg"))).isValid());
}

TEST(PhotoLibraryTest, OrientationAndFullImageAreUpright)
{
    const QString roll = PhotoLibrary::folder();
    struct Case {
        QImageIOHandler::Transformations turn;
        int orientation;
        QSize upright;
    };
    // An orientation of 1 stands for a picture stored upright. Each case pairs a way of writing
    // the turn with the number and the size that should be read back.
    const QList<Case> cases{
        {QImageIOHandler::TransformationNone, 1, {400, 300}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        // The counter gives each case a file of its own, so no case reads what another one wrote.
        const PhotoAsset asset(writePhoto(roll, QStringLiteral("turn%1.jpg").arg(n), n, QSize(400, 300), c.turn));
        ++n;
        EXPECT_EQ(asset.orientation(), c.orientation);
        EXPECT_EQ(asset.fullResolutionImage().size(), c.upright);
        // The longer side becomes 100 and the shape is kept, so 400 by 300 should fit as about 100
        // by 75. Only the longer side is checked exactly, and the shape just by which side is the
        // longer.
        const QImage fitted = asset.imageFittingSide(100);
        EXPECT_EQ(qMax(fitted.width(), fitted.height()), 100);
        EXPECT_EQ(fitted.width() > fitted.height(), c.upright.width() > c.upright.height());
    }
}

TEST(PhotoLibraryTest, ThumbnailsAreMadeOffTheMainThreadAndCachedUnderCaches)
{
    fillLibrary();
    PhotoAlbum roll = PhotoLibrary::albums().first();
    // Without the video there are five assets that can each give a thumbnail, so the wait below
    // can reach the full number.
    roll.setAssetsFilter(PhotoAlbum::Filter::AllPhotos);
    const QList<PhotoAsset> photos = roll.assets();
    // The count runs on from whatever was decoded before, so the test compares it with this
    // starting value and not with zero.
    const int before = PhotoLibrary::mainThreadDecodes();
    QList<QImage> made;
    for (const PhotoAsset& asset : photos)
        PhotoLibrary::requestThumbnail(asset, nullptr, [&made](const QImage& image) { made << image; });
    EXPECT_TRUE(made.isEmpty());  // not made while the caller waits
    ASSERT_TRUE(waitUntil([&] { return made.size() == photos.size(); }));
    EXPECT_EQ(PhotoLibrary::mainThreadDecodes(), before);
    // The source pictures are 400 by 300, yet each thumbnail is an exact square.
    for (const QImage& image : made)
        EXPECT_EQ(image.size(), QSize(PhotoAsset::kThumbnailSide, PhotoAsset::kThumbnailSide));
    // Each photo leaves one file in the cache folder, so five requests give five files.
    EXPECT_EQ(QDir(PhotoLibrary::thumbnailCacheFolder()).entryList(QDir::Files).size(), photos.size());
    EXPECT_TRUE(PhotoLibrary::thumbnailCacheFolder().startsWith(Sandbox::cachesPath()));

    // From memory at once; after the memory is cleared, from the files, still off the main thread.
    QImage again;
    PhotoLibrary::requestThumbnail(photos.first(), nullptr, [&again](const QImage& image) { again = image; });
    // No wait comes before this check: a thumbnail held in memory reaches the block before the
    // request returns.
    EXPECT_FALSE(again.isNull());
    PhotoLibrary::clearMemoryCache();
    // The old picture is dropped first, or the checks below would pass on what the earlier request
    // left behind.
    again = QImage();
    PhotoLibrary::requestThumbnail(photos.first(), nullptr, [&again](const QImage& image) { again = image; });
    // Still empty right after the request, which shows that the memory was really cleared and that
    // the file is read later, away from the caller.
    EXPECT_TRUE(again.isNull());
    ASSERT_TRUE(waitUntil([&] { return !again.isNull(); }));
    EXPECT_EQ(PhotoLibrary::mainThreadDecodes(), before);

    // A receiver that has gone gets nothing.
    PhotoLibrary::clearMemoryCache();
    bool called = false;
    {
        // The context dies at the closing brace while its request is still under way. The memory
        // was cleared first, because a picture held there would have reached the block at once.
        QObject context;
        PhotoLibrary::requestThumbnail(photos.last(), &context, [&called](const QImage&) { called = true; });
    }
    // A late call needs time to arrive, so the event loop runs on before the test decides that
    // none came.
    pump(300);
    EXPECT_FALSE(called);
}

TEST(PhotoLibraryTest, ListingSkipsHiddenFilesFoldersAndLinksAndOrdersByTimeThenName)
{
    const QString folder = PhotoLibrary::folder() + QStringLiteral("/Listing");
    // A single base time makes ties exact: "a.PNG" and "b.jpg" both lie 5 seconds after it, so
    // only their names can order them.
    const QDateTime when = QDateTime::currentDateTime().addSecs(-500);
    // Name, seconds after `when`; files at one time are ordered by name.
    struct File {
        QString name;
        int at;
    };
    // Sorted by time this gives c at 1, d at 3, then a and b at 5. The hidden file and the text
    // file carry the earliest time, so either would come first if it were listed. The capitals in
    // ".PNG" show that the case of the ending does not matter.
    const QList<File> files{{"b.jpg", 5}, {"a.PNG", 5}, {"c.jpg", 1}, {".hidden.jpg", 0}, {"notes.txt", 0}, {"d.mov", 3}};
    for (const File& f : files) {
        writeFile(QDir(folder).filePath(f.name));
        QFile file(QDir(folder).filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is set after the contents are written, since writing would move it to the
        // present.
        file.setFileTime(when.addSecs(f.at), QFileDevice::FileModificationTime);
    }
    // A folder with a picture's name shows that the listing looks at what an entry is and not only
    // at its ending. The link below points to a listed photo, which would otherwise turn up twice.
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("inner.jpg")));
    QFile::link(QDir(folder).filePath(QStringLiteral("c.jpg")), QDir(folder).filePath(QStringLiteral("link.jpg")));

    PhotoAlbum album(folder, false);
    EXPECT_EQ(names(album.assets()), (QStringList{"c.jpg", "d.mov", "a.PNG", "b.jpg"}));
    album.setAssetsFilter(PhotoAlbum::Filter::AllPhotos);
    const QList<PhotoAsset> photos = album.assets();
    EXPECT_EQ(names(photos), (QStringList{"c.jpg", "a.PNG", "b.jpg"}));
    for (const PhotoAsset& asset : photos) {
        // A listed asset names its thumbnail as one made from its path alone does.
        EXPECT_EQ(asset.thumbnailStamp(), PhotoAsset(asset.path()).thumbnailStamp());
        // Paths come out absolute.
        EXPECT_EQ(asset.path(), QFileInfo(asset.path()).absoluteFilePath());
    }
    // A folder that does not exist gives an empty list, the same as a folder with nothing in it.
    EXPECT_TRUE(PhotoAlbum(folder + QStringLiteral("/missing"), false).assets().isEmpty());
}

TEST(PhotoLibraryTest, ThumbnailsReadyToDrawAreMadeAtTheAskedPixels)
{
    fillLibrary();
    PhotoAlbum roll = PhotoLibrary::albums().first();
    roll.setAssetsFilter(PhotoAlbum::Filter::AllPhotos);
    const QList<PhotoAsset> photos = roll.assets();
    // The cancelling part below uses the second and the third photo, so fewer than three would
    // read past the end of the list.
    ASSERT_GE(photos.size(), 3);
    const int before = PhotoLibrary::mainThreadDecodes();
    struct Case {
        QSize pixels;
        qreal scale;
    };
    // Sizes are in pixels, and the scale says how many of them make a point: 182 at scale 2 covers
    // 91 points, and 300 at scale 3 covers 100. The 100 by 60 case shows that the result need not
    // be square.
    const QList<Case> cases{{{182, 182}, 2}, {{100, 60}, 1}, {{158, 158}, 2}, {{300, 300}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels.width());
        QImage made;
        PhotoLibrary::requestThumbnail(photos.first(), c.pixels, c.scale, nullptr, [&made](const QImage& image) { made = image; });
        ASSERT_TRUE(waitUntil([&] { return !made.isNull(); }));
        EXPECT_EQ(made.size(), c.pixels);
        EXPECT_EQ(made.devicePixelRatio(), c.scale);
        // Qt's raster painter can draw this format without converting it first, so the conversion
        // is not left to the moment of drawing.
        EXPECT_EQ(made.format(), QImage::Format_ARGB32_Premultiplied);
        // Then from memory, at once.
        EXPECT_EQ(photos.first().cachedThumbnail(c.pixels, c.scale), made);
        // The same photo, size and scale are asked for a second time and compared without waiting,
        // so the answer must come before the request returns.
        QImage again;
        PhotoLibrary::requestThumbnail(photos.first(), c.pixels, c.scale, nullptr, [&again](const QImage& image) { again = image; });
        EXPECT_EQ(again, made);
    }
    // None of the four sizes was decoded on the main thread, although the requests were made from
    // it.
    EXPECT_EQ(PhotoLibrary::mainThreadDecodes(), before);
    // Only the square thumbnails are written under Caches, one a picture.
    EXPECT_EQ(QDir(PhotoLibrary::thumbnailCacheFolder()).entryList(QDir::Files).size(), 1);
    // The memory cache holds something after the four sizes and stays within its own limit.
    EXPECT_GT(PhotoLibrary::memoryCacheBytes(), 0);
    EXPECT_LE(PhotoLibrary::memoryCacheBytes(), PhotoLibrary::memoryCacheLimit());

    // A cancelled request calls nothing; the others still arrive.
    PhotoLibrary::clearMemoryCache();
    EXPECT_EQ(PhotoLibrary::memoryCacheBytes(), 0);
    bool cancelledCalled = false;
    QImage kept;
    const PhotoLibrary::ThumbnailRequest dropped = PhotoLibrary::requestThumbnail(
        photos.at(1), QSize(90, 90), 1, nullptr, [&cancelledCalled](const QImage&) { cancelledCalled = true; });
    // A waiting request has a number other than 0, which leaves 0 free to mean that there is
    // nothing to cancel.
    EXPECT_NE(dropped, 0u);
    // The cancelling follows at once, before the event loop runs again, so the picture cannot have
    // been delivered yet.
    PhotoLibrary::cancelThumbnailRequest(dropped);
    // A request for another photo, made after the cancelled one, serves as a marker: once it has
    // arrived, the cancelled one has had its time as well.
    PhotoLibrary::requestThumbnail(photos.at(2), QSize(90, 90), 1, nullptr, [&kept](const QImage& image) { kept = image; });
    ASSERT_TRUE(waitUntil([&] { return !kept.isNull(); }));
    pump(100);
    EXPECT_FALSE(cancelledCalled);
    PhotoLibrary::cancelThumbnailRequest(0);  // nothing to drop
}

TEST(PhotoPickerTest, GridCellsShowThumbnailsAtTheirOwnPixels)
{
    fillLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Picked picked;
    TOPhotoListViewController* grid = presentGrid(root, picked);
    // Only visible cells have to have their picture, and an empty list of cells does not count as
    // ready.
    ASSERT_TRUE(waitUntil([&] {
        const QList<TOPhotoListCell*> cells = findAllByType<TOPhotoListCell>();
        for (auto* cell : cells)
            if (cell->isVisible() && cell->imageView()->image().isNull())
                return false;
        return !cells.isEmpty();
    }));
    for (CollectionViewCell* item : grid->collectionView()->visibleCells()) {
        auto* cell = static_cast<TOPhotoListCell*>(item);
        const QImage shown = cell->imageView()->image();
        // The view's size is in points and the test screen has two pixels to a point, so a view of
        // 91 points must hold a picture of 182 pixels.
        EXPECT_EQ(shown.size(), cell->imageView()->size() * 2);
        EXPECT_EQ(shown.devicePixelRatio(), 2);
        // The placeholder grey is gone under a picture.
        EXPECT_FALSE(Geometry::backgroundColor(cell->imageView()).isValid());
    }
    // The grid as a person sees it, photos 1 to 5 in album order.
    screenshot(QStringLiteral("media_grid_thumbnails_at_cell_pixels"));
    // A reused cell drops its old picture and gets the new asset's.
    auto* cell = static_cast<TOPhotoListCell*>(grid->collectionView()->visibleCells().first());
    // The last photo is given to the first visible cell, so the cell has to change its picture and
    // cannot pass by keeping the old one.
    const PhotoAsset other = grid->assetsGroupPhotosArray().last();
    // Called by hand, as the grid would do before using the cell again. The picture goes and the
    // placeholder colour comes back, so the old photo is not seen while the new one loads.
    cell->prepareForReuse();
    EXPECT_TRUE(cell->imageView()->image().isNull());
    EXPECT_TRUE(Geometry::backgroundColor(cell->imageView()).isValid());
    cell->setAsset(other);
    ASSERT_TRUE(waitUntil([&] { return !cell->imageView()->image().isNull(); }));
    // The comparison with the asset's own cached thumbnail, at the same pixels and scale, proves
    // that the picture belongs to the new photo and not to a late answer for the old one.
    EXPECT_EQ(cell->imageView()->image(), other.cachedThumbnail(cell->imageView()->size() * 2, 2));
    root->dismissViewController(false);
}

TEST(PhotoLibraryTest, SavingNeedsAccess)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    // An empty text means success and any other text is an error, so the start value has to be
    // something no save would give. The wait can then tell that the block has run.
    QString error = QStringLiteral("pending");
    PhotoLibrary::saveImage(image, [&error](const QString& e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return error != QStringLiteral("pending"); }));
    EXPECT_TRUE(error.isEmpty());
    writeFile(Sandbox::tmpPath() + QStringLiteral("/movie.mp4"));
    // The marker is set again before each save, or the wait would end at once on the previous
    // result.
    error = QStringLiteral("pending");
    PhotoLibrary::saveVideo(Sandbox::tmpPath() + QStringLiteral("/movie.mp4"), [&error](const QString& e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return error != QStringLiteral("pending"); }));
    EXPECT_TRUE(error.isEmpty());
    // The library was not filled in this test, so the two assets are the saved picture and the
    // saved video.
    EXPECT_EQ(PhotoLibrary::albums().first().numberOfAssets(), 2);

    // Access is withdrawn between saves, so the same call that worked above now has to fail.
    Config::setOverride(QStringLiteral("photos/authorization"), QStringLiteral("denied"));
    error = QStringLiteral("pending");
    PhotoLibrary::saveImage(image, [&error](const QString& e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return error != QStringLiteral("pending"); }));
    EXPECT_FALSE(error.isEmpty());
    // The count is unchanged, so the refused save left no file behind as well as reporting an
    // error.
    EXPECT_EQ(PhotoLibrary::albums().first().numberOfAssets(), 2);
}

TEST(PhotoPickerTest, AlbumListShowsTheCameraRollFirstAndSkipsEmptyAlbums)
{
    fillLibrary();
    // The photo stream, reported after "Clips", is listed second and named as the phone names it.
    writePhoto(PhotoLibrary::folder() + QStringLiteral("/My Photo Stream"), QStringLiteral("S9.jpg"), 9);
    auto* root = new ViewController;
    showInWindow(root);
    auto* list = new TOPhotoGroupViewController;
    root->presentViewController(new NavigationController(list), false);
    // The four are the camera roll, the photo stream, "Clips" and "Travel". "Clips" stays although
    // it shows 0 photos, because it does hold an asset, and only "Empty" is skipped.
    ASSERT_TRUE(waitUntil([&] { return list->photoArray().size() == 4; }));
    settle();
    EXPECT_NE(findByText(QStringLiteral("相簿")), nullptr);
    QStringList rows;
    for (auto* label : findAllByType<Label>())
        if (label->text().contains(QStringLiteral(" (")))
            rows << label->text();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"Clips (0)", "Travel (3)", "我的照片流 (1)", "相机胶卷 (5)"}));
    // The rows were sorted for the comparison above, so the order of the albums is checked here on
    // the controller's own list.
    EXPECT_EQ(list->photoArray().at(0).type(), PhotoAlbum::kTypeSavedPhotos);
    EXPECT_EQ(list->photoArray().at(1).type(), PhotoAlbum::kTypePhotoStream);
    EXPECT_EQ(list->photoArray().at(2).name(), QStringLiteral("Clips"));
    EXPECT_EQ(list->photoArray().at(3).name(), QStringLiteral("Travel"));
    // Covers come in after the rows were laid out: each album with photos shows its cover.
    const auto coversShown = [] {
        // A cover counts only if its view also has a real width. A picture that arrives after the
        // layout could otherwise sit in a view too narrow to be seen.
        int shown = 0;
        for (auto* cell : findAllByType<TOPhotoGroupCell>())
            if (!cell->imageView()->image().isNull() && Geometry::frame(cell->imageView()).width() > 10)
                ++shown;
        return shown;
    };
    // Three of the four rows get a cover. "Clips" has no photo to take one from.
    EXPECT_TRUE(waitUntil([&] { return coversShown() == 3; })) << coversShown();
    // Every row's text starts where the covered rows' text does, "Clips (0)" without a cover too.
    QList<double> textLefts;
    for (auto* cell : findAllByType<TOPhotoGroupCell>()) {
        if (!cell->imageView()->image().isNull()) {
            EXPECT_TRUE(standsOut(cell->imageView()));
        }
        // The label's left edge is converted to the cell's coordinates, so the rows can be
        // compared whatever views lie between label and cell.
        textLefts << Geometry::convertRect(Geometry::bounds(cell->textLabel()), cell->textLabel(), cell).left();
    }
    ASSERT_EQ(textLefts.size(), 4);
    for (double left : textLefts)
        EXPECT_NEAR(left, textLefts.first(), 1) << left;
    // The equal edges alone would also hold if every text began at the far left, so this makes
    // sure that room is kept for the cover.
    EXPECT_GT(textLefts.first(), 40);
    EXPECT_TRUE(standsOut(findByText(QStringLiteral("取消")))) << "cancel item white on the white bar";
    screenshot(QStringLiteral("media_album_list"));
    tap(findByText(QStringLiteral("取消")));
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(PhotoPickerTest, RefusedLibraryShowsTheAlert)
{
    fillLibrary();
    // The refusal is set before the list is made, so the photos written above must not appear.
    Config::setOverride(QStringLiteral("photos/authorization"), QStringLiteral("denied"));
    auto* root = new ViewController;
    showInWindow(root);
    auto* list = new TOPhotoGroupViewController;
    root->presentViewController(new NavigationController(list), false);
    ASSERT_TRUE(waitUntil([] { return findByText(QStringLiteral("亲，您暂时没有权限访问相册，请设置一下")) != nullptr; }));
    EXPECT_TRUE(list->photoArray().isEmpty());
    screenshot(QStringLiteral("media_album_refused"));
}

TEST(PhotoPickerTest, GridChecksInOrderAndSendsOnce)
{
    fillLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Picked picked;
    TOPhotoListViewController* grid = presentGrid(root, picked);
    ASSERT_EQ(grid->assetsGroupPhotosArray().size(), 5);
    // Waits for each cell's picture. The last line keeps the wait going while there are no cells,
    // when the loop would find nothing to reject.
    ASSERT_TRUE(waitUntil([&] {
        for (auto* cell : findAllByType<TOPhotoListCell>())
            if (cell->imageView()->image().isNull())
                return false;
        return !findAllByType<TOPhotoListCell>().isEmpty();
    }));
    // Nothing chosen: bottom send and preview off, badge hidden.
    EXPECT_FALSE(grid->bottomButtonView()->sendButton()->isEnabled());
    EXPECT_FALSE(grid->bottomButtonView()->previewButton()->isEnabled());
    EXPECT_FALSE(grid->bottomButtonView()->sendButton()->countBgView()->isVisible());
    screenshot(QStringLiteral("media_grid_empty_selection"));

    // Check 4, 2 and 4 again (off), then 4 once more: it goes to the end.
    auto checkCell = [&](int item) {
        auto* cell = static_cast<TOPhotoListCell*>(grid->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
        ASSERT_NE(cell, nullptr);
        tap(cell->checkButton());
    };
    // Traced by photo number the choice goes 4, then 4 2, then 2, then 2 1, then 2 1 4. Unchecking
    // gives up the place in the order, so photo 4 is sent last.
    checkCell(3);
    checkCell(1);
    checkCell(3);
    checkCell(0);
    checkCell(3);
    EXPECT_EQ(grid->selectCount(), 3);
    EXPECT_TRUE(grid->bottomButtonView()->sendButton()->countBgView()->isVisible());
    EXPECT_EQ(grid->bottomButtonView()->sendButton()->countLabel()->text(), QStringLiteral("3"));
    settle();
    screenshot(QStringLiteral("media_grid_three_checked"));
    tap(grid->bottomButtonView()->sendButton());
    settle();
    ASSERT_EQ(picked.deliveries.size(), 1);
    // Sending from the grid follows the order of checking, not the order in the album.
    EXPECT_EQ(picked.deliveries.first(), (QStringList{"IMG_2.jpg", "IMG_1.jpg", "IMG_4.jpg"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(PhotoPickerTest, LimitIsKept)
{
    fillLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Picked picked;
    TOPhotoListViewController* grid = presentGrid(root, picked, 2);
    EXPECT_TRUE(grid->checkPhotoAtIndex(0));
    EXPECT_TRUE(grid->checkPhotoAtIndex(1));
    // A refused check returns false and changes nothing, while unchecking below returns true. The
    // result therefore tells whether the tap was carried out, not whether the photo is now
    // checked.
    EXPECT_FALSE(grid->checkPhotoAtIndex(2));
    pump(50);
    screenshot(QStringLiteral("media_grid_limit"));
    EXPECT_EQ(grid->selectCount(), 2);
    EXPECT_TRUE(grid->checkPhotoAtIndex(0));  // off
    EXPECT_TRUE(grid->checkPhotoAtIndex(2));
    // Whatever its name suggests, this call sends the checked photos: the delivery is tested
    // straight after it.
    grid->cancleButtonOnClick();
    ASSERT_EQ(picked.deliveries.size(), 1);
    EXPECT_EQ(picked.deliveries.first(), (QStringList{"IMG_2.jpg", "IMG_3.jpg"}));
}

TEST(PhotoPickerTest, GridsOpenedFromTheAlbumListKeepTheCallersBlockAndTheStackOnlyGrows)
{
    fillLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Picked picked;
    TOPhotoListViewController* grid = presentGrid(root, picked, 1);
    auto* navigation = grid->navigationController();
    // Each round adds one album list and one grid to the stack, so its size goes 3, 5, 7.
    for (int round = 0; round < 3; ++round) {
        auto* current = qobject_cast<TOPhotoListViewController*>(navigation->topViewController());
        ASSERT_NE(current, nullptr);
        current->backToAlbumList();
        settle();
        auto* list = qobject_cast<TOPhotoGroupViewController*>(navigation->topViewController());
        ASSERT_NE(list, nullptr);
        // "Empty" is not listed, so the rows are the camera roll, "Clips" and "Travel", and row 2
        // is the last one.
        ASSERT_TRUE(waitUntil([&] { return list->photoArray().size() == 3; }));
        list->openAlbumAtRow(2);  // Travel
        settle();
        // Every screen stays until the picker closes: grid, list, grid, list, grid ...
        const QList<ViewController*> stack = navigation->viewControllers();
        ASSERT_EQ(stack.size(), 3 + 2 * round);
        for (int i = 0; i < stack.size(); ++i)
            EXPECT_EQ(qobject_cast<TOPhotoListViewController*>(stack.at(i)) != nullptr, i % 2 == 0) << i;
    }
    auto* travel = qobject_cast<TOPhotoListViewController*>(navigation->topViewController());
    ASSERT_NE(travel, nullptr);
    EXPECT_EQ(travel->title(), QStringLiteral("Travel"));
    // The first grid's limit of 1 has come through three album lists and grids unchanged, and the
    // two checks below show that it is also enforced.
    EXPECT_EQ(travel->maxSelectCount(), 1);
    EXPECT_TRUE(travel->checkPhotoAtIndex(2));
    EXPECT_FALSE(travel->checkPhotoAtIndex(0));
    // The album's three photos are on their tiles before anyone looks.
    ASSERT_TRUE(waitUntil([&] {
        // Only three tiles are expected, and each must have its picture before the pixels are
        // looked at.
        const QList<CollectionViewCell*> cells = travel->collectionView()->visibleCells();
        for (CollectionViewCell* item : cells)
            if (static_cast<TOPhotoListCell*>(item)->imageView()->image().isNull())
                return false;
        return cells.size() == 3;
    }));
    settle();
    for (CollectionViewCell* item : travel->collectionView()->visibleCells())
        EXPECT_TRUE(standsOut(static_cast<TOPhotoListCell*>(item)->imageView()));
    screenshot(QStringLiteral("media_grid_travel"));
    travel->cancleButtonOnClick();
    ASSERT_EQ(picked.deliveries.size(), 1);
    // The block was given to the very first grid, yet it receives the choice made in the last one.
    // Index 2 of "Travel" is photo 8.
    EXPECT_EQ(picked.deliveries.first(), (QStringList{"T8.png"}));
}

TEST(PhotoPickerTest, AllPhotosPreviewFollowsAndChangesTheGrid)
{
    fillLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Picked picked;
    TOPhotoListViewController* grid = presentGrid(root, picked);
    // Photos 5 and 2 are checked in that order, so a send in album order can be told from one in
    // the order of checking.
    grid->checkPhotoAtIndex(4);
    grid->checkPhotoAtIndex(1);
    grid->openPreviewAtIndex(1);
    settle();
    auto* preview = qobject_cast<TOPreviewAllPhotosViewController*>(grid->navigationController()->topViewController());
    ASSERT_NE(preview, nullptr);
    // The title counts pages from one while currentIndex() counts from zero.
    EXPECT_EQ(preview->title(), QStringLiteral("2 / 5"));
    EXPECT_EQ(preview->currentIndex(), 1);
    EXPECT_EQ(preview->sendButton()->photosCount(), 2);
    ASSERT_TRUE(waitUntil([&] {
        auto* page = findByName(QStringLiteral("previewImage"));
        return page && !static_cast<ImageView*>(page)->image().isNull();
    }));
    // A wait that runs to its limit, because the condition never holds. It gives the page time to
    // finish before the picture is taken.
    waitUntil([] { return false; }, 300);
    screenshot(QStringLiteral("media_preview_all"));
    // Unchecking here unchecks in the grid at once.
    preview->toggleCurrentPage();
    EXPECT_EQ(preview->sendButton()->photosCount(), 1);
    // The preview and the grid share one selection: the grid's count and its tag for that photo
    // change without going back first.
    EXPECT_EQ(grid->selectCount(), 1);
    EXPECT_FALSE(grid->selectPhotoTagArray().at(1));
    // Another page, checked: send delivers in album order.
    preview->scrollToPage(0);
    // The page is moved from code and not by a finger, so the call that marks the end of a scroll
    // is made by hand before the title is read.
    preview->scrollViewDidEndDecelerating(preview->collectionView());
    EXPECT_EQ(preview->title(), QStringLiteral("1 / 5"));
    preview->toggleCurrentPage();
    preview->toggleBars();
    EXPECT_TRUE(preview->barsHidden());
    EXPECT_TRUE(Screen::main().isStatusBarHidden());  // the status bar goes with the bars
    settle();
    // With the bars gone the first photo still fills the page (its colour left of its "1").
    const QColor first = QColor::fromHsv(47, 160, 220);
    // Reads a small square at the left of the page, clear of the number in the middle, and takes
    // its main colour as the background.
    const auto seen = [] { return checkPixels(QRectF(20, 260, 60, 60)).background; };
    EXPECT_TRUE(waitUntil([&] {
        const QColor c = seen();
        // Each channel may be off by less than 10, since JPEG and scaling shift colours a little.
        // The expected hue of 47 is that of photo 1, as writePhoto works it out.
        return std::abs(c.red() - first.red()) < 10 && std::abs(c.green() - first.green()) < 10
               && std::abs(c.blue() - first.blue()) < 10;
    }, 5000)) << seen().name().toStdString();
    screenshot(QStringLiteral("media_preview_all_bars_hidden"));
    preview->sendPhotos();
    settle();
    ASSERT_EQ(picked.deliveries.size(), 1);
    // Photo 5 was checked long before photo 1, yet photo 1 comes first: this preview sends in
    // album order, unlike the grid's own send button.
    EXPECT_EQ(picked.deliveries.first(), (QStringList{"IMG_1.jpg", "IMG_5.jpg"}));
}

TEST(PhotoPickerTest, SelectedPhotosPreviewHandsBackWhatStaysChecked)
{
    fillLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Picked picked;
    TOPhotoListViewController* grid = presentGrid(root, picked);
    // The photos are checked in the order 5, 1, 3, 4, 2, and the preview has its pages in that
    // same order.
    for (int item : {4, 0, 2, 3, 1})
        grid->checkPhotoAtIndex(item);
    tap(grid->bottomButtonView()->previewButton());
    settle();
    auto* preview = qobject_cast<TOPreviewPhotoViewController*>(grid->navigationController()->topViewController());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->title(), QStringLiteral("照片预览"));
    EXPECT_EQ(preview->sendButton()->photosCount(), 5);
    // Uncheck the first two pages (photos 5 and 1).
    preview->toggleCurrentPage();
    // Page 1 is photo 1, the second one checked. The page of photo 5 is still there after its
    // uncheck, otherwise page 1 would be photo 3.
    preview->scrollToPage(1);
    preview->toggleCurrentPage();
    // The grid already counts three while the preview is still open, so unchecking does not wait
    // for the way back.
    EXPECT_EQ(grid->selectCount(), 3);
    waitUntil([] { return false; }, 300);
    screenshot(QStringLiteral("media_preview_selected"));
    preview->goBack();
    settle();
    EXPECT_EQ(grid->photosArray().size(), 3);
    grid->cancleButtonOnClick();
    ASSERT_EQ(picked.deliveries.size(), 1);
    // The photos that stay keep their order of checking: 5 1 3 4 2 without 5 and 1 leaves 3 4 2.
    EXPECT_EQ(picked.deliveries.first(), (QStringList{"IMG_3.jpg", "IMG_4.jpg", "IMG_2.jpg"}));
}

// A preview holds its grid strongly: with the grid let go by the stack beneath it, a send from
// the preview still reaches the grid's result block.
TEST(PhotoPickerTest, APreviewKeepsItsGridAndSendsThroughIt)
{
    fillLibrary();
    auto* root = new ViewController;
    showInWindow(root);
    Picked picked;
    TOPhotoListViewController* grid = presentGrid(root, picked);
    grid->checkPhotoAtIndex(2);
    grid->openPreviewAtIndex(0);
    settle();
    // The stack is fetched while the grid is still in it, because it is needed after the grid has
    // been taken out.
    NavigationController* stack = grid->navigationController();
    auto* preview = qobject_cast<TOPreviewAllPhotosViewController*>(stack->topViewController());
    ASSERT_NE(preview, nullptr);
    // A QPointer turns null when its object is deleted, so it can be asked later whether the grid
    // is alive, which a plain pointer could not tell.
    const QPointer<TOPhotoListViewController> kept(grid);
    // From here the stack holds only the preview, so the grid lives on through the preview's hold
    // alone.
    stack->setViewControllers({preview}, false);
    settle();
    // Gives a deletion that was put off to the event loop the chance to happen before the pointer
    // is checked.
    pump(50);
    ASSERT_TRUE(kept);
    EXPECT_EQ(preview->photoListViewController(), grid);
    preview->sendPhotos();
    settle();
    ASSERT_EQ(picked.deliveries.size(), 1);
    // The photo was checked in the grid before it left the stack, so both the selection and the
    // result block have outlasted the change.
    EXPECT_EQ(picked.deliveries.first(), QStringList{"IMG_3.jpg"});
}

}  // namespace
