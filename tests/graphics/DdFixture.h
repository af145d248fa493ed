// A fixture for the DirectDraw display and sprite table: a clean platform, a window, the
// record of a small game on it, and a display made on demand; helpers that read surfaces.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "DdDisplay.h"
#include "HostRecord.h"
#include "PlatformFixture.h"

namespace fixtures {

class DdTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        engine = fixtures::HostRecord();
        engine.maxSurfaces = 2;  // two back buffers full screen
        engine.surfaceMemory = 1;
        window = MakeWindow(200, 100);
        engine.hWnd = window;
    }
    void TearDown() override {
        display.reset();
        PlatformTest::TearDown();
    }
    // A display set up at 640 x 480 (or the size given); its CreateSurface result.
    LONG Create(int width = 640, int height = 480) {
        display = std::make_unique<CDdDisplay>(&engine);
        return display->CreateSurface(width, height, 0, 0);
    }
    DEVICESTATE& state() { return *display->GetDeviceState(); }
    // Between the cases of a table: no display, the DirectDraw layer as it starts, no messages.
    void Restart() {
        display.reset();
        dvtest::ResetDrawTesting();
        dvtest::ClearMessageBoxLog();
    }

    _ENGINE engine{};
    HWND window = nullptr;
    std::unique_ptr<CDdDisplay> display;
};

inline DDSURFACEDESC2 DescriptionOf(IDirectDrawSurface7* surface) {
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    surface->GetSurfaceDesc(&description);
    return description;
}

// Writes value over every pixel of the back buffer's record, through its pitch.
inline void FillRecord(SURFACEINFO* record, LONG pitch, uint16_t value) {
    for (int y = 0; y < record->height; ++y)
        for (int x = 0; x < record->width; ++x)
            std::memcpy(record->pixels + (static_cast<size_t>(y) * pitch + x) * 2, &value, 2);
}

// A 5-6-5 pixel as a window's store shows it (each channel widened to 8 bits).
inline uint32_t Widened565(uint16_t p) {
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

}  // namespace fixtures
