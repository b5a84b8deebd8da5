// The group member picker over 5 000 stored friends (Chinese, Latin, digit and emoji names) and
// the group picker over 500 stored groups with four stored members each: creation to the first
// drawn frame (store reads, sections, rows and composite avatars). Targets: under 100 ms each.
// TAVRENDO_BENCH_SMALL=1 stores 300 friends and 50 groups.
#include "BenchSize.h"
#include "FriendSeed.h"
#include "ScreenBench.h"
#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/RCDNavigationViewController.h"
#include "contacts/TOContactsModel.h"
#include "groups/TOChooseGroupsViewController.h"
#include "groups/TOCreatGroupViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int kFriends = BenchSize::pick(5000, 300);
const int kGroups = BenchSize::pick(500, 50);
constexpr int kMembersPerGroup = 4;

void seed()
{
    FriendSeed::seed(kFriends, FriendSeed::remarkEveryTenth);
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    groups.deleteDataBase();
    QList<TOSQLStatement> members;
    for (int g = 0; g < kGroups; ++g) {
        const QString id = QString::number(30000 + g);
        groups.upDataToDataBaseWithDic({{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("群") + id},
                                        {QStringLiteral("createrId"), QStringLiteral("1")},
                                        {QStringLiteral("receiveTip"), QStringLiteral("1")}});
        groups.initGroupMemberTabel(id);
        for (int m = 0; m < kMembersPerGroup; ++m) {
            TOContactsModel member;
            member.contactId = QString::number(100000 + (g * kMembersPerGroup + m) % kFriends);
            member.nickName = FriendSeed::nameOf(g + m);
            if (auto statement = TOSQDBGroupDataModel::memberInsertStatement(member, id))
                members.append(*statement);
        }
    }
    groups.insertDataWithStrArray(members);
}

struct Frame {
    QImage image{750, 1334, QImage::Format_ARGB32_Premultiplied};
    Frame() { image.setDevicePixelRatio(2); }
};

template <class Screen>
void loadToFirstFrame(benchmark::State& state, const std::function<void(Screen*)>& configure)
{
    for (auto _ : state) {
        auto* screen = new Screen;
        configure(screen);
        auto window = std::make_unique<Window>();
        window->setRootViewController(new RCDNavigationViewController(screen));
        window->makeKeyAndVisible();
        QWidget* view = screen->view();
        screen->tableView()->layoutIfNeeded();
        Frame frame;
        view->render(&frame.image);
        benchmark::DoNotOptimize(frame.image.constBits());
        state.PauseTiming();
        state.counters["rows"] = screen->tableView()->numberOfRowsInSection(0);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_MemberPicker_LoadToFirstFrame(benchmark::State& state)
{
    loadToFirstFrame<TOCreatGroupViewController>(state, [](TOCreatGroupViewController* picker) {
        picker->setTitle(AppLocalizedString(QStringLiteral("创建群组")));
    });
}
BENCHMARK(BM_MemberPicker_LoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(10));

void BM_GroupPicker_LoadToFirstFrame(benchmark::State& state)
{
    loadToFirstFrame<TOChooseGroupsViewController>(state, [](TOChooseGroupsViewController* picker) {
        picker->setViewTag(QStringLiteral("Chat"));
    });
}
BENCHMARK(BM_GroupPicker_LoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(BenchSize::iterations(10));

}  // namespace

int main(int argc, char** argv)
{
    ScreenBench bench(argc, argv);
    seed();
    return ScreenBench::run(argc, argv);
}
