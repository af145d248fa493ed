// Native input turned into messages, and the keyboard state that GetKeyState reports.
#include "win32/user/Input.h"

#include <array>
#include <deque>
#include <mutex>
#include <vector>

#include "win32/user/Menus.h"
#include "win32/user/MessageQueue.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

// Guards g_events, which QueueInputEvent fills and DeliverInputEvents empties.
std::mutex g_eventsMutex;
std::deque<InputEvent> g_events;
// The list is built on first use, so an observer can be registered while other files' statics are
// still being initialized.
std::vector<std::function<void(const InputEvent&)>>& KeyObservers() {
    static std::vector<std::function<void(const InputEvent&)>> observers;
    return observers;
}
// Bit 7: down; bit 0: toggled (as GetKeyState reports).
std::array<BYTE, 256> g_keyState{};
// Changes when an event is delivered, whereas g_keyState changes when its message is noted as
// retrieved; between the two, GetAsyncKeyState is ahead of GetKeyState.
std::array<BYTE, 256> g_asyncKeyState{};

// The toggle bit flips only when a key goes from up to down, so auto-repeat leaves it alone. From
// 0x00, a press gives 0x81, a repeat 0x81, the release 0x01, the next press 0x80 and its release
// 0x00.
void SetKey(std::array<BYTE, 256>& state, UINT vk, bool down) {
    BYTE& key = state[vk & 0xFF];
    if (down && (key & 0x80) == 0) key ^= 0x01;
    key = static_cast<BYTE>(down ? (key | 0x80) : (key & ~0x80));
}

// The generic modifier keys follow their left and right keys.
void SetKeyWithGeneric(std::array<BYTE, 256>& state, UINT vk, bool down) {
    SetKey(state, vk, down);
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetKey(state, VK_SHIFT, down);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) SetKey(state, VK_CONTROL, down);
    if (vk == VK_LMENU || vk == VK_RMENU) SetKey(state, VK_MENU, down);
}

// Updates the async state, tells the observers, then posts the message. The order matters: the
// observers and the async state follow the key even when the window is disabled and gets no
// message.
void DeliverKey(const InputEvent& event) {
    bool extended = event.extended;
    UINT scan = event.scanCode;
    // An event without a scan code takes both the code and the extended flag from the table,
    // replacing the flag it came with; otherwise both are kept as given.
    if (scan == 0) scan = ScanCodeOfVirtualKey(event.virtualKey, &extended);
    // Must be read before the state is updated, or a first press would look like a repeat.
    const bool wasDown = (g_asyncKeyState[event.virtualKey & 0xFF] & 0x80) != 0;
    SetKeyWithGeneric(g_asyncKeyState, event.virtualKey, event.down);
    InputEvent delivered = event;
    delivered.scanCode = scan;
    delivered.extended = extended;
    for (auto& observer : KeyObservers()) observer(delivered);
    // lParam: repeat count 1, scan code in bits 16-23, extended bit 24, previous state bit 30,
    // transition bit 31.
    DWORD lParam = 1u | ((scan & 0xFFu) << 16);
    // For VK_RIGHT with scan code 0x4D, a first press gives 0x014D0001 and its release 0xC14D0001.
    if (extended) lParam |= 1u << 24;
    // A release reports the key as previously down even if no press was recorded.
    if (!event.down || wasDown) lParam |= 1u << 30;
    if (!event.down) lParam |= 1u << 31;
    // The keyboard's state follows the key, but a disabled window gets no key message.
    if (IsInputDisabled(event.window)) return;
    // The state already includes this event, so when VK_MENU itself is released its bit is clear;
    // the separate test below still makes that a WM_SYSKEYUP. F10 counts as a system key without
    // Alt.
    const bool alt = (g_asyncKeyState[VK_MENU] & 0x80) != 0;
    const bool system = alt || event.virtualKey == VK_MENU || event.virtualKey == VK_F10;
    const UINT message =
        event.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // A display reports keys to the top-level window; they go to its child that has the focus.
    const HWND focus = GetFocus();
    // With no focus, or with the focus outside this window's tree, the window named by the event
    // gets the key.
    const HWND target = focus && IsDescendant(focus, event.window) ? focus : event.window;
    PostToQueue(MSG{target, message, event.virtualKey, static_cast<LPARAM>(lParam), 0, {}}, false);
}

