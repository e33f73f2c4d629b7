/*
 * Checks the running time, the nesting of starts and stops, and the copying of Timer. Loops that
 * keep the processor busy make time pass, with a steady clock as an independent limit. Times are
 * compared exactly only while the timer stands still.
 */
#include "util/Timer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using vorl::Timer;

// Spends process time until the timer has seen some, or a few seconds passed.
void burnUntilCounted(const Timer& timer, double above)
{
    // The deadline ends the loop even if the timer never advances; the expectation after the call
    // then fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Writes to a volatile cannot be optimised away, so the loop really costs time.
    volatile double sink = 0.0;
    while (timer.getTime() <= above && std::chrono::steady_clock::now() < deadline)
        for (int i = 0; i < 100000; ++i)
            sink = sink + i * 0.5;
}

void burn(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    volatile double sink = 0.0;
    while (std::chrono::steady_clock::now() < end)
        sink = sink + 1.0;
}

TEST(TimerTest, MeasuresOnlyWhileRunning)
{
    Timer timer;
    EXPECT_EQ(timer.getTime(), 0.0);
    EXPECT_FALSE(timer.isRunning());

    timer.start();
    EXPECT_TRUE(timer.isRunning());
    burnUntilCounted(timer, 0.0);
    EXPECT_GT(timer.getTime(), 0.0);
    timer.stop(true);
    EXPECT_FALSE(timer.isRunning());

    const double stopped = timer.getTime();
    // Works instead of sleeping, because process time hardly advances during a sleep and a timer
    // left running could go unnoticed.
    burn(0.05);
    EXPECT_EQ(timer.getTime(), stopped);

    // A second run adds to the first.
    timer.start();
    burnUntilCounted(timer, stopped);
    timer.stop(false);
    EXPECT_GT(timer.getTime(), stopped);

    timer.reset();
    EXPECT_EQ(timer.getTime(), 0.0);
    EXPECT_FALSE(timer.isRunning());
}

TEST(TimerTest, NestedStopsCloseOnlyTheOutermostLevel)
{
    Timer timer;
    timer.start();
    timer.start();
    // stop(true) closes one level, so two starts need two of them; stop(false) below ends both at
    // once.
    timer.stop(true);
    EXPECT_TRUE(timer.isRunning());
    timer.stop(true);
    EXPECT_FALSE(timer.isRunning());

    timer.start();
    timer.start();
    timer.stop(false);
    EXPECT_FALSE(timer.isRunning());
    // stop(false) cleared the count: one pair is a full level again.
    timer.start();
    timer.stop(true);
    EXPECT_FALSE(timer.isRunning());
}

TEST(TimerTest, UnmatchedStopsAndResetDoNotUnbalanceLaterNesting)
{
    Timer timer;
    // Stops without a start must not take the count below 0, or the single start that follows
    // would not balance its stop.
    timer.stop(true);
    timer.stop(true);
    timer.start();
    timer.stop(true);
    EXPECT_FALSE(timer.isRunning());

    // The clock keeps running through a reset, with the count back at 0.
    timer.start();
    timer.start();
    timer.reset();
    EXPECT_TRUE(timer.isRunning());
    timer.stop(true);
    EXPECT_FALSE(timer.isRunning());
}

TEST(TimerTest, CopiesTakeTheStateButKeepTheirOwnClock)
{
    Timer source;
    source.start();
    source.start();
    Timer target;
    target = source;
    EXPECT_TRUE(target.isRunning());

    source.stop(false);
    EXPECT_TRUE(target.isRunning());
    target.stop(true);
    EXPECT_TRUE(target.isRunning());  // the copied count was 2
    target.stop(true);
    EXPECT_FALSE(target.isRunning());

    const Timer copy(source);
    EXPECT_FALSE(copy.isRunning());
    // The source is stopped, so both times stand still and can be compared exactly.
    EXPECT_EQ(copy.getTime(), source.getTime());
}

}  // namespace
