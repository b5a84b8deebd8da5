// The screen timers: one-shot and repeating ticks, restart, stop, a delegate that goes
// away, and the one-second countdown timer.
#include "TestSupport.h"

#include "app/BRTimerHolder.h"
#include "app/TOConnectNSTimer.h"
#include "app/TOJobViewManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

class Counter final : public QObject, public BRTimerHolderDelegate, public TOConnectNSTimerDelegate {
public:
    void onBRTimerFired(BRTimerHolder& holder) override
    {
        ++fired;
        last = &holder;
    }
    void toStartTimer() override { ++ticks; }
    int fired = 0;
    int ticks = 0;
    BRTimerHolder* last = nullptr;
};

TEST(BRTimerHolderTest, OneShotTicksOnceAndStopAfterwardsIsHarmless)
{
    BRTimerHolder holder;
    Counter counter;
    holder.startTimer(0.02, &counter, &counter, false);
    EXPECT_TRUE(waitUntil([&] { return counter.fired == 1; }));
    EXPECT_EQ(counter.last, &holder);
    EXPECT_FALSE(holder.isRunning());
    pump(80);
    EXPECT_EQ(counter.fired, 1);
    holder.stopTimer();
    EXPECT_EQ(holder.timerDelegate(), nullptr);
}

TEST(BRTimerHolderTest, RepeatsUntilStoppedAndNothingArrivesAfterStop)
{
    BRTimerHolder holder;
    Counter counter;
    holder.startTimer(0.01, &counter, &counter, true);
    EXPECT_TRUE(waitUntil([&] { return counter.fired >= 3; }));
    holder.stopTimer();
    const int seen = counter.fired;
    pump(60);
    EXPECT_EQ(counter.fired, seen);
}

TEST(BRTimerHolderTest, RestartLeavesOnlyTheNewTimer)
{
    BRTimerHolder holder;
    Counter fast;
    Counter slow;
    holder.startTimer(0.01, &fast, &fast, true);
    EXPECT_TRUE(waitUntil([&] { return fast.fired >= 1; }));
    holder.startTimer(10, &slow, &slow, true);
    const int seen = fast.fired;
    pump(80);
    EXPECT_EQ(fast.fired, seen);
    EXPECT_EQ(slow.fired, 0);
    EXPECT_TRUE(holder.isRunning());
    holder.stopTimer();
}

TEST(BRTimerHolderTest, ReleasedDelegateGetsNothingAndHolderKeepsTicking)
{
    BRTimerHolder holder;
    auto counter = std::make_unique<Counter>();
    holder.startTimer(0.01, counter.get(), counter.get(), true);
    EXPECT_TRUE(waitUntil([&] { return counter->fired >= 1; }));
    counter.reset();
    pump(50);  // ticks reach no one, and do not crash
    EXPECT_TRUE(holder.isRunning());
    EXPECT_EQ(holder.timerDelegate(), nullptr);
    holder.stopTimer();
}

TEST(BRTimerHolderTest, TimerStopsWithItsOwner)
{
    Counter counter;
    auto owner = std::make_unique<QObject>();
    auto* holder = new BRTimerHolder(owner.get());
    holder->startTimer(0.01, &counter, &counter, true);
    EXPECT_TRUE(waitUntil([&] { return counter.fired >= 1; }));
    owner.reset();
    const int seen = counter.fired;
    pump(60);
    EXPECT_EQ(counter.fired, seen);
}

TEST(TOConnectNSTimerTest, TicksAtOnceThenEverySecondAndRestartsAfterStop)
{
    TOConnectNSTimer timer;
    Counter counter;
    timer.setDelegate(&counter, &counter);
    timer.countDownWithTimer();
    EXPECT_EQ(counter.ticks, 1);
    EXPECT_TRUE(timer.timerIsRun());
    timer.countDownWithTimer();
    EXPECT_EQ(counter.ticks, 1);
    EXPECT_TRUE(waitUntil([&] { return counter.ticks == 2; }, 3000));
    timer.timerStop();
    EXPECT_FALSE(timer.timerIsRun());
    EXPECT_EQ(timer.timer(), nullptr);
    timer.countDownWithTimer();
    EXPECT_EQ(counter.ticks, 3);
    timer.timerStop();
}

TEST(TOJobViewManagerTest, OneInstance)
{
    EXPECT_EQ(&TOJobViewManager::sharedInstance(), &TOJobViewManager::sharedInstance());
}

}  // namespace
