// The contacts tab with 5 000 stored friends (Chinese, Latin, digit and emoji names): the
// load (store read, sections, index) to the first drawn frame, a refresh on
// "NOTIFICATION_REFRESH_FRIENDS", a tap on "Z" in the index bar to the drawn section, and
// one keystroke of the local friend search (query and redraw).
// Targets: load and refresh under 100 ms, index tap and keystroke under 16 ms (median).
// TAVRENDO_BENCH_SMALL=1 stores 300 friends.
#include "BenchSize.h"
#include "FriendSeed.h"
#include "ScreenBench.h"
#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOContactsSearchContactViewController.h"
#include "contacts/TOContactsViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/kernel/Window.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const int kFriends = BenchSize::pick(5000, 300);

void seed()
{
    FriendSeed::seed(kFriends, FriendSeed::remarkEveryTenth);
}

// The median of the per-iteration times, in milliseconds, as a counter next to the mean.
void reportMedian(benchmark::State& state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::nth_element(samples.begin(), samples.begin() + qsizetype(samples.size() / 2), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
}

struct Scene {
    std::unique_ptr<Window> window;
    QImage frame{750, 1334, QImage::Format_ARGB32_Premultiplied};
    Scene() { frame.setDevicePixelRatio(2); }
    void draw(QWidget* what) { what->render(&frame); }
};

void BM_ContactsTab_LoadToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        auto* tab = new TOContactsViewController;
        auto* navigation = new RCDNavigationViewController(tab);
        auto window = std::make_unique<Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        QWidget* view = tab->view();
        tab->tableView()->layoutIfNeeded();
        Scene scene;
        scene.draw(view);
        benchmark::DoNotOptimize(scene.frame.constBits());
        state.PauseTiming();
        state.counters["sections"] = tab->tableView()->numberOfSections();
        state.counters["cells"] = tab->tableView()->liveCellCount();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ContactsTab_LoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(10));

struct Loaded {
    TOContactsViewController* tab = nullptr;
    std::unique_ptr<Window> window;
    Loaded()
    {
        tab = new TOContactsViewController;
        window = std::make_unique<Window>();
        window->setRootViewController(new RCDNavigationViewController(tab));
        window->makeKeyAndVisible();
        tab->tableView()->layoutIfNeeded();
    }
};

void BM_ContactsTab_RefreshNotification(benchmark::State& state)
{
    Loaded loaded;
    Scene scene;
    for (auto _ : state) {
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"));
        loaded.tab->tableView()->layoutIfNeeded();
        scene.draw(loaded.tab->view());
    }
}
BENCHMARK(BM_ContactsTab_RefreshNotification)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(20));

void BM_ContactsTab_IndexTapZ(benchmark::State& state)
{
    Loaded loaded;
    Scene scene;
    TableView* table = loaded.tab->tableView();
    const int z = int(loaded.tab->indexPathArray().indexOf(QStringLiteral("Z")));
    if (z < 0) {
        state.SkipWithError("no Z section");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        table->setContentOffset(QPointF(0, 0));
        table->layoutIfNeeded();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        table->selectSectionIndex(z);
        table->layoutIfNeeded();
        scene.draw(loaded.tab->view());
        samples.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    reportMedian(state, std::move(samples));
}
BENCHMARK(BM_ContactsTab_IndexTapZ)->Unit(benchmark::kMillisecond)->MinTime(BenchSize::minTime(0.5));

void BM_ContactsSearch_Keystroke(benchmark::State& state)
{
    auto* search = new TOContactsSearchContactViewController;
    auto window = std::make_unique<Window>();
    window->setRootViewController(new RCDNavigationViewController(search));
    window->makeKeyAndVisible();
    Scene scene;
    // Typing "张伟12" one key at a time, then "al", "😀1" and a lone "1" (every id holds a 1: all
    // 5 000 friends match).
    const QStringList typed{QStringLiteral("张"), QStringLiteral("张伟"), QStringLiteral("张伟1"), QStringLiteral("张伟12"),
                            QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("😀"), QStringLiteral("😀1"),
                            QStringLiteral("1")};
    std::vector<double> samples;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        search->searchBarTextDidChange(search->searchBar(), typed.at(i++ % typed.size()));
        search->tableView()->layoutIfNeeded();
        scene.draw(search->view());
        samples.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    reportMedian(state, std::move(samples));
}
BENCHMARK(BM_ContactsSearch_Keystroke)->Unit(benchmark::kMillisecond)->MinTime(BenchSize::minTime(0.5));

// The worst keystroke alone: a lone "1", which every id holds (5 000 rows found). Only the
// rows on screen get cells ("cells" counts those alive, shown and pooled).
void BM_ContactsSearch_KeystrokeAllMatch(benchmark::State& state)
{
    auto* search = new TOContactsSearchContactViewController;
    auto window = std::make_unique<Window>();
    window->setRootViewController(new RCDNavigationViewController(search));
    window->makeKeyAndVisible();
    Scene scene;
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        search->searchBarTextDidChange(search->searchBar(), QStringLiteral("1"));
        search->tableView()->layoutIfNeeded();
        scene.draw(search->view());
        samples.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    state.counters["found"] = double(search->results().size());
    state.counters["cells"] = search->tableView()->liveCellCount();
    reportMedian(state, std::move(samples));
}
BENCHMARK(BM_ContactsSearch_KeystrokeAllMatch)->Unit(benchmark::kMillisecond)->MinTime(BenchSize::minTime(0.3));

// The store's SQL search alone (other screens search with it) for a lone digit that every id holds.
void BM_ContactsSearch_QueryAllMatch(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithKey(QStringLiteral("1")).size());
}
BENCHMARK(BM_ContactsSearch_QueryAllMatch)->Unit(benchmark::kMillisecond)->MinTime(BenchSize::minTime(0.3));

}  // namespace

int main(int argc, char** argv)
{
    ScreenBench bench(argc, argv);
    seed();
    return ScreenBench::run(argc, argv);
}
