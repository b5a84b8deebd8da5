#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

TEST(Timer, RepeatsUntilInvalidatedAndStopsWhenTargetDies)
{
    auto* target = new QObject;
    int fired = 0;
    QPointer<Timer> timer = Timer::scheduledTimer(5, true, target, [&](Timer&) { ++fired; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return fired >= 3; }));
    delete target;
    const int atDeath = fired;
    testsupport::pump(40);
    EXPECT_EQ(fired, atDeath);
    EXPECT_TRUE(timer.isNull());
}

TEST(Timer, OneShotFiresOnce)
{
    QObject target;
    int fired = 0;
    QPointer<Timer> timer = Timer::scheduledTimer(1, false, &target, [&](Timer& t) {
        ++fired;
        EXPECT_FALSE(t.isValid());
    });
    testsupport::pump(30);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(timer.isNull());
}

TEST(ClockTimer, AManualClockFiresDueTimersInDeadlineOrder)
{
    ManualClock clock;
    QStringList fired;
    ClockTimer every(nullptr);
    every.setInterval(100);
    QObject::connect(&every, &ClockTimer::timeout, [&] { fired << QStringLiteral("every@%1").arg(clock.now()); });
    ClockTimer once;
    once.setSingleShot(true);
    QObject::connect(&once, &ClockTimer::timeout, [&] {
        fired << QStringLiteral("once@%1").arg(clock.now());
        every.setInterval(50);  // the next period is the new one
    });
    const qint64 t0 = clock.now();
    every.start();
    once.start(150);
    EXPECT_EQ(every.remainingTime(), 100);
    clock.advance(99);
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_EQ(every.remainingTime(), 1);
    clock.advance(161);  // to t0 + 260
    EXPECT_EQ(fired, (QStringList{QStringLiteral("every@%1").arg(t0 + 100), QStringLiteral("once@%1").arg(t0 + 150),
                                  QStringLiteral("every@%1").arg(t0 + 200), QStringLiteral("every@%1").arg(t0 + 250)}));
    EXPECT_FALSE(once.isActive());
    EXPECT_EQ(once.remainingTime(), -1);
    EXPECT_EQ(every.remainingTime(), 40);

    // A handler that starts its timer again begins a new period from the firing; a stop holds.
    fired.clear();
    QObject::disconnect(&every, nullptr, nullptr, nullptr);
    QObject::connect(&every, &ClockTimer::timeout, [&] {
        fired << QStringLiteral("restart");
        every.start(70);
    });
    clock.advance(40 + 69);
    EXPECT_EQ(fired.size(), 1);
    clock.advance(1);
    EXPECT_EQ(fired.size(), 2);
    every.stop();
    clock.advance(1000);
    EXPECT_EQ(fired.size(), 2);
}

TEST(ClockTimer, RunsOnTheRealClockAgainWithItsRemainingTime)
{
    ClockTimer timer;
    timer.setSingleShot(true);
    int fired = 0;
    QObject::connect(&timer, &ClockTimer::timeout, [&] { ++fired; });
    {
        ManualClock clock;
        timer.start(1000);
        clock.advance(990);
        testsupport::pump(30);
        EXPECT_EQ(fired, 0);  // the real time that passed does not count
    }
    EXPECT_LE(timer.remainingTime(), 10);
    EXPECT_TRUE(testsupport::waitUntil([&] { return fired == 1; }, 5000));
    EXPECT_FALSE(timer.isActive());
}

TEST(Dispatch, AfterRunsOnTheUiClockAndWithoutADelayOnTheNextTurn)
{
    ManualClock clock;
    QStringList ran;
    Dispatch::after(1000, [&] { ran << QStringLiteral("later"); });
    Dispatch::after(400, [&] { ran << QStringLiteral("sooner"); });
    Dispatch::after(0, [&] { ran << QStringLiteral("now"); });
    testsupport::pump(30);
    EXPECT_EQ(ran, QStringList{QStringLiteral("now")});  // the real time that passed does not count
    clock.advance(399);
    EXPECT_EQ(ran.size(), 1);
    clock.advance(1);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("now"), QStringLiteral("sooner")}));
    clock.advance(599);
    EXPECT_EQ(ran.size(), 2);
    clock.advance(1);
    EXPECT_EQ(ran.last(), QStringLiteral("later"));
    // From a worker thread, the delay starts once the main queue has taken the block.
    std::atomic<bool> queued{false};
    std::thread worker([&] {
        Dispatch::after(100, [&] { ran << QStringLiteral("from a worker"); });
        queued = true;
    });
    worker.join();
    ASSERT_TRUE(queued);
    testsupport::pump(0);
    clock.advance(99);
    EXPECT_EQ(ran.size(), 3);
    clock.advance(1);
    EXPECT_EQ(ran.last(), QStringLiteral("from a worker"));
}

TEST(Timer, TicksOnTheUiClock)
{
    ManualClock clock;
    QObject target;
    int fired = 0;
    QPointer<Timer> timer = Timer::scheduledTimer(1000, true, &target, [&](Timer&) { ++fired; });
    testsupport::pump(30);
    clock.advance(999);
    EXPECT_EQ(fired, 0);
    clock.advance(1);
    EXPECT_EQ(fired, 1);
    clock.advance(2000);
    EXPECT_EQ(fired, 3);
    timer->invalidate();
    clock.advance(5000);
    EXPECT_EQ(fired, 3);
}

