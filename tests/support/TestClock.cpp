/*
 * Forwards to the platform's one test clock, so two objects alive at once would drive the same
 * ticks.
 */
#include "TestClock.h"

#include <PlatformTesting.h>

namespace fixtures {

TestClock::TestClock(DWORD start) {
    dvtest::InstallTestClock(start);
    dvtest::SetClockStepPerPresent(0);
}

TestClock::~TestClock() {
    // Drops any step set through SetWorkPerPresent before the clock itself goes.
    dvtest::SetClockStepPerPresent(0);
    dvtest::UninstallTestClock();
}

void TestClock::Set(DWORD tick) {
    dvtest::SetTestClock(tick);
}

void TestClock::Advance(DWORD milliseconds) {
    dvtest::AdvanceTestClock(milliseconds);
}

void TestClock::SetWorkPerPresent(DWORD milliseconds) {
    dvtest::SetClockStepPerPresent(milliseconds);
}

}  // namespace fixtures
