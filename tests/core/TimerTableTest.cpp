// The timer table: unsigned 32-bit elapsed time, strictly greater than the interval, across
// the wrap of the tick count; index checks; what each operation does to the last tick.
#include <gtest/gtest.h>

#include "TestClock.h"
#include "TimerTable.h"

using fixtures::TestClock;

namespace {

struct CheckCase {
    const char* name;
    DWORD start;
    uint32_t interval;
    DWORD now;
    bool due;
};

TEST(TimerTable, CheckTimerIsStrictlyGreaterAndWraps) {
    const CheckCase cases[] = {
        {"exact interval", 1000, 1000, 2000, false},
        {"one past the interval", 1000, 1000, 2001, true},
        {"before the wrap, exact", 4294967040u, 512, 256, false},
        {"before the wrap, one past", 4294967040u, 512, 257, true},
        {"started at the last tick", 0xFFFFFFFFu, 0, 0, true},
        {"no time passed, interval 0", 5, 0, 5, false},
    };
    TestClock clock;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTimerTable timers(3);
        clock.Set(c.start);
        timers.StartTimer(1, c.interval);
        clock.Set(c.now);
        EXPECT_EQ(timers.CheckTimer(1), c.due);
        // A true result moves the last tick to now: the next true needs a further interval.
        if (c.due) {
            EXPECT_FALSE(timers.CheckTimer(1));
        }
    }
}

TEST(TimerTable, RestartOfAClearedEntryHasIntervalZero) {
    TestClock clock;
    clock.Set(100);
    CTimerTable timers(2);
    timers.StartTimer(0, 50);
    timers.ClearTimer(0);
    EXPECT_EQ(timers.IsTimerActive(0), 0);
    EXPECT_FALSE(timers.CheckTimer(0));
    timers.RestartTimer(0);
    EXPECT_EQ(timers.IsTimerActive(0), 1);
    EXPECT_FALSE(timers.CheckTimer(0));
    clock.Advance(1);
    EXPECT_TRUE(timers.CheckTimer(0));
}

TEST(TimerTable, RestartKeepsTheInterval) {
    TestClock clock;
    clock.Set(0);
    CTimerTable timers(1);
    timers.StartTimer(0, 10);
    clock.Set(8);
    timers.RestartTimer(0);
    clock.Set(18);
    EXPECT_FALSE(timers.CheckTimer(0));
    clock.Set(19);
    EXPECT_TRUE(timers.CheckTimer(0));
}

TEST(TimerTable, LapTimerMeasuresAndRestarts) {
    TestClock clock;
    clock.Set(4294967290u);
    CTimerTable timers(2);
    EXPECT_EQ(timers.LapTimer(0), 0);  // inactive: 0, and stays inactive
    EXPECT_EQ(timers.IsTimerActive(0), 0);
    timers.StartTimer(0, 0);
    clock.Advance(16);  // across the wrap
    EXPECT_EQ(timers.LapTimer(0), 16);
    clock.Advance(3);
    EXPECT_EQ(timers.LapTimer(0), 3);
}

TEST(TimerTable, IndexesOutsideTheTableAreRefused) {
    TestClock clock;
    clock.Set(10);
    CTimerTable timers(4);
    for (const int index : {-1, 4, 1000}) {
        SCOPED_TRACE(index);
        timers.StartTimer(index, 1);
        timers.RestartTimer(index);
        timers.ClearTimer(index);
        EXPECT_EQ(timers.IsTimerActive(index), 0);
        EXPECT_FALSE(timers.CheckTimer(index));
        EXPECT_EQ(timers.LapTimer(index), 0);
    }
    for (int index = 0; index < 4; ++index) EXPECT_EQ(timers.IsTimerActive(index), 0);
    CTimerTable empty(-3);
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.PollTimers(), -1);
}

TEST(TimerTable, PollTimersIgnoresTheActiveByte) {
    TestClock clock;
    clock.Set(0);
    CTimerTable timers(3);
    EXPECT_EQ(timers.PollTimers(), -1);  // tick 0: nothing has passed yet
    clock.Set(1);
    EXPECT_EQ(timers.PollTimers(), 0);  // a zeroed entry counts once the tick is above 0
    EXPECT_EQ(timers.PollTimers(), 1);  // entry 0 got a fresh last tick
    timers.StartTimer(0, 100);
    timers.StartTimer(1, 100);
    timers.StartTimer(2, 5);
    clock.Advance(6);
    EXPECT_EQ(timers.PollTimers(), 2);
    EXPECT_EQ(timers.PollTimers(), -1);
}

}  // namespace