TEST(Dispatch, AfterWithDeadContextIsDropped)
{
    int ran = 0;
    auto* context = new QObject;
    Dispatch::after(1, [&] { ++ran; }, context);
    Dispatch::after(1, [&] { ran += 10; });
    delete context;
    testsupport::pump(30);
    EXPECT_EQ(ran, 10);
}

// The test main lets the work a test left on the shared worker pool end before that test's
// sandbox goes: run on into the next test, it would use that test's stores while they are being
// replaced (the settings store of the old home is deleted).
namespace {
std::atomic<int> g_leftTaskTestGeneration{0};
std::atomic<int> g_leftTaskSeenGeneration{0};
}  // namespace

TEST(WorkerPool, ATestLeavesATaskRunning)
{
    g_leftTaskTestGeneration = Sandbox::generation();
    Dispatch::asyncGlobal([] {
        QThread::msleep(300);
        g_leftTaskSeenGeneration = Sandbox::generation();
    });
}

TEST(WorkerPool, ItEndsBeforeTheNextTestsSandbox)
{
    if (g_leftTaskTestGeneration == 0)
        GTEST_SKIP() << "runs after WorkerPool.ATestLeavesATaskRunning";
    EXPECT_EQ(g_leftTaskSeenGeneration, g_leftTaskTestGeneration);
    EXPECT_NE(Sandbox::generation(), g_leftTaskTestGeneration);
}

TEST(OperationQueue, RunsAtMostTheMaximumAtOnce)
{
    std::atomic<int> running{0}, peak{0}, done{0};
    // Each operation holds its thread until the test lets one go: the queue must then start the
    // next in its place, and never a fourth beside three that run.
    QSemaphore gate;
    OperationQueue queue(3);
    const auto openGate = qScopeGuard([&] { gate.release(12); });  // before the queue waits for its threads
    for (int i = 0; i < 12; ++i) {
        queue.addOperation([&] {
            const int now = ++running;
            int seen = peak.load();
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
            gate.acquire();
            --running;
            ++done;
        });
    }
    for (int released = 0; released < 12; ++released) {
        const int expected = std::min(3, 12 - released);
        ASSERT_TRUE(testsupport::waitUntil([&] { return done.load() == released && running.load() == expected; }, 10000))
            << released << " let go, " << running.load() << " running";
        gate.release();
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done.load(), 12);
    EXPECT_EQ(peak.load(), 3);
}

TEST(UserDefaults, KindsSurviveARestart)
{
    auto& d = UserDefaults::standard();
    d.setBool(true, "b");
    d.setInteger(42, "i");
    d.setDouble(2.5, "d");
    d.setString("文本", "s");
    d.setObject(QVariantList{1, "x"}, "l");
    d.setObject(QVariantMap{{"id", "7"}}, "m");
    d.setObject(QByteArray("\x00\x01", 2), "data");
    ASSERT_TRUE(d.synchronize());

    UserDefaults reopened(d.filePath());
    EXPECT_TRUE(reopened.boolForKey("b"));
    EXPECT_EQ(reopened.integerForKey("i"), 42);
    EXPECT_DOUBLE_EQ(reopened.doubleForKey("d"), 2.5);
    EXPECT_EQ(reopened.stringForKey("s"), "文本");
    EXPECT_EQ(reopened.arrayForKey("l"), (QVariantList{1, "x"}));
    EXPECT_EQ(reopened.dictionaryForKey("m").value("id").toString(), "7");
    EXPECT_EQ(reopened.dataForKey("data"), QByteArray("\x00\x01", 2));
    EXPECT_TRUE(reopened.loadError().isEmpty());
    // Wrong kinds read as empty, never as garbage.
    EXPECT_TRUE(reopened.dictionaryForKey("s").isEmpty());
    EXPECT_TRUE(reopened.arrayForKey("m").isEmpty());
}

TEST(UserDefaults, CorruptFileIsSetAsideAndReported)
{
    const QString path = Sandbox::preferencesPath() + "/broken.defaults";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a preferences file");
    }
    UserDefaults d(path);
    EXPECT_FALSE(d.loadError().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    const auto aside = QDir(Sandbox::preferencesPath()).entryList({"broken.defaults.corrupt-*"});
    EXPECT_EQ(aside.size(), 1);
    d.setString("v", "k");
    EXPECT_TRUE(d.synchronize());
}

