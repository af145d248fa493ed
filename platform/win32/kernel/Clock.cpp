// GetTickCount and Sleep over the layer's clock.
#include "win32/kernel/Clock.h"

#include "win32/kernel/Settings.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "testing/PlatformTesting.h"

namespace dvplatform {
namespace {

std::atomic<bool> g_testClock{false};
std::atomic<uint64_t> g_testNow{0};

uint64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace

uint64_t NowMs() {
    return g_testClock.load() ? g_testNow.load() : MonotonicMs();
}

bool TestClockInstalled() {
    return g_testClock.load();
}

void AdvanceTestClock(uint64_t ms) {
    if (g_testClock.load()) g_testNow.fetch_add(ms);
}

}  // namespace dvplatform

namespace dvtest {

void InstallTestClock(DWORD start) {
    dvplatform::g_testNow.store(start);
    dvplatform::g_testClock.store(true);
    dvplatform::RestartQuitTime();
}

void SetTestClock(DWORD now) {
    // Keeps the 64-bit time monotonic: a value below the current low 32 bits means the count
    // wrapped, as a real tick count would.
    const uint64_t current = dvplatform::g_testNow.load();
    uint64_t next = (current & ~uint64_t{0xFFFFFFFF}) | now;
    if (next < current) next += uint64_t{1} << 32;
    dvplatform::g_testNow.store(next);
}

void AdvanceTestClock(DWORD ms) {
    dvplatform::AdvanceTestClock(ms);
}

void UninstallTestClock() {
    dvplatform::g_testClock.store(false);
}

bool IsTestClockInstalled() {
    return dvplatform::g_testClock.load();
}

}  // namespace dvtest

extern "C" {

DWORD WINAPI GetTickCount(void) {
    return static_cast<DWORD>(dvplatform::NowMs());
}

void WINAPI Sleep(DWORD milliseconds) {
    // Under the test clock a sleep passes at once and moves the clock, so tests never wait.
    if (dvplatform::TestClockInstalled()) {
        dvplatform::AdvanceTestClock(milliseconds);
        return;
    }
    timespec wait{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // extern "C"
