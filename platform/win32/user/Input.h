// Native input as the display back end (or a test) reports it. Events wait in order until the
// next PeekMessageA or GetMessageA pumps them: keys and mouse events become posted messages
// (none for a disabled window, such as the owner of an open dialog or message box),
// focus changes send WM_ACTIVATE, a close request posts WM_CLOSE, a resize sets the window's
// size (WM_SIZE), a menu choice posts WM_COMMAND.
#pragma once

#include <windows.h>

#include <functional>

namespace dvplatform {

struct InputEvent {
    enum class Kind { kKey, kMouse, kFocus, kClose, kResize, kCommand };
    Kind kind = Kind::kKey;
    HWND window = nullptr;
    // kKey: virtual key, scan code (0: derived from the key), extended key, down or up.
    UINT virtualKey = 0;
    UINT scanCode = 0;
    bool extended = false;
    bool down = false;
    // kMouse: the message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...), client position, MK_ flags.
    UINT mouseMessage = 0;
    int x = 0;
    int y = 0;
    WPARAM keyFlags = 0;
    // kFocus: gained (true) or lost; kResize: the new outer size in x, y; kCommand: the id.
    bool active = false;
    UINT commandId = 0;
};

void QueueInputEvent(const InputEvent& event);
// Turns the queued events into messages (called by the message queue while pumping).
void DeliverInputEvents();

// Set-1 scan code of a virtual key (0 when unknown); extended keys report it in *extended.
UINT ScanCodeOfVirtualKey(UINT virtualKey, bool* extended);

// Called with every key event as it is delivered (DirectInput keeps its own key state).
void AddKeyObserver(std::function<void(const InputEvent&)> observer);

// Async key state (GetAsyncKeyState) and the state as retrieved messages left it (GetKeyState).
void NoteKeyRetrieved(const MSG& message);
void ResetInput();

}  // namespace dvplatform
