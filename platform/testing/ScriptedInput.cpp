// Scripted input for tests and unattended runs: events queued ahead, delivered by the message
// pump one at a time when nothing posted is waiting.
#include "testing/ScriptedInput.h"

#include <deque>
#include <utility>

#include "testing/PlatformTesting.h"
#include "win32/user/Dialogs.h"
#include "win32/user/Input.h"
#include "win32/user/Menus.h"
#include "win32/kernel/Settings.h"
#include "win32/user/WindowTable.h"

namespace {

struct ScriptedEvent {
    std::function<void()> deliver;
};

std::deque<ScriptedEvent>& Script() {
    static std::deque<ScriptedEvent> script;
    return script;
}

[[maybe_unused]] const bool resetHooked = [] {
    dvplatform::AddResetHook([] {
        DvTestClearScript();
        dravik::ResetUnattendedPointer();
    });
    return true;
}();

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

// In an unattended run (DRAVIK_QUIT_AFTER_FRAMES, DRAVIK_QUIT_AFTER_MS or DRAVIK_SCREENSHOT
// set) the headless display's pointer rests on the first top-level window once it is shown,
// so the program gets the WM_MOUSEMOVE that a pointer over a new window gives.
bool g_pointerPlaced = false;

bool PlaceUnattendedPointer() {
    const dvplatform::Settings& settings = dvplatform::CurrentSettings();
    const bool unattended =
        settings.quitAfterFrames > 0 || settings.quitAfterMs > 0 || !settings.screenshot.empty();
    if (g_pointerPlaced || !unattended || dvtest::BackendName() != "headless") return false;
    const HWND window = dvplatform::FirstTopLevelWindow();
    RECT client{};
    if (!window || !IsWindowVisible(window) || !GetClientRect(window, &client)) return false;
    g_pointerPlaced = true;
    dvtest::InjectMouse(window, WM_MOUSEMOVE, client.right / 2, client.bottom / 2);
    dvplatform::DeliverInputEvents();
    return true;
}

bool DeliverScriptedEvent() {
    if (PlaceUnattendedPointer()) return true;
    if (Script().empty()) return false;
    ScriptedEvent event = std::move(Script().front());
    Script().pop_front();
    event.deliver();
    return true;
}

void ResetUnattendedPointer() {
    g_pointerPlaced = false;
}

}  // namespace dravik

// Input events go through the layer's input path (key states, scan codes) at once.
void DvTestQueueKey(UINT virtualKey, bool down, HWND window) {
    Queue([=] {
        dvtest::InjectKey(DefaultTarget(window), virtualKey, down);
        dvplatform::DeliverInputEvents();
    });
}

void DvTestQueueMouse(UINT message, int x, int y, WPARAM keys, HWND window) {
    Queue([=] {
        dvtest::InjectMouse(DefaultTarget(window), message, x, y, keys);
        dvplatform::DeliverInputEvents();
    });
}

void DvTestQueueFocus(bool active, HWND window) {
    Queue([=] {
        dvtest::InjectFocus(DefaultTarget(window), active);
        dvplatform::DeliverInputEvents();
    });
}

void DvTestQueueClose(HWND window) {
    Queue([=] {
        dvtest::InjectClose(DefaultTarget(window));
        dvplatform::DeliverInputEvents();
    });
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
