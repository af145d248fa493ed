// Device contexts: one record per live HDC, for window DCs (GetDC, BeginPaint) and for the
// memory DCs that gdi32 creates (CreateCompatibleDC, a DirectDraw surface's GetDC).
//
// Every DC resolves to a DcTarget: the pixel rows it draws on, top row first (stride is
// negative for a bottom-up bitmap). A window DC's target is its window's client pixel store
// (32 bits a pixel, XRGB), looked up on every call, so a DC of a destroyed window resolves to
// nothing; a memory DC's target is whatever gdi32 put into memoryTarget (the selected
// bitmap, or a DirectDraw surface's memory), empty until then. A 16-bit target says whether its
// pixels are 5-5-5 (DIB sections) or 5-6-5. The text state (colours, background mode) belongs
// to the DC.
//
// After drawing into a window DC's target, call NoteDcDrawn (NotePresent for a present from
// SetDIBitsToDevice), so that the window's pixels are shown.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace dvplatform {

struct DcTarget {
    uint8_t* top = nullptr;
    ptrdiff_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
    int bitsPerPixel = 0;  // 32 for window stores; 16, 24 or 32 for bitmaps; 8 too for surfaces
    bool rgb565 = false;   // 16 bits a pixel: 5-6-5 (a DirectDraw surface) instead of 5-5-5

    uint8_t* Row(int64_t y) const { return top + static_cast<ptrdiff_t>(y) * stride; }
    bool Empty() const { return top == nullptr || width <= 0 || height <= 0; }
};

enum class DcKind { kWindow, kMemory };

struct DcState {
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
};

struct DeviceContext {
    HDC handle = nullptr;
    DcKind kind = DcKind::kWindow;
    HWND window = nullptr;  // a window DC's window
    DcState state;
    // Memory DCs: the target and the objects gdi32 selected into it.
    DcTarget memoryTarget;
    HGDIOBJ selectedBitmap = nullptr;
    HGDIOBJ selectedFont = nullptr;
    void* owner = nullptr;  // free for the code that made the DC
};

// Creates a window DC (null for a null or unknown window) or a memory DC record.
HDC CreateWindowDc(HWND window);
HDC CreateMemoryDc();
// The record of a live DC; null otherwise.
DeviceContext* FindDc(HDC dc);
// Removes the record; false when the DC is unknown.
bool DestroyDc(HDC dc);
// The pixels a DC draws on; false (and an empty target) for a null, unknown or empty DC.
bool ResolveDc(HDC dc, DcTarget* target);

// The DC's window pixels changed (area in DC coordinates; null: all).
void NoteDcDrawn(HDC dc, const RECT* area);
// A frame was presented onto a window DC through SetDIBitsToDevice: shows the pixels and runs
// the present observers.
void NotePresent(HDC dc);
// A frame was presented into the window another way (DirectDraw): runs the present observers,
// after the caller showed the pixels.
void CountWindowPresent(HWND window);
// Observers of presents (tests count them and step their clock, unattended runs count frames).
void AddPresentObserver(std::function<void(HWND window)> observer);

// Drops every DC record (used between tests).
void ResetDcs();

}  // namespace dvplatform