// A file over the bound is set aside as a damaged one is, before anything of it is read; one
// within it loads.
TEST(UserDefaults, OversizedFileIsSetAsideUnread)
{
    const struct {
        const char* name;
        qint64 valueBytes;
        bool loads;
    } cases[] = {
        {"within the bound", UserDefaults::kMaxFileBytes / 2, true},
        {"over the bound", UserDefaults::kMaxFileBytes + 1, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Sandbox::preferencesPath() + QStringLiteral("/big%1.defaults").arg(++n);
        {
            UserDefaults d(path);
            d.setString("remembered", "userName");
            d.setObject(QByteArray(c.valueBytes, 'x'), "blob");
            ASSERT_TRUE(d.synchronize());
        }
        UserDefaults reopened(path);
        EXPECT_EQ(reopened.loadError().isEmpty(), c.loads);
        EXPECT_EQ(reopened.stringForKey("userName"), c.loads ? QStringLiteral("remembered") : QString());
        EXPECT_EQ(QFile::exists(path), c.loads);
        const auto aside = QDir(Sandbox::preferencesPath()).entryList({QStringLiteral("big%1.defaults.oversized-*").arg(n)});
        EXPECT_EQ(aside.size(), c.loads ? 0 : 1);
        // The next save writes a small file of its own.
        reopened.setString("v", "k");
        EXPECT_TRUE(reopened.synchronize());
        EXPECT_LT(QFileInfo(path).size(), c.loads ? UserDefaults::kMaxFileBytes : 1024);
    }
}

TEST(UserDefaults, ChangesAreWrittenWithoutExplicitSync)
{
    auto& d = UserDefaults::standard();
    d.setString("later", "k");
    testsupport::pump(5);
    UserDefaults reopened(d.filePath());
    EXPECT_EQ(reopened.stringForKey("k"), "later");
}

TEST(UserDefaults, KeysTheSettingsNameSecretFollowEveryChangeOfTheSettings)
{
    const QString key = QStringLiteral("sessionKeyOfThisTest");
    EXPECT_FALSE(UserDefaults::isSecretKey(key));
    const struct {
        const char* setting;
        QString keys;
        bool secret;
    } steps[] = {
        {"secrets/sessionKeys", QStringLiteral("token, ") + key, true},
        {"secrets/sessionKeys", QStringLiteral("token"), false},
        {"secrets/keys", key, true},
        {"secrets/keys", QString(), false},
    };
    for (const auto& step : steps) {
        Config::setOverride(QLatin1String(step.setting), step.keys);
        EXPECT_EQ(UserDefaults::isSecretKey(key), step.secret) << step.setting << " " << step.keys.toStdString();
    }
    Config::setOverride(QStringLiteral("secrets/keys"), key);
    ASSERT_TRUE(UserDefaults::isSecretKey(key));
    Config::clearOverrides();
    EXPECT_FALSE(UserDefaults::isSecretKey(key));
}

TEST(KeyedArchiver, RoundTripAndForeignFile)
{
    const QString path = Sandbox::documentsPath() + "/obj.archive";
    const QVariantMap value{{"name", "甲"}, {"list", QVariantList{1, 2}}};
    ASSERT_TRUE(KeyedArchiver::archiveRootObject(value, path));
    EXPECT_EQ(KeyedArchiver::unarchiveObjectWithFile(path).toMap(), value);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage");
    f.close();
    EXPECT_FALSE(KeyedArchiver::unarchiveObjectWithFile(path).isValid());
    EXPECT_FALSE(KeyedArchiver::unarchiveObjectWithFile(path + ".missing").isValid());
}

TEST(Values, LooseReads)
{
    struct Case { QVariant value; QString text; QString described; qint64 integer; };
    const Case cases[] = {
        {QVariant(), "", "(null)", 0},
        {QVariant::fromValue(nullptr), "", "(null)", 0},
        {1, "1", "1", 1},
        {"1", "1", "1", 1},
        {1.0, "1", "1", 1},
        {1.5, "1.5", "1.5", 1},
        {true, "1", "1", 1},
        {" 12abc", " 12abc", " 12abc", 12},
        {"-3", "-3", "-3", -3},
        {"abc", "abc", "abc", 0},
        {"99999999999999999999", "99999999999999999999", "99999999999999999999",
         std::numeric_limits<qint64>::max()},
        {qint64(1700000000000), "1700000000000", "1700000000000", 1700000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(Values::string(c.value), c.text);
        EXPECT_EQ(Values::describe(c.value), c.described);
        EXPECT_EQ(Values::integer(c.value), c.integer);
    }
    EXPECT_TRUE(Values::isCode("1", 1));
    EXPECT_TRUE(Values::isCode(1, 1));
    EXPECT_FALSE(Values::isCode(QVariant(), 0));
    EXPECT_EQ(Values::string(QVariantMap{{"a", 1}}), "");
}

TEST(Values, Json)
{
    QString error;
    const QVariantMap m = Values::mapFromJson(R"({"code":1,"data":{"id":"7"}})", &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(Values::integer(m.value("code")), 1);
    EXPECT_EQ(Values::toJson(QVariantMap{{"a", 1}}), QByteArray(R"({"a":1})"));
    EXPECT_TRUE(Values::toJson(QVariantMap{{"a", 1}}, true).contains("\n"));
    EXPECT_EQ(Values::toJson(QString("x\"y")), QByteArray(R"("x\"y")"));
    EXPECT_FALSE(Values::fromJson("{broken", &error).isValid());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(Values::mapFromJson("[1,2]", &error).isEmpty());
    EXPECT_EQ(error, "not an object");
}
