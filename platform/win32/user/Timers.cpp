// SetTimer/KillTimer. A timer is reported as WM_TIMER when the queue has nothing else; taking
// the message starts the next interval from that moment, so a late loop gets one WM_TIMER, not
// a burst. Times are the layer's 64-bit milliseconds, so the 32-bit tick count's wrap does not
// matter.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "win32/kernel/Clock.h"
#include "win32/kernel/Handles.h"
#include "win32/user/MessageQueue.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

// The original platform's bounds for a timer's interval.
constexpr UINT kShortestInterval = 10;
constexpr UINT kLongestInterval = 0x7FFFFFFF;

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT interval;
    TIMERPROC proc;
    uint64_t due;
    uint64_t order;  // set order, to report timers due at the same time in a fixed order
};

std::vector<Timer> g_timers;
uint64_t g_timerOrder = 0;

bool Matches(const Timer& timer, HWND window, UINT filterMin, UINT filterMax) {
    return MatchesFilter(timer.window, WM_TIMER, window, filterMin, filterMax);
}

Timer* EarliestMatching(HWND window, UINT filterMin, UINT filterMax) {
    Timer* earliest = nullptr;
    for (Timer& timer : g_timers) {
        if (!Matches(timer, window, filterMin, filterMax)) continue;
        if (earliest == nullptr || timer.due < earliest->due ||
            (timer.due == earliest->due && timer.order < earliest->order)) {
            earliest = &timer;
        }
    }
    return earliest;
}

}  // namespace

bool NextTimerDue(HWND window, UINT filterMin, UINT filterMax, uint64_t* due) {
    const Timer* timer = EarliestMatching(window, filterMin, filterMax);
    if (timer == nullptr) return false;
    *due = timer->due;
    return true;
}

bool TakeDueTimer(HWND window, UINT filterMin, UINT filterMax, bool remove, MSG* msg) {
    Timer* timer = EarliestMatching(window, filterMin, filterMax);
    const uint64_t now = NowMs();
    if (timer == nullptr || timer->due > now) return false;
    *msg = MSG{timer->window,           WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc),
               static_cast<DWORD>(now), {}};
    if (remove) timer->due = now + timer->interval;
    return true;
}

void ForgetTimersOf(HWND window) {
    if (window == nullptr) return;
    std::erase_if(g_timers, [window](const Timer& timer) { return timer.window == window; });
}

void ResetTimers() {
    g_timers.clear();
}

}  // namespace dvplatform

extern "C" {

UINT_PTR WINAPI SetTimer(HWND wnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (wnd != nullptr && dvplatform::LiveWindow(wnd) == nullptr) return 0;
    const UINT interval =
        std::clamp(elapse, dvplatform::kShortestInterval, dvplatform::kLongestInterval);
    const uint64_t due = dvplatform::NowMs() + interval;
    auto& timers = dvplatform::g_timers;
    if (wnd == nullptr) {
        // A thread timer gets a new id, unless id names one of the thread's timers.
        auto it = std::find_if(timers.begin(), timers.end(), [id](const auto& timer) {
            return timer.window == nullptr && timer.id == id && id != 0;
        });
        if (it != timers.end()) {
            *it = {nullptr, id, interval, proc, due, ++dvplatform::g_timerOrder};
            return id;
        }
        const UINT_PTR newId = dvplatform::NewHandleValue();
        timers.push_back({nullptr, newId, interval, proc, due, ++dvplatform::g_timerOrder});
        return newId;
    }
    // Setting a window's timer again replaces it.
    auto it = std::find_if(timers.begin(), timers.end(), [wnd, id](const auto& timer) {
        return timer.window == wnd && timer.id == id;
    });
    if (it != timers.end()) {
        *it = {wnd, id, interval, proc, due, ++dvplatform::g_timerOrder};
    } else {
        timers.push_back({wnd, id, interval, proc, due, ++dvplatform::g_timerOrder});
    }
    return id != 0 ? id : 1;
}

BOOL WINAPI KillTimer(HWND wnd, UINT_PTR id) {
    auto& timers = dvplatform::g_timers;
    const size_t before = timers.size();
    std::erase_if(timers,
                  [wnd, id](const auto& timer) { return timer.window == wnd && timer.id == id; });
    if (timers.size() == before) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