// Button messages change the async state before the disabled check, so a press on a disabled
// window still shows in GetAsyncKeyState. Other mouse messages are posted without touching it.
void DeliverMouse(const InputEvent& event) {
    const UINT message = event.mouseMessage;
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            SetKey(g_asyncKeyState, VK_LBUTTON, message == WM_LBUTTONDOWN);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            SetKey(g_asyncKeyState, VK_RBUTTON, message == WM_RBUTTONDOWN);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            SetKey(g_asyncKeyState, VK_MBUTTON, message == WM_MBUTTONDOWN);
            break;
        default:
            break;
    }
    if (IsInputDisabled(event.window)) return;
    // MAKELPARAM keeps the low 16 bits of each coordinate: x = -1, y = 5 becomes 0x0005FFFF, and
    // the receiver must sign-extend the halves.
    PostToQueue(MSG{event.window, message, event.keyFlags, MAKELPARAM(event.x, event.y), 0, {}},
                false);
}

// Keys, mouse input and closing become posted messages, while focus and size changes are applied
// directly, before the next event is taken. A new kind needs its own case here, or it is silently
// dropped.
void Deliver(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::kKey:
            DeliverKey(event);
            break;
        case InputEvent::Kind::kMouse:
            DeliverMouse(event);
            break;
        case InputEvent::Kind::kFocus:
            ActivateWindow(event.window, event.active);
            break;
        case InputEvent::Kind::kClose:
            // The event may have waited in the queue; if its window has no record by now, it is
            // dropped.
            if (FindWindowRecord(event.window) != nullptr) {
                PostToQueue(MSG{event.window, WM_CLOSE, 0, 0, 0, {}}, false);
            }
            break;
        case InputEvent::Kind::kResize:
            // For a resize, x and y carry the new width and height; SWP_NOMOVE makes the two zeros
            // before them irrelevant.
            SetWindowPos(event.window, nullptr, 0, 0, event.x, event.y,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        case InputEvent::Kind::kCommand:
            // A command of the window's menu goes through the menu's choice (menu-loop
            // messages, the closed pop-up's area invalidated; refused while the window is
            // disabled or the item grayed); any other command is posted.
            if (FindWindowRecord(event.window) != nullptr) {
                const dvplatform::MenuObject* menu =
                    dvplatform::FindMenuObject(GetMenu(event.window));
                if (menu && dvplatform::FindMenuCommand(*menu, event.commandId)) {
                    dvplatform::ChooseMenuCommand(event.window, event.commandId);
                } else {
                    PostToQueue(MSG{event.window, WM_COMMAND, event.commandId, 0, 0, {}}, false);
                }
            }
            break;
    }
}

}  // namespace

// Only stores a copy: no window or key state is touched until DeliverInputEvents runs, and nothing
// here wakes a waiting thread.
void QueueInputEvent(const InputEvent& event) {
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    g_events.push_back(event);
}

// Delivers in arrival order until the queue is empty, including events added during delivery.
void DeliverInputEvents() {
    for (;;) {
        InputEvent event;
        {
            // The lock ends before Deliver is called. Delivery runs observers and window code that
            // may queue further input, and locking this non-recursive mutex again on the same
            // thread would deadlock.
            std::lock_guard<std::mutex> lock(g_eventsMutex);
            if (g_events.empty()) return;
            event = g_events.front();
            g_events.pop_front();
        }
        Deliver(event);
    }
}

