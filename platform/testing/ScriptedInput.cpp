// Scripted input for tests: events queued ahead, delivered one at a time by an event source of
// the message queue whenever nothing posted is waiting.
#include "testing/ScriptedInput.h"

#include <deque>
#include <utility>

#include "testing/PlatformTesting.h"
#include "win32/user/Dialogs.h"
#include "win32/user/Input.h"
#include "win32/user/Menus.h"
#include "win32/user/MessageQueue.h"
#include "win32/user/WindowTable.h"

namespace {

class Script final : public dvplatform::EventSource {
  public:
    bool Pump(bool idle) override {
        if (!idle || m_events.empty()) return false;
        const std::function<void()> deliver = std::move(m_events.front());
        m_events.pop_front();
        deliver();
        return true;
    }
    bool NextDue(uint64_t* due) const override {
        if (m_events.empty()) return false;
        *due = 0;  // at once: the next pump delivers the next event
        return true;
    }

    void Queue(std::function<void()> deliver) { m_events.push_back(std::move(deliver)); }
    size_t Length() const { return m_events.size(); }
    void Clear() { m_events.clear(); }

  private:
    std::deque<std::function<void()>> m_events;
};

// Added to the queue's sources on first use, after the ones the layer adds as it loads (the
// unattended run's pointer comes before the first scripted event).
Script& TheScript() {
    static Script script;
    static const bool added = (dvplatform::AddEventSource(&script), true);
    (void)added;
    return script;
}

std::deque<std::function<void(HWND)>>& DialogOpenCallbacks() {
    static std::deque<std::function<void(HWND)>> callbacks;
    return callbacks;
}

// The window most recently given a menu bar, followed from the start.
HWND g_lastMenuWindow = nullptr;

[[maybe_unused]] const bool g_observing = [] {
    dvplatform::AddMenuBarObserver([](HWND window) { g_lastMenuWindow = window; });
    dvplatform::AddDialogOpenObserver([](HWND dialog) {
        auto& callbacks = DialogOpenCallbacks();
        if (callbacks.empty()) return;
        const std::function<void(HWND)> callback = std::move(callbacks.front());
        callbacks.pop_front();
        callback(dialog);
    });
    return true;
}();

// The last window given a menu that still has it, else the first window with one.
HWND LastWindowWithMenu() {
    if (g_lastMenuWindow != nullptr && GetMenu(g_lastMenuWindow) != nullptr)
        return g_lastMenuWindow;
    for (const HWND window : dvplatform::AllWindows())
        if (GetMenu(window) != nullptr) return window;
    return nullptr;
}

HWND DefaultTarget(HWND window) {
    if (window) return window;
    if (HWND dialog = dvplatform::ActiveDialog()) return dialog;
    return LastWindowWithMenu();
}

void Queue(std::function<void()> deliver) {
    TheScript().Queue(std::move(deliver));
}

}  // namespace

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
        HWND target = window ? window : LastWindowWithMenu();
        dvplatform::ChooseMenuCommand(target, id);
    });
}

void DvTestQueueDialogButton(int id) {
    Queue([=] { dvplatform::PressDialogButton(dvplatform::ActiveDialog(), id); });
}

void DvTestQueueCallback(std::function<void()> callback) {
    Queue(std::move(callback));
}

void DvTestQueueIdle() {
    Queue([] {});
}

size_t DvTestScriptLength() {
    return TheScript().Length();
}

void DvTestClearScript() {
    TheScript().Clear();
    DialogOpenCallbacks().clear();
}

bool DvTestChooseMenuItem(HWND window, UINT id) {
    return dvplatform::ChooseMenuCommand(window, id);
}

bool DvTestPressDialogButton(HWND dialog, int id) {
    return dvplatform::PressDialogButton(dialog, id);
}

HWND DvTestActiveDialog() {
    return dvplatform::ActiveDialog();
}

void DvTestOnDialogOpen(std::function<void(HWND)> callback) {
    DialogOpenCallbacks().push_back(std::move(callback));
}
