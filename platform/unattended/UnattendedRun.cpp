// Unattended runs (the demo, the Xvfb checks, tests of whole programs), on every back end:
// DRAVIK_QUIT_AFTER_FRAMES and DRAVIK_QUIT_AFTER_MS post WM_CLOSE to the first top-level window
// once, after that many presents or milliseconds of the layer's clock; DRAVIK_SCREENSHOT writes
// that window's client area as PNG when it is destroyed; and headless, the pointer rests on the
// first top-level window once it is shown (the WM_MOUSEMOVE a pointer over a new window gives).
// The core knows nothing of these settings: this file installs itself through its hook points.
#include <cairo.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "backend/Backend.h"
#include "win32/gdi/DeviceContext.h"
#include "win32/kernel/Clock.h"
#include "win32/kernel/Settings.h"
#include "win32/user/Input.h"
#include "win32/user/MessageQueue.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

class UnattendedRun final : public EventSource {
  public:
    UnattendedRun() {
        AddEventSource(this);
        AddSettingsObserver([this] { Restart(); });
        AddClockObserver([this] { m_startMs = NowMs(); });
        AddPresentObserver([this](HWND) { CountPresent(); });
        AddWindowDestroyingHook([this](WindowRecord& record) { NoteDestroying(record); });
        AddWindowDestroyedHook([this](WindowRecord& record) { WriteScreenshot(record); });
    }

    bool Pump(bool idle) override {
        if (QuitTimeReached()) return PostQuitClose();
        return idle && PlacePointer();
    }

    bool NextDue(uint64_t* due) const override { return QuitTime(due); }

  private:
    // The counts start again whenever the settings are read, and the time whenever the clock
    // changes, so that DRAVIK_QUIT_AFTER_MS runs on the clock in use.
    void Restart() {
        m_startMs = NowMs();
        m_presents = 0;
        m_quitPosted = false;
        m_pointerPlaced = false;
        m_shotWindow = nullptr;
    }

    static bool Unattended() {
        const Settings& settings = CurrentSettings();
        return settings.quitAfterFrames > 0 || settings.quitAfterMs > 0 ||
               !settings.screenshot.empty();
    }

    bool QuitTime(uint64_t* due) const {
        const int64_t after = CurrentSettings().quitAfterMs;
        if (after <= 0 || m_quitPosted) return false;
        *due = m_startMs + static_cast<uint64_t>(after);
        return true;
    }

    bool QuitTimeReached() const {
        uint64_t due = 0;
        return QuitTime(&due) && NowMs() >= due;
    }

    void CountPresent() {
        const int64_t after = CurrentSettings().quitAfterFrames;
        if (after > 0 && ++m_presents >= after) PostQuitClose();
    }

    // Once the moment has come it is spent, even with no window to close, so that nothing
    // keeps waiting for it.
    bool PostQuitClose() {
        if (m_quitPosted) return false;
        m_quitPosted = true;
        const HWND window = FirstTopLevelWindow();
        return window != nullptr && PostMessageA(window, WM_CLOSE, 0, 0) != FALSE;
    }

    bool PlacePointer() {
        if (m_pointerPlaced || !Unattended() || std::string(CurrentBackend().Name()) != "headless")
            return false;
        const HWND window = FirstTopLevelWindow();
        RECT client{};
        if (!window || !IsWindowVisible(window) || !GetClientRect(window, &client)) return false;
        m_pointerPlaced = true;
        InputEvent event;
        event.kind = InputEvent::Kind::kMouse;
        event.window = window;
        event.mouseMessage = WM_MOUSEMOVE;
        event.x = client.right / 2;
        event.y = client.bottom / 2;
        QueueInputEvent(event);
        DeliverInputEvents();
        return true;
    }

    // Whether the window is the first top-level one is asked as its destruction begins, before
    // it stops counting as live.
    void NoteDestroying(const WindowRecord& record) {
        if (record.handle == FirstTopLevelWindow()) m_shotWindow = record.handle;
    }

    void WriteScreenshot(const WindowRecord& record) {
        if (record.handle != m_shotWindow) return;
        m_shotWindow = nullptr;
        const std::string& file = CurrentSettings().screenshot;
        if (file.empty() || record.store == nullptr) return;
        cairo_surface_flush(record.store);
        if (cairo_surface_write_to_png(record.store, file.c_str()) != CAIRO_STATUS_SUCCESS)
            std::fprintf(stderr, "dravik: could not write the screenshot %s\n", file.c_str());
    }

    uint64_t m_startMs = 0;
    int64_t m_presents = 0;
    bool m_quitPosted = false;
    bool m_pointerPlaced = false;
    HWND m_shotWindow = nullptr;
};

UnattendedRun g_unattendedRun;

}  // namespace
}  // namespace dvplatform
