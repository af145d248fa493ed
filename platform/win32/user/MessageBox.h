// Message boxes (MessageBoxA): the hook points of the message-box sink and of the callbacks that
// run while a box is open.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace dvplatform {

// A box as MessageBoxA shows it (a null caption is shown as "Error").
struct MessageBoxShown {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// The sink sees every box as it opens, before the back end shows it (the tests keep a log). Its
// result, when not 0, is the box's answer, given as soon as the box may end, in place of the
// one the back end's box gives.
using MessageBoxSink = std::function<int(const MessageBoxShown& box)>;
void SetMessageBoxSink(MessageBoxSink sink);

// Runs the callback once, when the next message box has opened (its owner disabled); that box
// then stays open until the thread's queue has run empty, and gives the answer it would have
// given. Several callbacks serve the next boxes in order.
void AddMessageBoxOpenCallback(std::function<void(HWND owner)> callback);
void ClearMessageBoxOpenCallbacks();

}  // namespace dvplatform
