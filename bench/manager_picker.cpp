// The group manager picker over a 2 000-member group (Chinese, Latin, digit and emoji names, first
// letters through ICU transliteration): from the member records to the first drawn frame (sections,
// rows and role labels). Target: under 100 ms.
// TAVRENDO_BENCH_SMALL=1 takes 300 members.
#include "BenchSize.h"
#include "FriendSeed.h"
#include "ScreenBench.h"
#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/RCDNavigationViewController.h"
#include "groups/TOGroupAllInfoModel.h"
#include "groups/TOInitiateGroupViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int kManagerPickerMembers = BenchSize::pick(2000, 300);

QList<std::shared_ptr<TOGroupAllInfoModel>> members()
{
    QList<std::shared_ptr<TOGroupAllInfoModel>> list;
    for (int i = 0; i < kManagerPickerMembers; ++i) {
        auto member = std::make_shared<TOGroupAllInfoModel>();
        member->user_id = 100000 + i;
        member->name = FriendSeed::nameOf(i);
        member->role = i == 0 ? 4 : (i < 3 ? 2 : 1);
        list.append(member);
    }
    return list;
}

void BM_ManagerPicker_DataToFirstFrame(benchmark::State& state)
{
    const auto group = members();
    for (auto _ : state) {
        auto* picker = new TOInitiateGroupViewController;
        picker->identifyString = AppLocalizedString(QStringLiteral("设置群管理"));
        picker->groupMessage = group;
        auto window = std::make_unique<Window>();
        window->setRootViewController(new RCDNavigationViewController(picker));
        window->makeKeyAndVisible();
        QWidget* view = picker->view();
        picker->assignmentTableView()->layoutIfNeeded();
        QImage frame(750, 1334, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(2);
        view->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        state.counters["sections"] = double(picker->assionArray().size());
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ManagerPicker_DataToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(10));

}  // namespace

int main(int argc, char** argv)
{
    ScreenBench bench(argc, argv);
    return ScreenBench::run(argc, argv);
}
