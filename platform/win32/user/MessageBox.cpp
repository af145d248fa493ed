// MessageBoxA: every box is logged for the tests, then shown by the display back end. While it
// is open its owner takes no input, and the modal loop keeps the thread's messages running
// (timers, posted messages, paints reach every window), as the original platform's boxes do.
#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "backend/Backend.h"
#include "testing/PlatformTesting.h"
#include "win32/user/MessageBox.h"
#include "win32/user/ModalLoop.h"
#include "win32/user/WindowTable.h"

namespace {

std::mutex g_logMutex;
std::vector<dvtest::MessageBoxEntry> g_log;

std::deque<std::function<void(HWND)>>& OpenCallbacks() {
    static std::deque<std::function<void(HWND)>> callbacks;
    return callbacks;
}

}  // namespace

namespace dvplatform {

void AddMessageBoxOpenCallback(std::function<void(HWND)> callback) {
    OpenCallbacks().push_back(std::move(callback));
}

void ClearMessageBoxOpenCallbacks() {
    OpenCallbacks().clear();
}

}  // namespace dvplatform

namespace dvtest {

std::vector<MessageBoxEntry> MessageBoxLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_log;
}

void ClearMessageBoxLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.clear();
}

}  // namespace dvtest

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // A null caption is shown as "Error", as on the original platform.
    const std::string shownText = text != nullptr ? text : "";
    const std::string shownCaption = caption != nullptr ? caption : "Error";
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log.push_back({owner, shownText, shownCaption, type});
    }
    const dvplatform::DisabledOwner disabledOwner(owner);
    const std::unique_ptr<dvplatform::MessageBoxView> box =
        dvplatform::CurrentBackend().OpenMessageBox(owner, shownText, shownCaption, type);
    // A callback (of a test) runs with the box open; the box then stays open until the queue
    // has run empty, so that what the callback started reaches the windows meanwhile.
    bool held = false;
    if (!OpenCallbacks().empty()) {
        const std::function<void(HWND)> whileOpen = std::move(OpenCallbacks().front());
        OpenCallbacks().pop_front();
        held = true;
        if (whileOpen) whileOpen(owner);
    }
    int answer = 0;
    const dvplatform::ModalEnd end = dvplatform::RunModalLoop(
        owner, nullptr,
        [&](bool queueIdle) { return (queueIdle || !held) && box->Answered(&answer); },
        [](const MSG& message) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        });
    return end == dvplatform::ModalEnd::kEnded ? answer : dvplatform::ClosedMessageBoxAnswer(type);
}

}  // extern "C"
