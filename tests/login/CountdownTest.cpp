/*
 * Drives the countdown button through its own timer, firing ticks by hand so that a countdown from
 * 60 is checked without waiting, and leaves one test to the real clock. The fixture sets the
 * language and title on a fresh button. Tests then start a countdown, tick, and read the count,
 * the title and the enabled state.
 */
#include "TestSupport.h"

#include "login/TOGetCodeButton.h"
#include "platform/foundation/UserDefaults.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GetCodeButton : public testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        button = std::make_unique<TOGetCodeButton>();
        button->setTitle(QStringLiteral("获取验证码"));
    }

    // One tick as the run loop would make it; false when no countdown is running.
    bool tick()
    {
        // The timer is fetched again for each tick, since a new start replaces it and the last
        // tick ends it.
        Timer* timer = button->timer();
        if (!timer || !timer->isValid())
            return false;
        timer->fire();
        return true;
    }

    std::unique_ptr<TOGetCodeButton> button;
};

}  // namespace

TEST_F(GetCodeButton, CountsDownOncePerTickAndComesBackAfterTheLast)
{
    for (const qint64 start : {qint64(60), qint64(5), qint64(2), qint64(1)}) {
        SCOPED_TRACE(start);
        button->timeFailBeginFrom(start);
        ASSERT_TRUE(button->timer());
        EXPECT_EQ(button->timer()->interval(), 1000);
        EXPECT_TRUE(button->timer()->repeats());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->count(), start);
        // From 5, ticks 1 to 4 leave 4, 3, 2 and 1 with the button disabled, and the fifth tick,
        // below the loop, ends the countdown. From 1 the loop is skipped and the first tick ends
        // it.
        for (qint64 k = 1; k < start; ++k) {
            ASSERT_TRUE(tick());
            EXPECT_FALSE(button->isEnabled()) << "tick " << k;
            EXPECT_EQ(button->count(), start - k);
            EXPECT_EQ(button->currentTitle(), QStringLiteral("剩余%1秒").arg(start - k));
        }
        ASSERT_TRUE(tick());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->currentTitle(), QStringLiteral("获取验证码"));
        // The closing tick enables the button without lowering the count to 0.
        EXPECT_EQ(button->count(), 1);
        EXPECT_FALSE(button->isCounting());
        EXPECT_FALSE(tick()) << "the countdown stops after its last tick";
    }
}

TEST_F(GetCodeButton, NoCountdownBelowOne)
{
    for (const qint64 start : {qint64(0), qint64(-1), qint64(-60)}) {
        SCOPED_TRACE(start);
        button->timeFailBeginFrom(start);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->isCounting());
        EXPECT_EQ(button->currentTitle(), QStringLiteral("获取验证码"));
    }
}

TEST_F(GetCodeButton, SecondCountdownShowsOneUntilItsFirstTick)
{
    button->timeFailBeginFrom(2);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("获取验证码"));  // the screen's title, disabled
    ASSERT_TRUE(tick());
    ASSERT_TRUE(tick());
    ASSERT_TRUE(button->isEnabled());

    button->timeFailBeginFrom(60);
    // The text from the countdown from 2 still shows here. The start value 60 never appears, as
    // the first tick already shows 59.
    EXPECT_EQ(button->currentTitle(), QStringLiteral("剩余1秒"));
    ASSERT_TRUE(tick());
    EXPECT_EQ(button->currentTitle(), QStringLiteral("剩余59秒"));
}

TEST_F(GetCodeButton, StartingAgainReplacesTheRunningCountdown)
{
    button->timeFailBeginFrom(60);
    QPointer<Timer> first = button->timer();
    button->timeFailBeginFrom(60);
    // The QPointer turns null if the old timer was deleted, so a deleted timer and an invalidated
    // one both pass.
    EXPECT_TRUE(!first || !first->isValid()) << "two timers would tick twice a second";
    ASSERT_TRUE(tick());
    EXPECT_EQ(button->count(), 59);
}

TEST_F(GetCodeButton, RealTimerTicksOnTheMainRunLoop)
{
    button->timeFailBeginFrom(2);
    EXPECT_FALSE(button->isEnabled());
    // A tick a second: each is awaited for three.
    EXPECT_TRUE(testsupport::waitUntil([&] { return button->count() == 1; }, 3 * TOGetCodeButton::kIntervalMs));
    EXPECT_EQ(button->currentTitle(), QStringLiteral("剩余1秒"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return button->isEnabled(); }, 3 * TOGetCodeButton::kIntervalMs));
    EXPECT_EQ(button->currentTitle(), QStringLiteral("获取验证码"));
}

TEST_F(GetCodeButton, ClosingTheScreenStopsTheTimerSafely)
{
    button->timeFailBeginFrom(60);
    QPointer<Timer> timer = button->timer();
    ASSERT_TRUE(timer);
    button.reset();
    EXPECT_TRUE(!timer || !timer->isValid());
    if (timer)
        timer->fire();  // a late tick reaches nothing
    // Runs the event loop briefly, so that work queued before the button was destroyed still gets
    // its turn inside the test.
    testsupport::pump(10);
}

TEST_F(GetCodeButton, TapsWhileCountingDoNothing)
{
    int taps = 0;
    button->addTarget(ControlEventFlag::TouchUpInside, [&](Control*) { ++taps; });
    button->timeFailBeginFrom(60);
    button->tap();
    EXPECT_EQ(taps, 0);
}
