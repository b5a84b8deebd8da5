// The friend picker over 5 000 stored friends (Chinese, Latin, digit and emoji names, every
// tenth blacklisted): opening it (store read, letter sections, sort) to the first drawn frame.
// Target: under 100 ms (median).
// TAVRENDO_BENCH_SMALL=1 stores 300 friends.
#include "BenchSize.h"
#include "FriendSeed.h"
#include "ScreenBench.h"
#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "contacts/TOChooseFriendsViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int kPickerFriends = BenchSize::pick(5000, 300);

// Every tenth friend, from the tenth, blacklisted.
void seedPickerFriends()
{
    FriendSeed::seed(kPickerFriends, [](int i, QVariantMap& record) {
        if (i % 10 == 9)
            record.insert(QStringLiteral("isBlack"), QStringLiteral("1"));
    });
}

void BM_ChooseFriends_OpenToFirstFrame(benchmark::State& state)
{
    QImage frame(750, 1334, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        auto* picker = new TOChooseFriendsViewController;
        picker->setViewTag(QStringLiteral("转账"));
        auto window = std::make_unique<Window>();
        window->setRootViewController(new RCDNavigationViewController(picker));
        window->makeKeyAndVisible();
        picker->tableView()->layoutIfNeeded();
        picker->view()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        state.counters["sections"] = picker->tableView()->numberOfSections();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChooseFriends_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(10));

// The store's part of the opening: the friends read and grouped under their letters.
void BM_ChooseFriends_StoreRead(benchmark::State& state)
{
    for (auto _ : state) {
        auto sections = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBase();
        benchmark::DoNotOptimize(sections);
    }
}
BENCHMARK(BM_ChooseFriends_StoreRead)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(10));

}  // namespace

int main(int argc, char** argv)
{
    ScreenBench bench(argc, argv);
    seedPickerFriends();
    return ScreenBench::run(argc, argv);
}
