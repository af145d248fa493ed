// The test hooks that reach across the core: reset, injected input, client pixels.
#include "testing/PlatformTesting.h"

#include <cstring>

#include "win32/gdi/DeviceContext.h"
#include "win32/user/Input.h"
#include "win32/user/MessageBox.h"
#include "win32/user/MessageQueue.h"
#include "win32/kernel/Settings.h"
#include "win32/user/WindowTable.h"

namespace dvtest {

void ResetPlatform() {
    dvplatform::RunResetHooks();
    dvplatform::ResetWindows();
    dvplatform::ResetDcs();
    dvplatform::ResetTimers();
    dvplatform::ResetQueue();
    dvplatform::ResetInput();
    ClearMessageBoxLog();
    SetMessageBoxAnswer(0);
    dvplatform::ClearMessageBoxOpenCallbacks();
    ResetSoundTesting();
    UninstallTestClock();
    dvplatform::ReloadSettings();
}

void InjectKey(HWND window, UINT virtualKey, bool down, UINT scanCode) {
    dvplatform::InputEvent event;
    event.kind = dvplatform::InputEvent::Kind::kKey;
    event.window = window;
    event.virtualKey = virtualKey;
    event.scanCode = scanCode;
    event.down = down;
    if (scanCode != 0) dvplatform::ScanCodeOfVirtualKey(virtualKey, &event.extended);
    dvplatform::QueueInputEvent(event);
}

void InjectMouse(HWND window, UINT message, int x, int y, WPARAM flags) {
    dvplatform::InputEvent event;
    event.kind = dvplatform::InputEvent::Kind::kMouse;
    event.window = window;
    event.mouseMessage = message;
    event.x = x;
    event.y = y;
    event.keyFlags = flags;
    dvplatform::QueueInputEvent(event);
}

void InjectFocus(HWND window, bool active) {
    dvplatform::InputEvent event;
    event.kind = dvplatform::InputEvent::Kind::kFocus;
    event.window = window;
    event.active = active;
    dvplatform::QueueInputEvent(event);
}

void InjectClose(HWND window) {
    dvplatform::InputEvent event;
    event.kind = dvplatform::InputEvent::Kind::kClose;
    event.window = window;
    dvplatform::QueueInputEvent(event);
}

void InjectResize(HWND window, int width, int height) {
    dvplatform::InputEvent event;
    event.kind = dvplatform::InputEvent::Kind::kResize;
    event.window = window;
    event.x = width;
    event.y = height;
    dvplatform::QueueInputEvent(event);
}

void OnMessageBoxOpen(std::function<void(HWND owner)> whileOpen) {
    dvplatform::AddMessageBoxOpenCallback(std::move(whileOpen));
}

ClientImage ReadClientPixels(HWND window) {
    ClientImage image;
    dvplatform::ClientPixels pixels;
    if (!dvplatform::GetClientPixels(window, &pixels)) return image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.pixels.resize(static_cast<size_t>(pixels.width) * pixels.height);
    for (int y = 0; y < pixels.height; ++y) {
        std::memcpy(&image.pixels[static_cast<size_t>(y) * pixels.width],
                    pixels.top + static_cast<ptrdiff_t>(y) * pixels.stride,
                    static_cast<size_t>(pixels.width) * 4);
    }
    for (uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFF;
    return image;
}

}  // namespace dvtest
