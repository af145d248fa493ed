// The message loop of a modal dialog or message box: while it is open the thread's messages
// keep reaching every window (timers, posted messages, paints), and the owner gets
// WM_ENTERIDLE whenever the queue runs empty, as on the original platform.
#pragma once

#include <windows.h>

#include <functional>

namespace dvplatform {

enum class ModalEnd {
    kEnded,             // ended() said so
    kQuit,              // a WM_QUIT came; it is posted again for the outer loop
    kNothingToWaitFor,  // no message can ever come (headless with nothing scripted)
};

// Runs until ended(queueIdle) is true: it is asked before each message, and again with true
// when the queue has run empty and the owner has had its WM_ENTERIDLE (MSGF_DIALOGBOX, lParam
// the modal window, which may be null). dispatch handles each message taken.
ModalEnd RunModalLoop(HWND owner, HWND modal, const std::function<bool(bool queueIdle)>& ended,
                      const std::function<void(const MSG&)>& dispatch);

}  // namespace dvplatform
