// Scripted input for tests and unattended runs: events queued ahead, delivered by the message
// pump one at a time when nothing posted is waiting.
#include "testing/ScriptedInput.h"

#include <deque>
#include <utility>

#include "win32/Dialogs.h"
#include "win32/Menus.h"

namespace {

struct ScriptedEvent {
    std::function<void()> deliver;
};

std::deque<ScriptedEvent>& Script() {
    static std::deque<ScriptedEvent> script;
    return script;
}

HWND DefaultTarget(HWND window) {
    if (window) return window;
    if (HWND dialog = dravik::ActiveDialog()) return dialog;
    return dravik::LastWindowWithMenu();
}

void Queue(std::function<void()> deliver) {
    Script().push_back({std::move(deliver)});
}

}  // namespace

namespace dravik {

bool DeliverScriptedEvent() {
    if (Script().empty()) return false;
    ScriptedEvent event = std::move(Script().front());
    Script().pop_front();
    event.deliver();
    return true;
}

UINT ScanCodeOfVirtualKey(UINT key) {
    // Letters and digits by their place on the keyboard rows.
    static constexpr char kLetters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
    static constexpr UINT kLetterScans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                            0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                            0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
    for (int i = 0; i < 26; ++i)
        if (key == static_cast<UINT>(kLetters[i])) return kLetterScans[i];
    if (key >= '1' && key <= '9') return 0x02 + (key - '1');
    if (key == '0') return 0x0B;
    if (key >= VK_F1 && key <= VK_F10) return 0x3B + (key - VK_F1);
    switch (key) {
        case VK_ESCAPE:
            return 0x01;
        case VK_BACK:
            return 0x0E;
        case VK_TAB:
            return 0x0F;
        case VK_RETURN:
            return 0x1C;
        case VK_CONTROL:
        case VK_LCONTROL:
            return 0x1D;
        case VK_SHIFT:
        case VK_LSHIFT:
            return 0x2A;
        case VK_RSHIFT:
            return 0x36;
        case VK_MENU:
        case VK_LMENU:
            return 0x38;
        case VK_SPACE:
            return 0x39;
        case VK_CAPITAL:
            return 0x3A;
        case VK_F11:
            return 0x57;
        case VK_F12:
            return 0x58;
        case VK_HOME:
            return 0x47;
        case VK_UP:
            return 0x48;
        case VK_PRIOR:
            return 0x49;
        case VK_LEFT:
            return 0x4B;
        case VK_RIGHT:
            return 0x4D;
        case VK_END:
            return 0x4F;
        case VK_DOWN:
            return 0x50;
        case VK_NEXT:
            return 0x51;
        case VK_INSERT:
            return 0x52;
        case VK_DELETE:
            return 0x53;
        default:
            return 0;
    }
}

}  // namespace dravik

void DvTestQueueKey(UINT virtualKey, bool down, HWND window) {
    Queue([=] {
        // Repeat count 1, the scan code in bits 16-23; a release also sets the previous-state
        // and transition bits.
        LPARAM lParam = 1 | static_cast<LPARAM>(dravik::ScanCodeOfVirtualKey(virtualKey) << 16);
        if (!down) lParam |= static_cast<LPARAM>(0xC0000000u);
        PostMessageA(DefaultTarget(window), down ? WM_KEYDOWN : WM_KEYUP, virtualKey, lParam);
    });
}

void DvTestQueueMouse(UINT message, int x, int y, WPARAM keys, HWND window) {
    Queue([=] { PostMessageA(DefaultTarget(window), message, keys, MAKELPARAM(x, y)); });
}

void DvTestQueueFocus(bool active, HWND window) {
    Queue([=] {
        PostMessageA(DefaultTarget(window), WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    });
}

void DvTestQueueClose(HWND window) {
    Queue([=] { PostMessageA(DefaultTarget(window), WM_CLOSE, 0, 0); });
}

void DvTestQueueMenuCommand(UINT id, HWND window) {
    Queue([=] {
        HWND target = window ? window : dravik::LastWindowWithMenu();
        dravik::ChooseMenuCommand(target, id);
    });
}

void DvTestQueueDialogButton(int id) {
    Queue([=] { dravik::PressDialogButton(dravik::ActiveDialog(), id); });
}

void DvTestQueueCallback(std::function<void()> callback) {
    Queue(std::move(callback));
}

void DvTestQueueIdle() {
    Queue([] {});
}

size_t DvTestScriptLength() {
    return Script().size();
}

void DvTestClearScript() {
    Script().clear();
    dravik::ClearDialogOpenCallbacks();
}

bool DvTestChooseMenuItem(HWND window, UINT id) {
    return dravik::ChooseMenuCommand(window, id);
}

bool DvTestPressDialogButton(HWND dialog, int id) {
    return dravik::PressDialogButton(dialog, id);
}

HWND DvTestActiveDialog() {
    return dravik::ActiveDialog();
}

void DvTestOnDialogOpen(std::function<void(HWND)> callback) {
    dravik::AddDialogOpenCallback(std::move(callback));
}
