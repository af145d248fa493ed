/*
 * Runs a nested message loop for a modal window, taking each message through FindMessage and
 * sleeping in WaitForMessage only after the queue ran empty.
 */
#include "win32/user/ModalLoop.h"

#include "win32/user/MessageQueue.h"

namespace dvplatform {

ModalEnd RunModalLoop(HWND owner, HWND modal, const std::function<bool(bool)>& ended,
                      const std::function<void(const MSG&)>& dispatch) {
    MSG message{};
    while (!ended(false)) {
        if (FindMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return ModalEnd::kQuit;
            }
            dispatch(message);
            continue;
        }
        // The owner may have been destroyed by an earlier message, so it is checked on each pass.
        if (owner && IsWindow(owner))
            SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(modal));
        // The WM_ENTERIDLE handler may have closed the modal window.
        if (ended(true)) return ModalEnd::kEnded;
        if (!WaitForMessage(nullptr, 0, 0)) return ModalEnd::kNothingToWaitFor;
    }
    return ModalEnd::kEnded;
}

}  // namespace dvplatform
