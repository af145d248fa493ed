// A fixture for the DirectDraw tests: a clean platform, one DirectDraw object, and helpers that
// make surfaces the way the engine's display asks for them and read their memory.
#pragma once

#include <ddraw.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "PlatformFixture.h"

namespace fixtures {

// Releases a COM object when it goes out of scope.
struct ComRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};
using SurfacePtr = std::unique_ptr<IDirectDrawSurface7, ComRelease>;
using ClipperPtr = std::unique_ptr<IDirectDrawClipper, ComRelease>;

inline DDSURFACEDESC2 Description(DWORD flags, DWORD caps, DWORD width = 0, DWORD height = 0,
                                  DWORD backBuffers = 0) {
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    description.dwFlags = flags;
    description.ddsCaps.dwCaps = caps;
    description.dwWidth = width;
    description.dwHeight = height;
    description.dwBackBufferCount = backBuffers;
    return description;
}

// A surface's memory as a lock reports it: the address stays valid after the unlock.
struct SurfaceMemory {
    uint8_t* bits = nullptr;
    LONG pitch = 0;
    DWORD width = 0;
    DWORD height = 0;

    uint16_t& At16(int x, int y) const {
        return reinterpret_cast<uint16_t*>(bits + static_cast<ptrdiff_t>(y) * pitch)[x];
    }
};

inline SurfaceMemory MemoryOf(IDirectDrawSurface7* surface) {
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    SurfaceMemory memory;
    if (surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr) != DD_OK) return memory;
    memory = {static_cast<uint8_t*>(description.lpSurface), description.lPitch, description.dwWidth,
              description.dwHeight};
    surface->Unlock(nullptr);
    return memory;
}

inline DDSURFACEDESC2 DescriptionOf(IDirectDrawSurface7* surface) {
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    surface->GetSurfaceDesc(&description);
    return description;
}

// The 16-bit pixel that a 5-6-5 colour widens to in a window's store.
inline uint32_t Widened565(uint16_t p) {
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// A new DirectDraw object (null when creation fails, which the test reports).
inline IDirectDraw7* NewDirectDraw() {
    IDirectDraw7* dd = nullptr;
    EXPECT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr),
              DD_OK);
    return dd;
}

class DrawTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        dd_ = NewDirectDraw();
        ASSERT_NE(dd_, nullptr);
    }
    void TearDown() override {
        // Every surface a test made is gone then, so the object goes with its last reference.
        back_.reset();
        primary_.reset();
        if (dd_ != nullptr) {
            EXPECT_EQ(dd_->Release(), 0u);
        }
        PlatformTest::TearDown();
    }

    // The engine's windowed set-up: normal level, a primary clipped to the window, and an
    // off-screen back buffer.
    void Windowed(HWND window) {
        ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
        primary_ = Make(Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE));
        ASSERT_TRUE(primary_);
        IDirectDrawClipper* clipper = nullptr;
        ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);
        ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
        ASSERT_EQ(primary_->SetClipper(clipper), DD_OK);
        clipper->Release();  // the primary keeps it
    }

    // The engine's full-screen set-up: exclusive mode, the display mode, a primary with a
    // chain of back buffers, the first of them attached.
    void FullScreen(HWND window, DWORD width, DWORD height, DWORD backBuffers) {
        ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT |
                                                       DDSCL_NOWINDOWCHANGES | DDSCL_EXCLUSIVE),
                  DD_OK);
        ASSERT_EQ(dd_->SetDisplayMode(width, height, 16, 0, 0), DD_OK);
        primary_ = Make(Description(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                    DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 0, 0,
                                    backBuffers));
        ASSERT_TRUE(primary_);
        DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
        IDirectDrawSurface7* back = nullptr;
        ASSERT_EQ(primary_->GetAttachedSurface(&caps, &back), DD_OK);
        back_.reset(back);
    }

    SurfacePtr Make(DDSURFACEDESC2 description) {
        IDirectDrawSurface7* surface = nullptr;
        EXPECT_EQ(dd_->CreateSurface(&description, &surface, nullptr), DD_OK);
        return SurfacePtr(surface);
    }
    SurfacePtr Offscreen(DWORD width, DWORD height) {
        return Make(Description(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, width,
                                height));
    }

    HWND Shown(int width, int height) {
        const HWND window = MakeWindow(width, height);
        ShowWindow(window, SW_SHOW);
        return window;
    }

    IDirectDraw7* dd_ = nullptr;
    SurfacePtr primary_;
    SurfacePtr back_;
};

}  // namespace fixtures
