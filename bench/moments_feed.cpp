// The moments feed with 2 000 posts from the local server (texts up to 500 characters, 0 to 9
// photos, 0 to 50 comments, every 100th post with 200): layout records for all posts; a first
// page's answer to the first drawn screen; scrolling one screen at a time with the pictures
// cached (frame time, p99 printed, and the live cells); 100 pages by load-more (client time per
// page, first and last ten, with the cache write per page beside it).
// Targets: layout under 200 ms; first screen under 50 ms; scroll p99 under 16 ms a frame;
// load-more under 30 ms a page and flat.
// TAVRENDO_BENCH_SMALL=1 takes 300 posts (15 pages).
#include "BenchSize.h"
#include "DevServer.h"
#include "ScreenBench.h"
#include "TestSupport.h"
#include "ThreadCpu.h"

#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "moments/BRFieldFrameModal.h"
#include "moments/BRFieldManager.h"
#include "moments/BRFieldModel.h"
#include "moments/BRFriendFieldViewController.h"
#include "net/TOAboutLoginManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/images/ImageCache.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "storage/FriendFieldData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>


using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

// 20 a page: 100 pages, 15 in the small run.
const int kPosts = BenchSize::pick(2000, 300);

struct Fixture {
    bool ready = false;
    DevServer server;
    QList<QVariantMap> pages;  // the "data" of pages 1 … kPosts / 20

    bool start()
    {
        if (!server.start())
            return false;
        server.applyToConfig();
        server.control("POST", "moments/bulk",
                       {{"userIds", QJsonArray{10001, 10002, 10003}}, {"count", kPosts}, {"maxText", 500}, {"maxImages", 9},
                        {"maxComments", 50}, {"bigEvery", 100}, {"bigComments", 200}});
        bool signedIn = false;
        TOAboutLoginManager::loginWithMobile(QStringLiteral("13800000001"), QStringLiteral("demo1234"),
                                             [&](int result, const QVariant&) { signedIn = result == 1; });
        if (!waitUntil([&] { return signedIn; }, 15000))
            return false;
        for (int page = 1;; ++page) {
            std::optional<QVariant> data;
            BRFieldManager::sharedManager().getFieldListWithPage(page, [&](int, const QVariant& d) { data = d; });
            if (!waitUntil([&] { return data.has_value(); }, 15000))
                return false;
            const QVariantMap map = data->toMap();
            if (map.value("list").toList().isEmpty())
                break;
            pages.append(map);
        }
        return pages.size() >= kPosts / 20;
    }
};

Fixture* g_fixture = nullptr;

struct FeedScene {
    std::unique_ptr<Window> window;
    BRFriendFieldViewController* feed = nullptr;
    QImage frame{750, 1334, QImage::Format_ARGB32_Premultiplied};

    FeedScene()
    {
        frame.setDevicePixelRatio(2);
        window = std::make_unique<Window>();
        feed = new BRFriendFieldViewController;
        window->setRootViewController(new RCDNavigationViewController(feed));
        window->makeKeyAndVisible();
        testsupport::pump(50);
    }
    void draw() { window->render(&frame); }
};

QList<std::shared_ptr<BRFieldMessageModel>> allPosts()
{
    QList<std::shared_ptr<BRFieldMessageModel>> posts;
    for (const QVariantMap& page : g_fixture->pages)
        posts << BRFieldModel::modelWithDictionary(page).list;
    return posts;
}

void BM_Feed_LayoutRecordsForAllPosts(benchmark::State& state)
{
    const auto posts = allPosts();
    for (auto _ : state) {
        QList<std::shared_ptr<BRFieldFrameModal>> frames;
        frames.reserve(posts.size());
        for (const auto& post : posts) {
            auto frame = std::make_shared<BRFieldFrameModal>();
            frame->setField(post);
            frames.append(frame);
        }
        benchmark::DoNotOptimize(frames);
    }
    state.counters["posts"] = double(posts.size());
}
BENCHMARK(BM_Feed_LayoutRecordsForAllPosts)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(5));

void BM_Feed_FirstPageToFirstScreen(benchmark::State& state)
{
    FeedScene scene;
    testsupport::pump(300);
    for (auto _ : state) {
        scene.feed->handlePage(1, g_fixture->pages.first(), {});
        scene.feed->tableView()->layoutIfNeeded();
        scene.draw();
    }
}
BENCHMARK(BM_Feed_FirstPageToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(20));

