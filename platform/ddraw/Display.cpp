// The display's mode, exclusive mode and the primary surface's pixels shown in the windows.
#include "ddraw/Display.h"

#include <algorithm>
#include <array>
#include <utility>

#include "backend/Backend.h"
#include "ddraw/DrawHooks.h"
#include "win32/gdi/DeviceContext.h"
#include "win32/gdi/Gdi.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

// 8-bit pixels have no palette object here: they show as grey levels.
const std::array<uint32_t, 256>& GreyPalette() {
    // The multiplication repeats the index in three bytes, so 0x80 becomes 0x808080. The table is
    // built on the first call and then shared.
    static const std::array<uint32_t, 256> greys = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t i = 0; i < 256; ++i) table[i] = i * 0x010101u;
        return table;
    }();
    return greys;
}

RowSource SourceOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::kIndexed8:
            return RowSource::kIndexed8;
        case PixelFormat::kRgb555:
            return RowSource::kRgb555;
        case PixelFormat::kRgb565:
            return RowSource::kRgb565;
        case PixelFormat::kXrgb32:
            return RowSource::kBgrx32;
    }
    return RowSource::kRgb565;
}

LONG Clamp(int64_t value) {
    return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

Display& TheDisplay() {
    static Display display;
    return display;
}

// The screen size and the fixed format are read afresh on each call, so a mode that comes back
// later follows their current values.
DisplayMode Display::StartMode() const {
    const SIZE screen = CurrentBackend().ScreenSize();
    return DisplayMode{screen.cx, screen.cy, FixedDisplayFormat().value_or(PixelFormat::kRgb565)};
}

// The back end is asked only when the mode is first needed, or needed again after Reset. Taking
// the start mode this way does not change the generation.
const DisplayMode& Display::Mode() {
    if (!started_) {
        mode_ = StartMode();
        started_ = true;
    }
    return mode_;
}

void Display::ChangeMode(const DisplayMode& mode) {
    // Asking for the current mode again loses no surfaces. Going through Mode() also marks the
    // display as started; otherwise the next Mode() would overwrite the new mode with the start
    // mode.
    if (Mode() == mode) return;
    mode_ = mode;
    ++generation_;
    // The full-screen window covers the display in its new size.
    if (fullScreenWindow_ != nullptr) BeginFullScreen(fullScreenWindow_, {mode.width, mode.height});
}

void Display::SetMode(const DrawDevice* device, int32_t width, int32_t height, PixelFormat format) {
    ChangeMode(DisplayMode{width, height, FixedDisplayFormat().value_or(format)});
    // The owner is recorded even when the mode did not change, so the start mode still returns
    // when this device goes.
    modeOwner_ = device;
}

void Display::BeginExclusive(const DrawDevice* device, HWND window) {
    // When the device moves to another window, the former one gets its own rectangle back before
    // the new one covers the display.
    if (fullScreenWindow_ != nullptr && fullScreenWindow_ != window) {
        EndFullScreen(fullScreenWindow_);
    }
    exclusive_ = device;
    fullScreenWindow_ = window;
    BeginFullScreen(window, {Mode().width, Mode().height});
}

void Display::EndExclusive(const DrawDevice* device) {
    // Without the null test, a null device would match a display that nobody holds.
    if (exclusive_ != device || device == nullptr) return;
    exclusive_ = nullptr;
    // The window is forgotten before the mode changes. Otherwise ChangeMode would first spread it
    // over the start mode, just before EndFullScreen gives it its own rectangle.
    const HWND window = std::exchange(fullScreenWindow_, nullptr);
    if (modeOwner_ == device) {
        modeOwner_ = nullptr;
        ChangeMode(StartMode());
    }
    EndFullScreen(window);
}

void Display::DeviceReleased(const DrawDevice* device) {
    EndExclusive(device);
    // This serves a device that set the mode without holding exclusive mode. After a full
    // EndExclusive the owner is already null and nothing happens twice.
    if (modeOwner_ == device) {
        modeOwner_ = nullptr;
        ChangeMode(StartMode());
    }
}

void Display::ShowPrimary(const PixelRows& primary, const RECT& area, const DrawDevice* device,
                          HWND clipWindow, bool present) {
    if (device == exclusive_ && fullScreenWindow_ != nullptr) {
        ShowInWindow(fullScreenWindow_, primary, area, present);
    } else if (clipWindow != nullptr) {
        ShowInWindow(clipWindow, primary, area, present);
    } else {
        // Each window takes the part of the area that lies beneath its own client area; one window
        // covering another is not considered here.
        for (const HWND window : AllWindows()) {
            const WindowRecord* record = FindWindowRecord(window);
            if (record != nullptr && record->visible && !record->IsChild()) {
                ShowInWindow(window, primary, area, present);
            }
        }
    }
}

void Display::ShowInWindow(HWND window, const PixelRows& primary, const RECT& area, bool present) {
    const WindowRecord* record = FindWindowRecord(window);
    ClientPixels store;
    if (record == nullptr || !GetClientPixels(window, &store)) return;
    const POINT origin = ClientOriginOf(*record);
    const RECT client{origin.x, origin.y, Clamp(int64_t{origin.x} + store.width),
                      Clamp(int64_t{origin.y} + store.height)};
    const RECT bounds{0, 0, primary.width, primary.height};
    RECT part;
    // The part shown lies in the area, the client and the primary at once. With a client at (100,
    // 50) and an area from (0, 0) to (200, 100), the part runs from (100, 50) to (200, 100), which
    // is (0, 0) to (100, 50) in the window's store.
    if (!IntersectRect(&part, &area, &client) || !IntersectRect(&part, &part, &bounds)) return;
    const RowConverter convert = ConverterFor(SourceOf(primary.format), 32);
    const auto count = static_cast<size_t>(part.right - part.left);
    for (LONG y = part.top; y < part.bottom; ++y) {
        // Screen coordinates become store coordinates by taking off the client's origin; the store
        // has 4 bytes a pixel.
        uint8_t* to = store.top + static_cast<ptrdiff_t>(y - origin.y) * store.stride +
                      static_cast<ptrdiff_t>(part.left - origin.x) * 4;
        convert(to, primary.At(part.left, y), count, GreyPalette().data());
    }
    const RECT drawn{part.left - origin.x, part.top - origin.y, part.right - origin.x,
                     part.bottom - origin.y};
    MarkStoreDrawn(window, &drawn);
    if (present) CountWindowPresent(window);
}

// Freeing the format changes nothing at once: the current mode keeps its format until the next
// mode is set or restored.
void Display::FormatFixed() {
    if (const std::optional<PixelFormat> fixed = FixedDisplayFormat()) {
        ChangeMode(DisplayMode{Mode().width, Mode().height, *fixed});
    }
}

void Display::Reset() {
    started_ = false;
    // The generation goes on counting rather than returning to 1, so surfaces from before the
    // reset count as old.
    ++generation_;
    modeOwner_ = nullptr;
    exclusive_ = nullptr;
    fullScreenWindow_ = nullptr;
}

}  // namespace dvplatform
