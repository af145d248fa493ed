// Message boxes (MessageBoxA): the hook point of callbacks that run while a box is open.
#pragma once

#include <windows.h>

#include <functional>

namespace dvplatform {

// Runs the callback once, when the next message box has opened (its owner disabled); that box
// then stays open until the thread's queue has run empty, and gives the answer it would have
// given. Several callbacks serve the next boxes in order.
void AddMessageBoxOpenCallback(std::function<void(HWND owner)> callback);
void ClearMessageBoxOpenCallbacks();

}  // namespace dvplatform
