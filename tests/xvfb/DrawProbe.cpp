// DirectDraw in a real window, then full screen, for the Xvfb check; and the check of a
// screenshot against what the probe draws.
//
//   xvfb_ddraw_probe
//       A 320 x 240 window at (100, 80) shows a picture of 8 x 5 coloured blocks, blitted
//       from an off-screen surface onto the primary through a clipper ("windowed" is printed).
//       Space: full screen at 640 x 400 x 16 with two back buffers, the picture drawn into the
//       back buffer and flipped ("fullscreen"). Escape: everything released, the window's
//       rectangle printed ("restored LEFT TOP RIGHT BOTTOM"), the window closed. A timer ends
//       the probe after 60 seconds in any case.
//   xvfb_ddraw_probe check SCREEN.png windowed LEFT TOP
//       The screen shows the picture's blocks in the 320 x 240 client area at (LEFT, TOP).
//   xvfb_ddraw_probe check SCREEN.png fullscreen
//       The screen shows the 640 x 400 picture scaled to fit it, centred, aspect kept, with
//       black bars beside it.
//
// Exit status 0 when the screen shows the picture, 1 when not, 2 on bad input.
#include <ddraw.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PngPicture.h"

namespace {

constexpr int kColumns = 8, kRows = 5;
constexpr int kWindowLeft = 100, kWindowTop = 80, kWindowWidth = 320, kWindowHeight = 240;
constexpr int kFullWidth = 640, kFullHeight = 400;
constexpr UINT_PTR kFrameTimer = 1, kGiveUpTimer = 2;

uint16_t BlockColour(int column, int row) {
    const int i = row * kColumns + column;
    const int r = (i * 7 + 3) % 32, g = (i * 13 + 5) % 64, b = (i * 5 + 11) % 32;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

uint32_t Widened(uint16_t p) {
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// --- the probe ---------------------------------------------------------------------------

IDirectDraw7* g_dd = nullptr;
IDirectDrawSurface7* g_primary = nullptr;
IDirectDrawSurface7* g_back = nullptr;
bool g_fullScreen = false;

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

bool Succeeded(HRESULT result, const char* what) {
    if (result == DD_OK) return true;
    std::printf("%s failed: 0x%08X\n", what, static_cast<unsigned>(result));
    std::fflush(stdout);
    return false;
}

// The picture's blocks over the whole surface.
bool Paint(IDirectDrawSurface7* surface) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    if (!Succeeded(surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), "Lock")) return false;
    auto* bits = static_cast<uint8_t*>(d.lpSurface);
    for (DWORD y = 0; y < d.dwHeight; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(bits + y * d.lPitch);
        for (DWORD x = 0; x < d.dwWidth; ++x)
            row[x] = BlockColour(x * kColumns / d.dwWidth, y * kRows / d.dwHeight);
    }
    return Succeeded(surface->Unlock(nullptr), "Unlock");
}

void ReleaseAll() {
    if (g_back) g_back->Release();
    if (g_primary) g_primary->Release();
    if (g_dd) g_dd->Release();
    g_back = g_primary = nullptr;
    g_dd = nullptr;
}

bool StartWindowed(HWND window) {
    if (!Succeeded(
            DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_dd), IID_IDirectDraw7, nullptr),
            "DirectDrawCreateEx") ||
        !Succeeded(g_dd->SetCooperativeLevel(window, DDSCL_NORMAL), "SetCooperativeLevel"))
        return false;
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (!Succeeded(g_dd->CreateSurface(&d, &g_primary, nullptr), "CreateSurface")) return false;
    IDirectDrawClipper* clipper = nullptr;
    if (!Succeeded(g_dd->CreateClipper(0, &clipper, nullptr), "CreateClipper")) return false;
    clipper->SetHWnd(0, window);
    g_primary->SetClipper(clipper);
    clipper->Release();
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    d.dwWidth = kWindowWidth;
    d.dwHeight = kWindowHeight;
    return Succeeded(g_dd->CreateSurface(&d, &g_back, nullptr), "CreateSurface") && Paint(g_back);
}

bool StartFullScreen(HWND window) {
    ReleaseAll();
    if (!Succeeded(
            DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_dd), IID_IDirectDraw7, nullptr),
            "DirectDrawCreateEx") ||
        !Succeeded(g_dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT |
                                                         DDSCL_NOWINDOWCHANGES | DDSCL_EXCLUSIVE),
                   "SetCooperativeLevel") ||
        !Succeeded(g_dd->SetDisplayMode(kFullWidth, kFullHeight, 16, 0, 0), "SetDisplayMode"))
        return false;
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    d.dwBackBufferCount = 2;
    if (!Succeeded(g_dd->CreateSurface(&d, &g_primary, nullptr), "CreateSurface")) return false;
    DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    return Succeeded(g_primary->GetAttachedSurface(&caps, &g_back), "GetAttachedSurface");
}

