// The platform's test clock for the lifetime of one object: the tests drive the tick count
// themselves and never wait on real time.
#pragma once

#include <windows.h>

namespace fixtures {

// Installs the test clock for its lifetime, at the given tick and with no work per present.
class TestClock {
  public:
    explicit TestClock(DWORD start = 0);
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
    void Set(DWORD tick);
    void Advance(DWORD milliseconds);
    // Every present onto a window DC moves the clock on by this much: the work of a frame.
    void SetWorkPerPresent(DWORD milliseconds);
};

}  // namespace fixtures
