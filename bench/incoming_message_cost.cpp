// The cost of taking in one incoming text message (filter, store, announce) in a conversation
// that already holds N messages, the newest of them 10 MB (as an older version could store
// one). With the newest-time lookup and the index on the session column it does not grow
// with N or with the size of earlier messages. TAVRENDO_BENCH_MESSAGES sets the number of
// messages taken in a run (default 200). TAVRENDO_BENCH_SMALL=1 takes 50 into conversations of
// 0, 200 and 2 000.
#include "BenchSize.h"
#include "contacts/TOContactsModel.h"
#include "messaging/TOChatMessageManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/SQLiteConnection.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

const QString kSession = QStringLiteral("10000010002");

int messageCount()
{
    return BenchSize::pick(200, 50, "TAVRENDO_BENCH_MESSAGES");
}

std::map<int, double> g_msPerMessage;

QVariantMap incoming(const QString& msgId, qint64 sendTime, const QString& content)
{
    return {{QStringLiteral("msgId"), msgId}, {QStringLiteral("fromId"), QStringLiteral("10002")},
            {QStringLiteral("destId"), QStringLiteral("10001")}, {QStringLiteral("fromType"), QStringLiteral("1")},
            {QStringLiteral("messageType"), QStringLiteral("2")}, {QStringLiteral("content"), content},
            {QStringLiteral("sendTime"), QString::number(sendTime)}};
}

// A fresh home with the user, the friend and a conversation of `stored` messages, the last one 10 MB.
std::unique_ptr<QTemporaryDir> prepare(int stored)
{
    auto home = std::make_unique<QTemporaryDir>();
    Sandbox::setHome(home->path());
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")}}, QStringLiteral("userInfo"));
    TOContactsModel friendRow;
    friendRow.contactId = QStringLiteral("10002");
    friendRow.isBlack = QStringLiteral("0");
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(friendRow);
    auto store = TOSQDBMessageDataModel::sharedInstance();
    SQLiteConnection db(store->databasePath());
    db.open();
    db.beginTransaction();
    const QString insert = QStringLiteral(
        "INSERT INTO MessageData (fromType,destId,fromId,msgId,messageType,content,sendTime,sessionId) VALUES(?,?,?,?,?,?,?,?)");
    for (int i = 0; i < stored; ++i)
        db.executeUpdate(insert, {QStringLiteral("1"), QStringLiteral("10001"), QStringLiteral("10002"),
                                  QStringLiteral("OLD-%1").arg(i), QStringLiteral("2"),
                                  QStringLiteral("stored message %1").arg(i), QString::number(1600000000000LL + i), kSession});
    db.executeUpdate(insert, {QStringLiteral("1"), QStringLiteral("10001"), QStringLiteral("10002"), QStringLiteral("HUGE"),
                              QStringLiteral("2"), QString(10 * 1024 * 1024, QLatin1Char('x')),
                              QString::number(1650000000000LL), kSession});
    db.commit();
    db.close();
    return home;
}

void IncomingText(benchmark::State& state)
{
    const int stored = int(state.range(0));
    for (auto _ : state) {
        const auto home = prepare(stored);
        const int n = messageCount();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i)
            TOChatMessageManager::saveNewMessage(incoming(QStringLiteral("NEW-%1").arg(i), 1700000000000LL + i * 10000,
                                                          QStringLiteral("hello %1").arg(i)));
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        g_msPerMessage[stored] = seconds * 1000 / n;
        state.counters["ms_per_message"] = g_msPerMessage[stored];
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("IncomingText", IncomingText)
        ->Arg(0)->Arg(BenchSize::pick(2000, 200))->Arg(BenchSize::pick(20000, 2000))->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    for (const auto& [stored, ms] : g_msPerMessage)
        std::printf("one incoming text, conversation of %6d messages + one of 10 MB: %8.2f ms\n", stored, ms);
    return 0;
}