void BM_Feed_ScrollOneScreen(benchmark::State& state)
{
    FeedScene scene;
    testsupport::pump(300);
    for (int page = 0; page < g_fixture->pages.size(); ++page)
        scene.feed->handlePage(page + 1, g_fixture->pages.at(page), {});
    TableView* table = scene.feed->tableView();
    // One pass, drawn, to bring the pictures (and the drawing's glyphs) into the caches.
    const double screen = table->height();
    auto scrollTo = [&](double y) {
        table->setContentOffset(QPointF(0, y), false);
        table->layoutIfNeeded();
    };
    for (double y = 0; y < 40 * screen; y += screen) {
        scrollTo(y);
        testsupport::pump(5);
    }
    waitUntil([] { return ImageCache::sharedInstance().activeDownloads() == 0; }, 15000);
    for (double y = 0; y <= 40 * screen; y += screen) {
        scrollTo(y);
        scene.draw();
    }
    std::vector<double> times;
    std::vector<double> cpuTimes;  // the thread's own time: what the machine's other work does not add
    std::vector<double> layoutTimes;
    std::vector<double> drawTimes;
    std::vector<std::pair<double, double>> slowest;  // (ms, offset)
    int maxCells = 0;
    double y = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpuStart = threadCpuMs();
        y += screen;
        if (y > 40 * screen)
            y = 0;
        scrollTo(y);
        const qint64 laidOut = t.nsecsElapsed();
        scene.draw();
        times.push_back(t.nsecsElapsed() / 1e6);
        cpuTimes.push_back(threadCpuMs() - cpuStart);
        layoutTimes.push_back(laidOut / 1e6);
        drawTimes.push_back(times.back() - layoutTimes.back());
        slowest.emplace_back(times.back(), y);
        maxCells = std::max(maxCells, int(table->visibleCells().size()));
    }
    auto p99 = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[size_t(double(v.size()) * 0.99)];
    };
    std::printf("scroll: cells and layout p99 %.1f ms, drawing p99 %.1f ms, thread CPU time p99 %.1f ms\n",
                p99(layoutTimes), p99(drawTimes), p99(cpuTimes));
    state.counters["p99_cpu_ms"] = p99(cpuTimes);
    std::sort(times.begin(), times.end());
    std::sort(slowest.begin(), slowest.end(), std::greater<>());
    for (size_t i = 0; i < std::min<size_t>(3, slowest.size()); ++i)
        std::printf("scroll: slow frame %.1f ms at offset %.0f\n", slowest[i].first, slowest[i].second);
    state.counters["p99_ms"] = times.empty() ? 0 : times[size_t(times.size() * 0.99)];
    state.counters["max_live_cells"] = maxCells;
}
BENCHMARK(BM_Feed_ScrollOneScreen)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(200));

void BM_Feed_LoadMoreHundredPages(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        FriendFieldData::sharedInstance().deleteAllFeeds();
        FeedScene scene;
        testsupport::pump(300);
        state.ResumeTiming();
        std::vector<double> perPage;
        std::vector<double> cacheWrite;
        for (int page = 0; page < g_fixture->pages.size(); ++page) {
            QElapsedTimer t;
            t.start();
            scene.feed->handlePage(page + 1, g_fixture->pages.at(page), {});
            scene.feed->tableView()->layoutIfNeeded();
            perPage.push_back(t.nsecsElapsed() / 1e6);
            // The same list written again: every post is already stored (the write's cost on its own).
            QElapsedTimer w;
            w.start();
            FriendFieldData::sharedInstance().addFriendFieldDataWithlist(g_fixture->pages.at(page).value("list").toList());
            cacheWrite.push_back(w.nsecsElapsed() / 1e6);
        }
        auto mean = [](const std::vector<double>& v, size_t from, size_t to) {
            double sum = 0;
            for (size_t i = from; i < to; ++i)
                sum += v[i];
            return sum / double(to - from);
        };
        const size_t n = perPage.size();
        std::printf("load-more: %zu pages; client ms/page first 10 %.2f, last 10 %.2f, max %.2f; "
                    "cache write ms/page (inside the client time) first 10 %.2f, last 10 %.2f\n",
                    n, mean(perPage, 0, 10), mean(perPage, n - 10, n), *std::max_element(perPage.begin(), perPage.end()),
                    mean(cacheWrite, 0, 10), mean(cacheWrite, n - 10, n));
        state.counters["first10_ms"] = mean(perPage, 0, 10);
        state.counters["last10_ms"] = mean(perPage, n - 10, n);
        state.counters["cache_write_ms"] = mean(cacheWrite, 0, n);
    }
}
BENCHMARK(BM_Feed_LoadMoreHundredPages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    ScreenBench bench(argc, argv);
    Fixture fixture;
    if (!fixture.start()) {
        std::fprintf(stderr, "the moments fixture did not start: %s\n", qPrintable(fixture.server.errorString()));
        return 1;
    }
    g_fixture = &fixture;
    return ScreenBench::run(argc, argv);
}
