// Update regions and painting: InvalidateRect, ValidateRect, BeginPaint/EndPaint, and the
// window DCs of GetDC/ReleaseDC. An update region is kept as its bounding rectangle.
#include <windows.h>

#include "win32/gdi/DeviceContext.h"
#include "win32/user/WindowTable.h"

namespace {

using dvplatform::FindWindowRecord;
using dvplatform::WindowRecord;

RECT ClientRectOf(const WindowRecord& record) {
    const SIZE client = dvplatform::ClientSizeOf(record);
    return RECT{0, 0, client.cx, client.cy};
}

// Grows the update region by the part of rect inside the client area; a null rect means the whole
// client area. A rect wholly outside, or a client area of no size, leaves the record as it was.
void AddToUpdate(WindowRecord& record, const RECT* rect, BOOL erase) {
    const RECT client = ClientRectOf(record);
    RECT area = client;
    if (rect != nullptr && !IntersectRect(&area, rect, &client)) return;
    if (IsRectEmpty(&area)) return;
    if (record.hasUpdate) {
        // The union also takes in the space between the two: {0, 0, 10, 10} and {90, 90, 100, 100}
        // become {0, 0, 100, 100}.
        UnionRect(&record.update, &record.update, &area);
    } else {
        record.update = area;
        record.hasUpdate = true;
    }
    // An erase request sticks: a later call without erase does not clear it, only RemoveFromUpdate
    // does.
    if (erase) record.eraseOnPaint = true;
}

void RemoveFromUpdate(WindowRecord& record, const RECT* rect) {
    if (!record.hasUpdate) return;
    // A bounding rectangle can only shrink when the validated part covers it whole.
    if (rect != nullptr) {
        RECT overlap;
        // With an update of {0, 0, 100, 100}, validating {0, 0, 100, 50} gives an overlap smaller
        // than the update, so the whole update stays pending.
        if (!IntersectRect(&overlap, rect, &record.update) ||
            !EqualRect(&overlap, &record.update)) {
            return;
        }
    }
    record.hasUpdate = false;
    record.update = RECT{};
    record.eraseOnPaint = false;
}

}  // namespace

namespace dvplatform {

// Clips to the client area first and skips a handle that has no record, so InvalidateRect is not
// reached with a window it would refuse.
void InvalidateCoveredArea(HWND window, const RECT& covered) {
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return;
    const RECT client = ClientRectOf(*record);
    RECT area{};
    if (IntersectRect(&area, &covered, &client)) InvalidateRect(window, &area, TRUE);
}

}  // namespace dvplatform

extern "C" {

BOOL WINAPI InvalidateRect(HWND wnd, const RECT* rect, BOOL erase) {
    if (wnd == nullptr) {
        // No desktop: invalidate every top-level window.
        for (HWND window : dvplatform::AllWindows()) {
            // Looked up by handle, and passed over when the record is gone. The caller's rect is
            // not used here: each top-level window is invalidated whole.
            WindowRecord* record = FindWindowRecord(window);
            if (record != nullptr && !record->IsChild()) AddToUpdate(*record, nullptr, erase);
        }
        return TRUE;
    }
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return FALSE;
    AddToUpdate(*record, rect, erase);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND wnd, const RECT* rect) {
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return FALSE;
    RemoveFromUpdate(*record, rect);
    return TRUE;
}

// Reads the pending rectangle without validating it; with nothing pending the rectangle comes back
// empty and the result is FALSE.
BOOL WINAPI GetUpdateRect(HWND wnd, LPRECT rect, BOOL) {
    WindowRecord* record = FindWindowRecord(wnd);
    if (record == nullptr) return FALSE;
    if (rect != nullptr) *rect = record->hasUpdate ? record->update : RECT{};
    return record->hasUpdate ? TRUE : FALSE;
}

HDC WINAPI BeginPaint(HWND wnd, LPPAINTSTRUCT paint) {
    if (paint == nullptr) return dvplatform::RefuseInvalidWindow<HDC>(nullptr);
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return nullptr;
    // Read before RemoveFromUpdate, which clears the flag.
    const bool erase = record->eraseOnPaint;
    *paint = PAINTSTRUCT{};
    paint->rcPaint = record->hasUpdate ? record->update : RECT{};
    // The region is emptied before WM_ERASEBKGND is sent, so whatever the handler invalidates
    // stays pending for the next paint. The record is not touched after that send, as the handler
    // may destroy the window.
    RemoveFromUpdate(*record, nullptr);
    const HDC dc = dvplatform::CreateWindowDc(wnd);
    paint->hdc = dc;
    // fErase tells the caller to erase when WM_ERASEBKGND did not.
    paint->fErase =
        erase ? (SendMessageA(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE)
              : FALSE;
    return dc;
}

// Frees only the DC; the update region was already validated in BeginPaint.
BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint == nullptr) return FALSE;
    dvplatform::DestroyDc(paint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND wnd) {
    // There is no desktop to draw on: GetDC of a null window gives null.
    return dvplatform::CreateWindowDc(wnd);
}

int WINAPI ReleaseDC(HWND, HDC dc) {
    const dvplatform::DeviceContext* record = dvplatform::FindDc(dc);
    // Only window DCs are released here; a DC of another kind is left alone and gives 0.
    if (record == nullptr || record->kind != dvplatform::DcKind::kWindow) return 0;
    return dvplatform::DestroyDc(dc) ? 1 : 0;
}

HWND WINAPI WindowFromDC(HDC dc) {
    const dvplatform::DeviceContext* record = dvplatform::FindDc(dc);
    return record != nullptr && record->kind == dvplatform::DcKind::kWindow ? record->window
                                                                            : nullptr;
}

}  // extern "C"
