// The thread's message queue: PeekMessageA, GetMessageA and their helpers, posting, sending,
// dispatching, translating keys, and DefWindowProcA.
#include "win32/user/MessageQueue.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

#include "backend/Backend.h"
#include "win32/kernel/Clock.h"
#include "win32/user/Input.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

// As on the original platform, a queue holds at most this many posted messages.
constexpr size_t kQueueLimit = 10000;

// Other threads may post, so the posted messages and the quit flag are guarded.
std::mutex g_queueMutex;
// Messages are taken from the front and normally added at the back. PostToQueue can also insert at
// the front, which TranslateMessage uses for characters.
std::deque<MSG> g_posted;
// Quitting is a flag, not a queue entry, so WM_QUIT can wait behind posted messages. Two
// PostQuitMessage calls before a retrieval give one WM_QUIT with the later code.
bool g_quitPosted = false;
int g_quitCode = 0;
DWORD g_lastMessageTime = 0;
uint64_t g_defWindowProcCalls = 0;

// A function-local static is built on first use, so a source registered during another file's
// static initialisation still finds the list constructed.
std::vector<EventSource*>& EventSources() {
    static std::vector<EventSource*> sources;
    return sources;
}

// Null means any window and -1 means messages without a window, so neither is looked up; any other
// handle must have a record.
bool WindowFilterValid(HWND window) {
    return window == nullptr || window == reinterpret_cast<HWND>(-1) ||
           FindWindowRecord(window) != nullptr;
}

// Takes the oldest posted message that passes the filter, skipping others without disturbing their
// order. With remove false it stays queued and the next call finds it again.
bool TakePosted(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
        if (!MatchesFilter(it->hwnd, it->message, window, filterMin, filterMax)) continue;
        *msg = *it;
        if (remove) g_posted.erase(it);
        return true;
    }
    return false;
}

// Takes no filter arguments: a pending quit is reported even to a caller asking for one window or
// a narrow message range.
bool TakeQuit(MSG* msg, bool remove) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (!g_quitPosted) return false;
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, GetTickCount(), {}};
    if (remove) g_quitPosted = false;
    return true;
}

// Makes a WM_PAINT from window state instead of a stored message, so many invalidations of one
// window give a single WM_PAINT.
bool TakePaint(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    for (HWND candidate : AllWindows()) {
        const WindowRecord* record = FindWindowRecord(candidate);
        if (record == nullptr || !record->hasUpdate || !IsWindowVisible(candidate)) continue;
        if (!MatchesFilter(candidate, WM_PAINT, window, filterMin, filterMax)) continue;
        // WM_PAINT stays until the window is validated; removing it changes nothing.
        *msg = MSG{candidate, WM_PAINT, 0, 0, GetTickCount(), {}};
        return true;
    }
    return false;
}

bool NothingPosted() {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    return g_posted.empty() && !g_quitPosted;
}

// Must be called without the queue lock: NothingPosted takes it, and std::mutex cannot be locked
// twice by one thread.
void Pump() {
    CurrentBackend().PumpEvents();
    DeliverInputEvents();
    // Sources may be added while one delivers, so they are walked by index.
    bool delivered = false;
    for (size_t i = 0; i < EventSources().size(); ++i) {
        // A source is passed true only while nothing is posted and no earlier source in this round
        // has delivered.
        if (EventSources()[i]->Pump(!delivered && NothingPosted())) delivered = true;
    }
}

// The earliest time a source has something, before *due when hasDue is set.
void NoteSourcesDue(uint64_t* due, bool* hasDue) {
    for (const EventSource* source : EventSources()) {
        uint64_t next = 0;
        // With *due at 500, a source due at 300 replaces it and one due at 800 does not; without a
        // time yet, the first one found is taken.
        if (source->NextDue(&next) && (!*hasDue || next < *due)) {
            *due = next;
            *hasDue = true;
        }
    }
}

}  // namespace

