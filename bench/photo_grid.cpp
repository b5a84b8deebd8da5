// The photo grid over an album of 5 000 generated 1024 × 768 JPEGs: the first screen of cells
// after the push; that screen's thumbnails drawn cold (no thumbnail cache) and from the
// thumbnail cache under Caches (memory cleared); a fling through the whole grid, main-thread
// time per frame (scroll, layout, thumbnails handed in, drawing), p99 printed, and the
// pictures decoded on the main thread meanwhile (must stay 0).
// Targets: first screen ≤ 150 ms; thumbnails ≤ 500 ms cold, ≤ 100 ms cached; fling p99 ≤ 8 ms.
// TAVRENDO_BENCH_SMALL=1 writes an album of 200.
#include "BenchSize.h"
#include "ScreenBench.h"
#include "TestSupport.h"

#include "app/AppDelegate.h"
#include "media/TOPhotoListCell.h"
#include "media/TOPhotoListViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/CollectionView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// Keep this a multiple of 50: makeAlbum splits the album into 50 equal chunks with an integer
// division (100 pictures each for 5000, 4 each for 200), so a remainder would never be written.
const int kPhotos = BenchSize::pick(5000, 200);

QString albumFolder()
{
    return PhotoLibrary::folder() + QStringLiteral("/Bench");
}

// Writes the album on three worker threads; each picture differs a little.
bool makeAlbum()
{
    // The result needs no check here, since a folder that could not be made shows up below as
    // failed writes.
    QDir().mkpath(albumFolder());
    std::atomic<int> failures{0};
    // Each task holds a reference to the local failure counter, so waitForDone() has to come
    // before the counter is read and before this function returns.
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    for (int chunk = 0; chunk < 50; ++chunk) {
        pool.start([chunk, &failures] {
            QImage image(1024, 768, QImage::Format_RGB32);
            for (int i = chunk * (kPhotos / 50); i < (chunk + 1) * (kPhotos / 50); ++i) {
                // Hue and saturation depend on the index alone, so every run writes the same
                // pictures: number 10 gets hue 370 % 360 = 10 and saturation 130.
                image.fill(QColor::fromHsv((i * 37) % 360, 120 + i % 100, 200));
                QPainter painter(&image);
                // The white patch stays inside the picture for every index: its right edge reaches
                // at most 899 + 124 = 1023 of 1024, its lower edge 599 + 168 = 767 of 768.
                painter.fillRect(QRect((i * 13) % 900, (i * 7) % 600, 124, 168), Qt::white);
                // The painter must let go of the image before the writer reads it and before the
                // next round fills it again.
                painter.end();
                // Five digits with leading zeros, as in IMG_00042.jpg, keep name order equal to
                // index order.
                QImageWriter writer(QDir(albumFolder()).filePath(QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
                writer.setQuality(80);
                if (!writer.write(image))
                    ++failures;
            }
        });
    }
    pool.waitForDone();
    return failures == 0;
}

// Asks the library for its albums on each call, so it finds the folder only once makeAlbum has
// run. With no match it returns a default album, which main turns down through isValid().
PhotoAlbum benchAlbum()
{
    for (const PhotoAlbum& album : PhotoLibrary::albums())
        if (album.folder() == albumFolder())
            return album;
    return {};
}

// The window, its navigation controller and the image it is drawn into. Benchmarks build one
// before their timing loop, so this set-up stays out of the measured time.
struct GridScene {
    std::unique_ptr<Window> window;
    NavigationController* navigation = nullptr;
    // 750 × 1334 pixels at a device pixel ratio of 2, so the screen is 375 × 667 points.
    QImage frame{750, 1334, QImage::Format_ARGB32_Premultiplied};

    GridScene()
    {
        frame.setDevicePixelRatio(2);
        window = std::make_unique<Window>();
        navigation = new NavigationController(new ViewController);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        testsupport::pump(20);
    }
    // Pushes a new grid without animation and lays it out at once, so visibleCells() can be asked
    // as soon as this returns. The album lookup is part of the call and therefore of the callers'
    // measured time.
    TOPhotoListViewController* push()
    {
        auto* grid = new TOPhotoListViewController;
        grid->setAssetsGroup(benchAlbum());
        navigation->pushViewController(grid, false);
        grid->collectionView()->layoutIfNeeded();
        return grid;
    }
    void draw() { window->render(&frame); }
};

// Tells the waiting loops when to stop. No cells counts as not ready, otherwise a wait could end
// before the grid has anything to show. The cast is unchecked, so every cell of this grid must be
// a TOPhotoListCell.
bool allThumbnailsShown(TOPhotoListViewController* grid)
{
    const QList<CollectionViewCell*> cells = grid->collectionView()->visibleCells();
    if (cells.isEmpty())
        return false;
    for (CollectionViewCell* cell : cells)
        if (static_cast<TOPhotoListCell*>(cell)->imageView()->image().isNull())
            return false;
    return true;
}

void BM_Grid_FirstScreenAfterPush(benchmark::State& state)
{
    GridScene scene;
    int cells = 0;
    for (auto _ : state) {
        TOPhotoListViewController* grid = scene.push();
        scene.draw();
        cells = int(grid->collectionView()->visibleCells().size());
        // Taking the grid down and running the events that leaves behind is not part of showing
        // it, so the clock stands still until the next push.
        state.PauseTiming();
        scene.navigation->popViewController(false);
        testsupport::pump(0);
        state.ResumeTiming();
    }
    state.counters["cells"] = cells;
}
BENCHMARK(BM_Grid_FirstScreenAfterPush)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(10));

// Push to the first screen with all its thumbnails drawn.
void thumbnailsDrawn(benchmark::State& state, bool cold)
{
    GridScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        // Done before every push, in both cases: pictures still in memory from the previous round
        // would otherwise hide the cost of decoding or of reading the cache folder.
        PhotoLibrary::clearMemoryCache();
        if (cold)
            QDir(PhotoLibrary::thumbnailCacheFolder()).removeRecursively();
        state.ResumeTiming();
        TOPhotoListViewController* grid = scene.push();
        // Thumbnails are handed in through the event loop, so it has to run here for the condition
        // to change; 1 ms a turn keeps the check frequent.
        while (!allThumbnailsShown(grid))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        scene.draw();
        state.PauseTiming();
        scene.navigation->popViewController(false);
        testsupport::pump(0);
        state.ResumeTiming();
    }
}