// One frame: the windowed blit onto the client area, or the picture flipped to the front.
void Present(HWND window) {
    if (!g_primary || !g_back) return;
    if (g_fullScreen) {
        if (Paint(g_back)) g_primary->Flip(nullptr, DDFLIP_WAIT);
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    g_primary->Blt(&client, g_back, nullptr, DDBLT_WAIT, nullptr);
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && !g_fullScreen) {
                g_fullScreen = true;
                if (StartFullScreen(window)) {
                    Present(window);
                    Say("fullscreen");
                }
            } else if (wParam == VK_ESCAPE) {
                ReleaseAll();
                RECT rect{};
                GetWindowRect(window, &rect);
                std::printf("restored %d %d %d %d\n", static_cast<int>(rect.left),
                            static_cast<int>(rect.top), static_cast<int>(rect.right),
                            static_cast<int>(rect.bottom));
                std::fflush(stdout);
                DestroyWindow(window);
            }
            return 0;
        case WM_TIMER:
            if (wParam == kFrameTimer) Present(window);
            if (wParam == kGiveUpTimer) DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            ReleaseAll();
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

int RunProbe() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "DravikDrawProbe";
    if (!RegisterClassExA(&wc)) return 1;
    const HWND window = CreateWindowExA(0, "DravikDrawProbe", "Dravik DirectDraw probe",
                                        WS_OVERLAPPEDWINDOW, kWindowLeft, kWindowTop, kWindowWidth,
                                        kWindowHeight, nullptr, nullptr, nullptr, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    if (!StartWindowed(window)) return 1;
    Present(window);
    Say("windowed");
    SetTimer(window, kFrameTimer, 50, nullptr);
    SetTimer(window, kGiveUpTimer, 60000, nullptr);
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

// --- the check ---------------------------------------------------------------------------

// Whether the screen point shows the colour; prints the first few that do not.
bool Expect(const Picture& screen, double x, double y, uint32_t colour, int* misses) {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    const bool inside = px >= 0 && py >= 0 && px < screen.width && py < screen.height;
    const uint32_t seen = inside ? screen.At(px, py) : 0xFFFFFFFFu;
    if (seen == colour) return true;
    if ((*misses)++ < 5)
        std::printf("(%d, %d) shows %06X, not %06X\n", px, py, static_cast<unsigned>(seen),
                    static_cast<unsigned>(colour));
    return false;
}

// The blocks of a picture of width x height shown from (left, top) scaled by scale: each
// block's middle and four points halfway to its corners.
int CheckBlocks(const Picture& screen, double left, double top, double scale, int width,
                int height) {
    int misses = 0;
    const double blockWidth = double(width) / kColumns * scale;
    const double blockHeight = double(height) / kRows * scale;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const uint32_t colour = Widened(BlockColour(column, row));
            const double cx = left + (column + 0.5) * blockWidth;
            const double cy = top + (row + 0.5) * blockHeight;
            for (const double dx : {0.0, -0.25, 0.25})
                for (const double dy : {0.0, -0.25, 0.25})
                    Expect(screen, cx + dx * blockWidth, cy + dy * blockHeight, colour, &misses);
        }
    }
    return misses;
}

int RunCheck(int argc, char** argv) {
    Picture screen;
    if (argc < 4 || !LoadPng(argv[2], &screen)) return 2;
    const std::string mode = argv[3];
    if (mode == "windowed" && argc == 6) {
        const int left = std::atoi(argv[4]), top = std::atoi(argv[5]);
        const int misses = CheckBlocks(screen, left, top, 1, kWindowWidth, kWindowHeight);
        if (misses == 0)
            std::printf("the %dx%d client area at (%d, %d) shows the blitted picture\n",
                        kWindowWidth, kWindowHeight, left, top);
        return misses == 0 ? 0 : 1;
    }
    if (mode == "fullscreen" && argc == 4) {
        const double scale =
            std::min(double(screen.width) / kFullWidth, double(screen.height) / kFullHeight);
        const double left = (screen.width - kFullWidth * scale) / 2;
        const double top = (screen.height - kFullHeight * scale) / 2;
        int misses = CheckBlocks(screen, left, top, scale, kFullWidth, kFullHeight);
        // The bars beside the picture are black.
        if (top >= 2) {
            Expect(screen, screen.width / 2.0, top / 2, 0, &misses);
            Expect(screen, screen.width / 2.0, screen.height - top / 2, 0, &misses);
        }
        if (left >= 2) {
            Expect(screen, left / 2, screen.height / 2.0, 0, &misses);
            Expect(screen, screen.width - left / 2, screen.height / 2.0, 0, &misses);
        }
        if (misses == 0)
            std::printf("the %dx%d screen shows the %dx%d picture scaled by %.2f at (%.0f, %.0f)\n",
                        screen.width, screen.height, kFullWidth, kFullHeight, scale, left, top);
        return misses == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "usage: %s check SCREEN.png windowed LEFT TOP | fullscreen\n", argv[0]);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "check") == 0) return RunCheck(argc, argv);
    return RunProbe();
}
