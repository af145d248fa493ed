// GetTickCount and Sleep over the layer's clock.
#include "win32/kernel/Clock.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <vector>

namespace dvplatform {
namespace {

// Null means the monotonic clock. The pointer is borrowed and nothing here deletes it, so a source
// must outlive its installation.
std::atomic<ClockSource*> g_source{nullptr};

std::vector<std::function<void()>>& Observers() {
    // Built on first use, so observers can be added during static initialisation of other files,
    // in whatever order that runs.
    static std::vector<std::function<void()>> observers;
    return observers;
}

uint64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace

void SetClockSource(ClockSource* source) {
    g_source.store(source);
    // The source is stored first, so an observer that calls NowMs already reads the new clock.
    for (const auto& observer : Observers()) observer();
}

void AddClockObserver(std::function<void()> observer) {
    Observers().push_back(std::move(observer));
}

uint64_t NowMs() {
    const ClockSource* source = g_source.load();
    return source != nullptr ? source->NowMs() : MonotonicMs();
}

bool ClockReplaced() {
    return g_source.load() != nullptr;
}

void AdvanceClock(uint64_t ms) {
    if (ClockSource* source = g_source.load()) source->Advance(ms);
}

}  // namespace dvplatform

extern "C" {

DWORD WINAPI GetTickCount(void) {
    // Keeps the low 32 bits: 4294967301 ms is reported as 5.
    return static_cast<DWORD>(dvplatform::NowMs());
}

void WINAPI Sleep(DWORD milliseconds) {
    // A clock source passes the sleep at once by moving forward, so tests never wait.
    if (dvplatform::ClockReplaced()) {
        dvplatform::AdvanceClock(milliseconds);
        return;
    }
    timespec wait{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the time left back into wait, so a sleep cut short by a signal goes on with
    // the remainder.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // extern "C"