void BM_Grid_ThumbnailsCold(benchmark::State& state)
{
    thumbnailsDrawn(state, true);
}
BENCHMARK(BM_Grid_ThumbnailsCold)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(5));

void BM_Grid_ThumbnailsFromCache(benchmark::State& state)
{
    thumbnailsDrawn(state, false);
}
// Keep this registered after the cold benchmark: benchmarks run in that order, and this one does
// nothing of its own to fill the cache folder.
BENCHMARK(BM_Grid_ThumbnailsFromCache)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(10));

void BM_Grid_FlingThroughTheAlbum(benchmark::State& state)
{
    GridScene scene;
    TOPhotoListViewController* grid = scene.push();
    CollectionView* view = grid->collectionView();
    // The counter runs on over the whole process, so only the difference from this point belongs
    // to the fling; decodes during the push above are left out.
    const int decodesBefore = PhotoLibrary::mainThreadDecodes();
    std::vector<double> frames;
    std::vector<double> events;
    std::vector<double> layouts;
    std::vector<double> draws;
    for (auto _ : state) {
        // From the newest photos at the bottom up to the top, 60 points a frame (3 600 points a second).
        double y = view->maximumContentOffset().y();
        while (y > 0) {
            // The clamp makes the last step land exactly on the top: from 130 the offsets are 70,
            // 10 and 0, three frames. A grid that does not scroll gives no frames at all.
            y = std::max(0.0, y - 60);
            QElapsedTimer t;
            t.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);  // thumbnails handed in
            // The three readings share one running timer, so each part is a difference: readings
            // of 1, 3 and 7 ms mean 1 ms of events, 2 ms of layout, 4 ms of drawing and a 7 ms
            // frame.
            const qint64 a = t.nsecsElapsed();
            view->setContentOffset(QPointF(0, y), false);
            view->layoutIfNeeded();
            const qint64 b = t.nsecsElapsed();
            scene.draw();
            const qint64 c = t.nsecsElapsed();
            frames.push_back(c / 1e6);
            draws.push_back((c - b) / 1e6);
            events.push_back(a / 1e6);
            layouts.push_back((b - a) / 1e6);
        }
    }
    // The last screen's thumbnails arrive before the album goes (outside the measure).
    while (!allThumbnailsShown(grid))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // Each list is sorted on its own, which loses the link between a frame and its parts; the
    // medians of the parts need not add up to the median frame.
    std::sort(frames.begin(), frames.end());
    std::sort(events.begin(), events.end());
    std::sort(layouts.begin(), layouts.end());
    std::sort(draws.begin(), draws.end());
    // All four lists grow together, so this one check covers every index below.
    if (!frames.empty())
        std::printf("fling parts: events median %.2f p99 %.2f; scroll+layout median %.2f p99 %.2f; drawing median %.2f p99 %.2f\n",
                    events[events.size() / 2], events[size_t(events.size() * 0.99)], layouts[layouts.size() / 2],
                    layouts[size_t(layouts.size() * 0.99)], draws[draws.size() / 2], draws[size_t(draws.size() * 0.99)]);
    // The index is cut down to a whole number and stays below the size: with 200 frames it is 198,
    // leaving one slower frame above it.
    const double p99 = frames.empty() ? 0 : frames[size_t(frames.size() * 0.99)];
    const int decodes = PhotoLibrary::mainThreadDecodes() - decodesBefore;
    std::printf("fling: %zu frames, median %.2f ms, p99 %.2f ms, max %.2f ms, main-thread decodes %d\n", frames.size(),
                frames.empty() ? 0 : frames[frames.size() / 2], p99, frames.empty() ? 0 : frames.back(), decodes);
    state.counters["frames"] = double(frames.size());
    state.counters["p99_ms"] = p99;
    state.counters["main_thread_decodes"] = decodes;
}
// A single iteration is one pass from bottom to top, which already yields a frame time for every
// 60 points.
BENCHMARK(BM_Grid_FlingThroughTheAlbum)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    ScreenBench bench(argc, argv);
    QElapsedTimer made;
    made.start();
    // The album must exist before any benchmark pushes a grid. Written files are not enough: the
    // library must also list the folder as an album.
    if (!makeAlbum() || !benchAlbum().isValid()) {
        std::fprintf(stderr, "the album could not be written\n");
        return 1;
    }
    std::printf("album of %d pictures written in %.1f s\n", kPhotos, made.elapsed() / 1000.0);
    return ScreenBench::run(argc, argv);
}