// A window filter also accepts messages of that window's descendants. The value -1 accepts only
// messages whose window is null.
bool MatchesFilter(HWND msgWindow, UINT message, HWND window, UINT filterMin, UINT filterMax) {
    if (window == reinterpret_cast<HWND>(-1)) {
        if (msgWindow != nullptr) return false;
    } else if (window != nullptr && msgWindow != window && !IsDescendant(msgWindow, window)) {
        return false;
    }
    // Both bounds zero switch the range check off. Otherwise the range is inclusive, so 5 to 0
    // matches nothing.
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

// One non-blocking look at the queue, shared by PeekMessageA and GetMessageA. *msg is written only
// when something is found.
bool FindMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (msg == nullptr) return false;
    Pump();
    const bool removing = (remove & PM_REMOVE) != 0;
    MSG found{};
    // The || chain sets the priority: posted messages, quit, paint, then timers. A window that
    // stays invalid therefore keeps due timers from being reached whenever its WM_PAINT passes the
    // filter.
    const bool any = TakePosted(&found, window, filterMin, filterMax, removing) ||
                     TakeQuit(&found, removing) ||
                     TakePaint(&found, window, filterMin, filterMax) ||
                     TakeDueTimer(window, filterMin, filterMax, removing, &found);
    if (!any) return false;
    if (found.time == 0) found.time = GetTickCount();
    g_lastMessageTime = found.time;
    // A message that is only peeked at is not reported here, so a key counts once, when it is
    // really taken.
    if (removing) NoteKeyRetrieved(found);
    *msg = found;
    return true;
}

// True means "look again", not that a message is ready: the wake-up may concern something the
// filter rejects. GetMessageA therefore loops.
bool WaitForMessage(HWND window, UINT filterMin, UINT filterMax) {
    uint64_t due = 0;
    bool hasDue = NextTimerDue(window, filterMin, filterMax, &due);
    NoteSourcesDue(&due, &hasDue);
    if (hasDue) {
        const uint64_t now = NowMs();
        if (due <= now) return true;
        // With a replaced clock nothing sleeps. If now is 1200 and the next due time 1500, the
        // clock moves on by 300 and the timer is due at once.
        if (ClockReplaced()) {
            AdvanceClock(due - now);
            return true;
        }
        const uint64_t wait = due - now;
        // A finite wait must not become INFINITE when narrowed to DWORD, so long waits are capped
        // one below it. The result is ignored because running out of time is the expected end.
        CurrentBackend().WaitForEvents(wait >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(wait));
        return true;
    }
    if (CurrentBackend().WaitForEvents(INFINITE)) return true;
    std::fprintf(stderr,
                 "dravik: GetMessageA has nothing to wait for (no posted message, timer or "
                 "display event can come)\n");
    return false;
}

// Returns false when the queue is full: the 10000th message is accepted and the next refused. A
// time of 0 means "not stamped yet"; a given time is kept.
bool PostToQueue(const MSG& msg, bool front) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (g_posted.size() >= kQueueLimit) return false;
    MSG stamped = msg;
    if (stamped.time == 0) stamped.time = GetTickCount();
    if (front) {
        g_posted.push_front(stamped);
    } else {
        g_posted.push_back(stamped);
    }
    return true;
}

void ForgetWindow(HWND window) {
    {
        // The inner block releases the lock before the timers are dropped, so ForgetTimersOf runs
        // without it.
        std::lock_guard<std::mutex> lock(g_queueMutex);
        std::erase_if(g_posted, [window](const MSG& msg) { return msg.hwnd == window; });
    }
    ForgetTimersOf(window);
}

// Only the pointer is kept and nothing here deletes it, so the source must outlive any pumping.
void AddEventSource(EventSource* source) {
    if (source != nullptr) EventSources().push_back(source);
}

uint64_t DefWindowProcCallCount() {
    return g_defWindowProcCalls;
}

// Clears messages, quit state and last message time; event sources and the DefWindowProcA call
// count stay.
void ResetQueue() {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_posted.clear();
    g_quitPosted = false;
    g_quitCode = 0;
    g_lastMessageTime = 0;
}

}  // namespace dvplatform

using dvplatform::FindWindowRecord;

