// The friend picker over 5 000 stored friends (Chinese, Latin, digit and emoji names, every
// tenth blacklisted): opening it (store read, letter sections, sort) to the first drawn frame.
// Target: under 100 ms (median).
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

constexpr int kPickerFriends = 5000;

QString pickerNameOf(int i)
{
    static const QStringList chinese{QStringLiteral("张伟"), QStringLiteral("王芳"), QStringLiteral("李娜"),
                                     QStringLiteral("赵磊"), QStringLiteral("陈静"), QStringLiteral("周杰")};
    static const QStringList latin{QStringLiteral("alice"), QStringLiteral("Bob"), QStringLiteral("carol"),
                                   QStringLiteral("Zed"), QStringLiteral("mike")};
    switch (i % 4) {
    case 0: return chinese.at(i % chinese.size()) + QString::number(i);
    case 1: return latin.at(i % latin.size()) + QString::number(i);
    case 2: return QString::number(i) + QStringLiteral("号");
    default: return QStringLiteral("😀") + QString::number(i);
    }
}

void seedPickerFriends()
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("1")}}, QStringLiteral("userInfo"));
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    store.deleteDataBase();
    for (int i = 0; i < kPickerFriends; ++i) {
        store.upDataToDataBaseWithDic({{QStringLiteral("id"), QString::number(100000 + i)},
                                       {QStringLiteral("name"), pickerNameOf(i)},
                                       {QStringLiteral("isBlack"), i % 10 == 9 ? QStringLiteral("1") : QStringLiteral("0")},
                                       {QStringLiteral("receiveTip"), QStringLiteral("1")},
                                       {QStringLiteral("headUrl"), QString()}});
    }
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
BENCHMARK(BM_ChooseFriends_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The store's part of the opening: the friends read and grouped under their letters.
void BM_ChooseFriends_StoreRead(benchmark::State& state)
{
    for (auto _ : state) {
        auto sections = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBase();
        benchmark::DoNotOptimize(sections);
    }
}
BENCHMARK(BM_ChooseFriends_StoreRead)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    ScreenBench bench(argc, argv);
    seedPickerFriends();
    return ScreenBench::run(argc, argv);
}
