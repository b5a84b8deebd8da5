// The group member picker over 5 000 stored friends (Chinese, Latin, digit and emoji names) and
// the group picker over 500 stored groups with four stored members each: creation to the first
// drawn frame (store reads, sections, rows and composite avatars). Targets: under 100 ms each.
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

constexpr int kFriends = 5000;
constexpr int kGroups = 500;
constexpr int kMembersPerGroup = 4;

QString friendName(int i)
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

void seed()
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("1")}}, QStringLiteral("userInfo"));
    auto& friends = TOSQDBContactsDataModel::sharedInstance();
    friends.deleteDataBase();
    for (int i = 0; i < kFriends; ++i) {
        QVariantMap dic{{QStringLiteral("id"), QString::number(100000 + i)}, {QStringLiteral("name"), friendName(i)},
                        {QStringLiteral("isBlack"), QStringLiteral("0")}, {QStringLiteral("receiveTip"), QStringLiteral("1")},
                        {QStringLiteral("headUrl"), QString()}};
        if (i % 10 == 0)
            dic.insert(QStringLiteral("remark"), QStringLiteral("备注") + QString::number(i));
        friends.upDataToDataBaseWithDic(dic);
    }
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
            member.nickName = friendName(g + m);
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
BENCHMARK(BM_MemberPicker_LoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GroupPicker_LoadToFirstFrame(benchmark::State& state)
{
    loadToFirstFrame<TOChooseGroupsViewController>(state, [](TOChooseGroupsViewController* picker) {
        picker->setViewTag(QStringLiteral("Chat"));
    });
}
BENCHMARK(BM_GroupPicker_LoadToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    ScreenBench bench(argc, argv);
    seed();
    return ScreenBench::run(argc, argv);
}
