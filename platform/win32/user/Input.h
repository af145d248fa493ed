// Native input (InputEvent, backend/Core.h) turned into messages while the queue pumps, and the
// keyboard state.
#pragma once

#include <windows.h>

#include <functional>

#include "backend/Core.h"

namespace dvplatform {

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
