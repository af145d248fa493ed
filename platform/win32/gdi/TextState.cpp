// A DC's text attributes (colours and background mode, which TextOutA draws with) and the
// extent of a text in the system font.
#include <windows.h>

#include "win32/gdi/DeviceContext.h"
#include "win32/gdi/Text.h"

extern "C" {

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
    dvplatform::DeviceContext* record = dvplatform::FindDc(dc);
    // CLR_INVALID cannot be mistaken for a colour set here, because the mask below clears the top
    // byte.
    if (!record) return CLR_INVALID;
    const COLORREF previous = record->state.textColor;
    // Keeps the three colour bytes only: 0x01FF8040 is stored as 0x00FF8040.
    record->state.textColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) {
    dvplatform::DeviceContext* record = dvplatform::FindDc(dc);
    if (!record) return CLR_INVALID;
    const COLORREF previous = record->state.bkColor;
    record->state.bkColor = color & 0x00FFFFFF;
    return previous;
}

int WINAPI SetBkMode(HDC dc, int mode) {
    dvplatform::DeviceContext* record = dvplatform::FindDc(dc);
    // 0 is neither of the two modes, so it can stand for failure; a bad mode leaves the DC's mode
    // as it was.
    if (!record || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int previous = record->state.bkMode;
    record->state.bkMode = mode;
    return previous;
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    if (!dvplatform::FindDc(dc) || !size || length < 0 || (!text && length > 0)) return FALSE;
    *size = length > 0 ? dvplatform::MeasureText(text, length) : dvplatform::MeasureText(" ", 1);
    // Empty text has no width but keeps the line height, which was measured on a single space
    // above.
    if (length == 0) size->cx = 0;
    return TRUE;
}

}  // extern "C"
