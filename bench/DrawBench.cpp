// The DirectDraw present of a 640 x 480 16-bit back buffer into a window, full screen (a flip)
// and windowed (a blit onto the primary through the window's clipper), side by side with the
// software display's present of the same picture into the same window. The windows are the
// headless back end's: what is measured is the layer's own work (the copy onto the primary, the
// conversion into the window's store), not a display's.
#include <benchmark/benchmark.h>

#include <ddraw.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchRatios.h"
#include "SoftDisplay.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

[[maybe_unused]] const int kHeadless = setenv("DRAVIK_BACKEND", "headless", 0);

// A smooth picture whose neighbouring pixels differ by 1 (the same in 5-5-5 and 5-6-5 terms).
std::vector<uint16_t> Picture() {
    std::vector<uint16_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[y * kWidth + x] = static_cast<uint16_t>(1 + ((x + y) & 0x3FFF));
    return pixels;
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A visible 640 x 480 window at the screen's origin, without a frame.
HWND BenchWindow() {
    static const bool registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = "DravikDrawBench";
        return RegisterClassExA(&windowClass) != 0;
    }();
    if (!registered) return nullptr;
    const HWND window = CreateWindowExA(0, "DravikDrawBench", "bench", WS_POPUP, 0, 0, kWidth,
                                        kHeight, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    return window;
}

void Fill(IDirectDrawSurface7* surface, const std::vector<uint16_t>& picture) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    if (surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return;
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, &picture[y * kWidth],
                    kWidth * 2);
    surface->Unlock(nullptr);
}

IDirectDraw7* NewDirectDraw() {
    IDirectDraw7* dd = nullptr;
    DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr);
    return dd;
}

void BM_DirectDrawFlip(benchmark::State& state) {
    const HWND window = BenchWindow();
    IDirectDraw7* dd = NewDirectDraw();
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    d.dwBackBufferCount = 1;
    IDirectDrawSurface7* front = nullptr;
    IDirectDrawSurface7* back = nullptr;
    DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    if (!window || !dd ||
        dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) != DD_OK ||
        dd->SetDisplayMode(kWidth, kHeight, 16, 0, 0) != DD_OK ||
        dd->CreateSurface(&d, &front, nullptr) != DD_OK ||
        front->GetAttachedSurface(&caps, &back) != DD_OK) {
        state.SkipWithError("no full-screen DirectDraw");
        return;
    }
    // Both buffers of the chain hold the picture.
    const std::vector<uint16_t> picture = Picture();
    Fill(back, picture);
    front->Flip(nullptr, DDFLIP_WAIT);
    Fill(back, picture);
    for (auto _ : state) {
        benchmark::DoNotOptimize(front->Flip(nullptr, DDFLIP_WAIT));
        benchmark::ClobberMemory();
    }
    back->Release();
    front->Release();
    dd->Release();
    DestroyWindow(window);
}
BENCHMARK(BM_DirectDrawFlip);

void BM_DirectDrawWindowedPresent(benchmark::State& state) {
    const HWND window = BenchWindow();
    IDirectDraw7* dd = NewDirectDraw();
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* back = nullptr;
    IDirectDrawClipper* clipper = nullptr;
    if (!window || !dd || dd->SetCooperativeLevel(window, DDSCL_NORMAL) != DD_OK ||
        dd->CreateSurface(&d, &primary, nullptr) != DD_OK ||
        dd->CreateClipper(0, &clipper, nullptr) != DD_OK) {
        state.SkipWithError("no windowed DirectDraw");
        return;
    }
    clipper->SetHWnd(0, window);
    primary->SetClipper(clipper);
    clipper->Release();
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    d.dwWidth = kWidth;
    d.dwHeight = kHeight;
    if (dd->CreateSurface(&d, &back, nullptr) != DD_OK) {
        state.SkipWithError("no back buffer");
        return;
    }
    Fill(back, Picture());
    RECT client{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        benchmark::DoNotOptimize(primary->Blt(&client, back, nullptr, DDBLT_WAIT, nullptr));
        benchmark::ClobberMemory();
    }
    back->Release();
    primary->Release();
    dd->Release();
    DestroyWindow(window);
}
BENCHMARK(BM_DirectDrawWindowedPresent);

// The software display's present of back surface 0 into the window's DC.
void BM_SoftwarePresentToWindow(benchmark::State& state) {
    const HWND window = BenchWindow();
    _ENGINE engine{};
    engine.bitsPerPixel = 16;
    engine.maxSurfaces = 1;
    CSoftDisplay display(&engine);
    display.CreateSurface(kWidth, kHeight, 0, 0);
    const std::vector<uint16_t> picture = Picture();
    display.SetSurfacePixels(0, reinterpret_cast<const uint8_t*>(picture.data()));
    const HDC dc = GetDC(window);
    for (auto _ : state) {
        benchmark::DoNotOptimize(display.Present(dc, 0, 0, 0));
        benchmark::ClobberMemory();
    }
    ReleaseDC(window, dc);
    DestroyWindow(window);
}
BENCHMARK(BM_SoftwarePresentToWindow);

DV_BENCH_RATIO("DirectDraw flip, 640x480 5-6-5 full screen vs the software display's present",
               "BM_DirectDrawFlip", "BM_SoftwarePresentToWindow");
DV_BENCH_RATIO("DirectDraw windowed present (blit onto the primary) vs the software present",
               "BM_DirectDrawWindowedPresent", "BM_SoftwarePresentToWindow");

}  // namespace