UINT ScanCodeOfVirtualKey(UINT vk, bool* extended) {
    // Cleared first, so the early returns below also leave a defined value; callers may pass null.
    if (extended != nullptr) *extended = false;
    // Letters in keyboard order, then the remaining keys (set 1 scan codes).
    static const BYTE kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (vk >= 'A' && vk <= 'Z') return kLetters[vk - 'A'];
    // The digit row starts at '1', so '9' gives 0x0A and '0' follows with 0x0B.
    if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
    if (vk == '0') return 0x0B;
    // F1 to F10 run from 0x3B to 0x44; F11 and F12 do not continue that run and are in the table
    // below.
    if (vk >= VK_F1 && vk <= VK_F10) return 0x3B + (vk - VK_F1);
    struct Key {
        UINT vk;
        BYTE scan;
        bool extended;
    };
    // Some keys share a scan code and differ only in the extended flag: VK_HOME and VK_NUMPAD7 are
    // both 0x47.
    static const Key kKeys[] = {
        {VK_ESCAPE, 0x01, false},   {VK_BACK, 0x0E, false},    {VK_TAB, 0x0F, false},
        {VK_RETURN, 0x1C, false},   {VK_CONTROL, 0x1D, false}, {VK_LCONTROL, 0x1D, false},
        {VK_RCONTROL, 0x1D, true},  {VK_SHIFT, 0x2A, false},   {VK_LSHIFT, 0x2A, false},
        {VK_RSHIFT, 0x36, false},   {VK_MENU, 0x38, false},    {VK_LMENU, 0x38, false},
        {VK_RMENU, 0x38, true},     {VK_SPACE, 0x39, false},   {VK_CAPITAL, 0x3A, false},
        {VK_F11, 0x57, false},      {VK_F12, 0x58, false},     {VK_NUMLOCK, 0x45, false},
        {VK_SCROLL, 0x46, false},   {VK_HOME, 0x47, true},     {VK_UP, 0x48, true},
        {VK_PRIOR, 0x49, true},     {VK_LEFT, 0x4B, true},     {VK_RIGHT, 0x4D, true},
        {VK_END, 0x4F, true},       {VK_DOWN, 0x50, true},     {VK_NEXT, 0x51, true},
        {VK_INSERT, 0x52, true},    {VK_DELETE, 0x53, true},   {VK_NUMPAD7, 0x47, false},
        {VK_NUMPAD8, 0x48, false},  {VK_NUMPAD9, 0x49, false}, {VK_SUBTRACT, 0x4A, false},
        {VK_NUMPAD4, 0x4B, false},  {VK_NUMPAD5, 0x4C, false}, {VK_NUMPAD6, 0x4D, false},
        {VK_ADD, 0x4E, false},      {VK_NUMPAD1, 0x4F, false}, {VK_NUMPAD2, 0x50, false},
        {VK_NUMPAD3, 0x51, false},  {VK_NUMPAD0, 0x52, false}, {VK_DECIMAL, 0x53, false},
        {VK_MULTIPLY, 0x37, false}, {VK_DIVIDE, 0x35, true},   {0xBA, 0x27, false},
        {0xBB, 0x0D, false},        {0xBC, 0x33, false},       {0xBD, 0x0C, false},
        {0xBE, 0x34, false},        {0xBF, 0x35, false},       {0xC0, 0x29, false},
        {0xDB, 0x1A, false},        {0xDC, 0x2B, false},       {0xDD, 0x1B, false},
        {0xDE, 0x28, false},
    };
    for (const Key& key : kKeys) {
        if (key.vk == vk) {
            if (extended != nullptr) *extended = key.extended;
            return key.scan;
        }
    }
    return 0;
}

// There is no removal, and ResetInput keeps the observers, so whatever one captures must stay
// valid as long as keys are delivered.
void AddKeyObserver(std::function<void(const InputEvent&)> observer) {
    KeyObservers().push_back(std::move(observer));
}

// Applies a key or button message to the state behind GetKeyState, so a program handling an older
// message sees the keys as they were at that point of the message stream, not as they are now.
void NoteKeyRetrieved(const MSG& message) {
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // The system variants count too, so keys pressed together with Alt are tracked like
            // the others.
            SetKeyWithGeneric(g_keyState, static_cast<UINT>(message.wParam),
                              message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            SetKey(g_keyState, VK_LBUTTON, message.message == WM_LBUTTONDOWN);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            SetKey(g_keyState, VK_RBUTTON, message.message == WM_RBUTTONDOWN);
            break;
        default:
            break;
    }
}

// Undelivered events are discarded along with both key states, toggles included.
void ResetInput() {
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    g_events.clear();
    g_keyState.fill(0);
    g_asyncKeyState.fill(0);
}

}  // namespace dvplatform

extern "C" {

SHORT WINAPI GetKeyState(int virtualKey) {
    const BYTE key = dvplatform::g_keyState[static_cast<unsigned>(virtualKey) & 0xFF];
    // A stored 0x81 becomes 0x8001, which is negative as a SHORT, so callers can test for a held
    // key with < 0.
    return static_cast<SHORT>(((key & 0x80) ? 0x8000 : 0) | (key & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int virtualKey) {
    const BYTE key = dvplatform::g_asyncKeyState[static_cast<unsigned>(virtualKey) & 0xFF];
    // Only the down bit is reported; the toggle bit that SetKey also keeps in this array is left
    // out.
    return static_cast<SHORT>((key & 0x80) ? 0x8000 : 0);
}

}  // extern "C"
