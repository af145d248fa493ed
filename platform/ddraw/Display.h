// The display of the process: its mode (size and pixel format, the same for every DirectDraw
// object), which object holds exclusive mode and with which window, and the showing of a
// primary surface's pixels in the windows beneath it.
//
// The mode starts at the back end's screen size, 16 bits 5-6-5 (or the fixed format of the
// test hook). Every change of mode loses the surfaces made before it (their generation is
// old). A mode set by a DirectDraw object lasts until that object leaves exclusive mode or is
// released; then the start mode comes back.
//
// The primary surface is in screen coordinates. Its pixels appear in the full-screen window
// while its object holds exclusive mode (that window covers the display: its client area is
// the whole mode, from the screen's origin); else, through a clipper, in the clipper's window;
// else in every visible top-level window. Each window's part is converted into its client
// store as SetDIBitsToDevice widens the same pixels.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ddraw/PixelFormat.h"

namespace dvplatform {

class DrawDevice;

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format = PixelFormat::kRgb565;

    bool operator==(const DisplayMode&) const = default;
};

class Display {
  public:
    const DisplayMode& Mode();
    // Changes with every change of mode.
    uint64_t Generation() const { return generation_; }
    // The mode that the device asks for; a fixed format replaces the one asked.
    void SetMode(const DrawDevice* device, int32_t width, int32_t height, PixelFormat format);

    const DrawDevice* ExclusiveOwner() const { return exclusive_; }
    HWND FullScreenWindow() const { return fullScreenWindow_; }
    // The device takes exclusive mode with its window, which then covers the display.
    void BeginExclusive(const DrawDevice* device, HWND window);
    // The device leaves exclusive mode, when it holds it: its window gets its own rectangle
    // back, and the start mode comes back when the device set the mode.
    void EndExclusive(const DrawDevice* device);
    // The device's last reference is gone: as EndExclusive, and the start mode comes back when
    // the device set the mode.
    void DeviceReleased(const DrawDevice* device);

    // Shows area (screen coordinates, within the primary) of a primary surface of the device.
    // present: a frame (a flip or a blit), counted as a present of each window reached.
    void ShowPrimary(const PixelRows& primary, const RECT& area, const DrawDevice* device,
                     HWND clipWindow, bool present);

    // The test hook fixed or freed the format: the current mode takes it.
    void FormatFixed();
    // Back to the start, with no owner of exclusive mode or of the mode (between tests).
    void Reset();

  private:
    DisplayMode StartMode() const;
    void ChangeMode(const DisplayMode& mode);
    void ShowInWindow(HWND window, const PixelRows& primary, const RECT& area, bool present);

    bool started_ = false;
    DisplayMode mode_;
    uint64_t generation_ = 1;
    const DrawDevice* modeOwner_ = nullptr;
    const DrawDevice* exclusive_ = nullptr;
    HWND fullScreenWindow_ = nullptr;
};

Display& TheDisplay();

}  // namespace dvplatform
