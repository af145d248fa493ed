// MessageBoxA: every box goes to the message-box sink, then the display back end shows it. While
// it is open its owner takes no input, and the modal loop keeps the thread's messages running
// (timers, posted messages, paints reach every window), as the original platform's boxes do.
#include "win32/user/MessageBox.h"

#include <deque>

#include "backend/Backend.h"
#include "win32/user/ModalLoop.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

MessageBoxSink& Sink() {
    static MessageBoxSink sink;
    return sink;
}

std::deque<std::function<void(HWND)>>& OpenCallbacks() {
    static std::deque<std::function<void(HWND)>> callbacks;
    return callbacks;
}

}  // namespace

void SetMessageBoxSink(MessageBoxSink sink) {
    Sink() = std::move(sink);
}

void AddMessageBoxOpenCallback(std::function<void(HWND)> callback) {
    OpenCallbacks().push_back(std::move(callback));
}

void ClearMessageBoxOpenCallbacks() {
    OpenCallbacks().clear();
}

int DefaultMessageBoxAnswer(UINT type) {
    switch (type & 0x0F) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDYES;
        case 0x02:  // abort, retry, ignore
            return IDABORT;
        case 0x05:  // retry, cancel
            return IDRETRY;
        default:
            return IDOK;
    }
}

int ClosedMessageBoxAnswer(UINT type) {
    switch (type & 0x0F) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case 0x05:  // retry, cancel
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
    }
}

}  // namespace dvplatform

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const dvplatform::MessageBoxShown shown{owner, text != nullptr ? text : "",
                                            caption != nullptr ? caption : "Error", type};
    const int preset = dvplatform::Sink() ? dvplatform::Sink()(shown) : 0;
    const dvplatform::DisabledOwner disabledOwner(owner);
    const std::unique_ptr<dvplatform::MessageBoxView> box =
        dvplatform::CurrentBackend().OpenMessageBox(owner, shown.text, shown.caption, type);
    // A callback (of a test) runs with the box open; the box then stays open until the queue
    // has run empty, so that what the callback started reaches the windows meanwhile.
    bool held = false;
    auto& callbacks = dvplatform::OpenCallbacks();
    if (!callbacks.empty()) {
        const std::function<void(HWND)> whileOpen = std::move(callbacks.front());
        callbacks.pop_front();
        held = true;
        if (whileOpen) whileOpen(owner);
    }
    int answer = 0;
    const auto answered = [&] {
        if (preset == 0) return box->Answered(&answer);
        answer = preset;
        return true;
    };
    const dvplatform::ModalEnd end = dvplatform::RunModalLoop(
        owner, nullptr, [&](bool queueIdle) { return (queueIdle || !held) && answered(); },
        [](const MSG& message) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        });
    return end == dvplatform::ModalEnd::kEnded ? answer : dvplatform::ClosedMessageBoxAnswer(type);
}

}  // extern "C"
