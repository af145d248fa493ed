// The thread's message queue: posted messages in order, the quit flag, and the WM_PAINT and
// WM_TIMER messages that are made when nothing else waits (a window with an update region, a
// due timer), as on the original platform. Modal loops (dialogs, menus) use the same calls as
// GetMessageA: FindMessage, and WaitForMessage when it found nothing.
#pragma once

#include <windows.h>

#include <cstdint>

namespace dvplatform {

// Pumps the back end and the queued input, then looks for a message matching the filter (as
// PeekMessageA's); removes it when remove has PM_REMOVE.
bool FindMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Waits until a message may be there: the next posted message, native event, due timer or
// event of a source. With a clock source installed it moves that clock to the next timer
// instead of waiting.
// False, after a line on standard error, when nothing can ever come.
bool WaitForMessage(HWND window, UINT filterMin, UINT filterMax);

// Posts a message (front: before everything already posted, as WM_CHAR from
// TranslateMessage). False when the queue is full.
bool PostToQueue(const MSG& msg, bool front);
// Drops what waits for a window that is being destroyed: posted messages and timers.
void ForgetWindow(HWND window);

// Timers (Timers.cpp): the earliest due time of a timer matching the filter, and the due
// timer to report (removing resets its due time).
bool NextTimerDue(HWND window, UINT filterMin, UINT filterMax, uint64_t* due);
bool TakeDueTimer(HWND window, UINT filterMin, UINT filterMax, bool remove, MSG* msg);
void ForgetTimersOf(HWND window);

// A source of events besides the display: the scripted input of tests, the quit of an
// unattended run. Every pump of the queue asks the sources in the order they were added; one
// that delivers something (input through QueueInputEvent and DeliverInputEvents, or a posted
// message) leaves the queue busy for the sources after it.
class EventSource {
  public:
    virtual ~EventSource() = default;
    // Delivers what is due. idle: no posted message waits and no source before this one
    // delivered in this pump (the program has dealt with everything before). True when it
    // delivered something.
    virtual bool Pump(bool idle) = 0;
    // When the source has something next, as a NowMs time (one already past: at once); false
    // when nothing is coming. A wait for a message ends then.
    virtual bool NextDue(uint64_t* due) const = 0;
};
// Adds a source for the rest of the process.
void AddEventSource(EventSource* source);

// Calls of DefWindowProcA since the process started.
uint64_t DefWindowProcCallCount();

// Whether a message matches a PeekMessageA filter.
bool MatchesFilter(HWND msgWindow, UINT message, HWND window, UINT filterMin, UINT filterMax);

void ResetQueue();
void ResetTimers();

}  // namespace dvplatform