namespace {

// The character of a key on a US keyboard layout, or 0 when the key gives none.
char CharacterOfKey(UINT vk, bool shift, bool capsLock, bool control) {
    if (vk >= 'A' && vk <= 'Z') {
        // Control turns letters into control codes: 'C' is 67, and 67 - 65 + 1 gives 3. Shift and
        // Caps Lock do not matter then.
        if (control) return static_cast<char>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other, so both together give a lower-case letter.
        const bool upper = shift != capsLock;
        return static_cast<char>(upper ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') {
        // Indexed by the digit itself: shift with '2' picks entry 2, '@'.
        static const char kShiftedDigits[] = ")!@#$%^&*(";
        return shift ? kShiftedDigits[vk - '0'] : static_cast<char>(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + vk - VK_NUMPAD0);
    struct Pair {
        UINT vk;
        char plain;
        char shifted;
    };
    static const Pair kKeys[] = {
        {VK_SPACE, ' ', ' '},  {VK_RETURN, '\r', '\r'}, {VK_BACK, '\b', '\b'},
        {VK_TAB, '\t', '\t'},  {VK_ESCAPE, 27, 27},     {VK_MULTIPLY, '*', '*'},
        {VK_ADD, '+', '+'},    {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
        {VK_DIVIDE, '/', '/'}, {0xBA, ';', ':'},        {0xBB, '=', '+'},
        {0xBC, ',', '<'},      {0xBD, '-', '_'},        {0xBE, '.', '>'},
        {0xBF, '/', '?'},      {0xC0, '`', '~'},        {0xDB, '[', '{'},
        {0xDC, '\\', '|'},     {0xDD, ']', '}'},        {0xDE, '\'', '"'},
    };
    for (const Pair& key : kKeys) {
        if (key.vk == vk) return shift ? key.shifted : key.plain;
    }
    return 0;
}

}  // namespace

extern "C" {

BOOL WINAPI PeekMessageA(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove) {
    if (!dvplatform::WindowFilterValid(wnd)) return dvplatform::RefuseInvalidWindow(FALSE);
    return dvplatform::FindMessage(msg, wnd, filterMin, filterMax, remove) ? TRUE : FALSE;
}

// Returns FALSE only for WM_QUIT and -1 on failure, so a caller testing just for non-zero takes a
// failure for a message.
BOOL WINAPI GetMessageA(LPMSG msg, HWND wnd, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!dvplatform::WindowFilterValid(wnd)) return dvplatform::RefuseInvalidWindow(-1);
    for (;;) {
        if (dvplatform::FindMessage(msg, wnd, filterMin, filterMax, PM_REMOVE)) {
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        if (!dvplatform::WaitForMessage(wnd, filterMin, filterMax)) {
            SetLastError(ERROR_TIMEOUT);
            return -1;
        }
    }
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (msg == nullptr) return FALSE;
    // Key releases give no character, but count as key messages: TRUE, as for any key message.
    if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) return TRUE;
    const bool system = msg->message == WM_SYSKEYDOWN;
    if (msg->message != WM_KEYDOWN && !system) return FALSE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const char character = CharacterOfKey(vk, shift, capsLock, control);
    if (character == 0) return TRUE;
    // Going through unsigned char keeps a negative char from being sign-extended in wParam. The
    // key's time and position are carried over.
    const MSG charMessage{msg->hwnd,
                          static_cast<UINT>(system ? WM_SYSCHAR : WM_CHAR),
                          static_cast<WPARAM>(static_cast<unsigned char>(character)),
                          msg->lParam,
                          msg->time,
                          msg->pt};
    // Placed at the front so the character arrives before messages already waiting, such as the
    // next key press.
    dvplatform::PostToQueue(charMessage, true);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // A timer with a procedure calls it instead of the window procedure.
        const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    // A message posted without a window has no procedure to go to; the message loop itself must
    // handle it.
    if (msg->hwnd == nullptr) return 0;
    return dvplatform::CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// A null window is allowed and queues a message that a filter of -1 finds. The time is passed as 0
// so that PostToQueue stamps it.
BOOL WINAPI PostMessageA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wnd != nullptr && dvplatform::LiveWindow(wnd) == nullptr) return FALSE;
    if (!dvplatform::PostToQueue(MSG{wnd, message, wParam, lParam, 0, {}}, false)) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return TRUE;
}

// Calls the window procedure directly and returns its result; the message never enters the queue
// and overtakes everything posted.
LRESULT WINAPI SendMessageA(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dvplatform::LiveWindow(wnd) == nullptr) return 0;
    return dvplatform::CallWindowProcedure(wnd, message, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
    std::lock_guard<std::mutex> lock(dvplatform::g_queueMutex);
    dvplatform::g_quitPosted = true;
    dvplatform::g_quitCode = exitCode;
}

LRESULT WINAPI DefWindowProcA(HWND wnd, UINT message, WPARAM, LPARAM) {
    ++dvplatform::g_defWindowProcCalls;
    switch (message) {
        case WM_NCCREATE:
            // Zero from WM_NCCREATE would refuse the window's creation.
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(wnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint validates the window; without it TakePaint would report the same WM_PAINT
            // again and again.
            BeginPaint(wnd, &paint);
            EndPaint(wnd, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 0;
        default:
            return 0;
    }
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc != nullptr ? proc(wnd, message, wParam, lParam) : 0;
}

DWORD WINAPI GetMessageTime(void) {
    // Set by FindMessage for peeked messages as well as removed ones.
    return dvplatform::g_lastMessageTime;
}

}  // extern "C"
