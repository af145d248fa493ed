// gdi32: device-independent bitmaps, memory device contexts, bit blocks and text.
#pragma once

#include "windef.h"

extern "C" {

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define BI_JPEG 4
#define BI_PNG 5
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

#pragma pack(push, 1)
// Packing matters here: with natural alignment two padding bytes would follow bfType, moving
// bfSize from offset 2 to 4 and growing the struct from 14 bytes to 16, so it could no longer be
// laid over the start of a bitmap file.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)

// Needs no packing, since its fields align by themselves: three 4-byte fields reach offset 12, the
// two WORDs reach 16, and six more 4-byte fields reach 40.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// The one-element array stands for a colour table of any length that follows the header. A
// 256-colour table needs 40 + 256 * 4 = 1064 bytes, while sizeof(BITMAPINFO) covers a single
// entry.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;

// These stop the build if the packing or a base type's width changes; a LONG of 8 bytes, for
// example, would break the 40-byte header.
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is packed");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER layout");
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD layout");

// Raster operations.
#define SRCCOPY 0x00CC0020u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
#define CLR_INVALID 0xFFFFFFFFu
#define GDI_ERROR 0xFFFFFFFFu
// An all-ones handle, not null, so a null test on a returned object does not catch it.
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))

// Background modes (a DC's text state).
#define TRANSPARENT 1
#define OPAQUE 2

DRAVIK_PLATFORM_API int WINAPI SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width,
                                                 DWORD height, int xSrc, int ySrc, UINT startScan,
                                                 UINT scanLines, const void* bits,
                                                 const BITMAPINFO* info, UINT colorUse);
DRAVIK_PLATFORM_API HDC WINAPI CreateCompatibleDC(HDC dc);
DRAVIK_PLATFORM_API BOOL WINAPI DeleteDC(HDC dc);
DRAVIK_PLATFORM_API HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage,
                                                    void** bits, HANDLE section, DWORD offset);
// Gives back the object it replaces; keep that and select it again before deleting the new object
// or the DC.
DRAVIK_PLATFORM_API HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
DRAVIK_PLATFORM_API BOOL WINAPI DeleteObject(HGDIOBJ object);
DRAVIK_PLATFORM_API BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src,
                                       int xSrc, int ySrc, DWORD rop);
DRAVIK_PLATFORM_API COLORREF WINAPI GetPixel(HDC dc, int x, int y);

DRAVIK_PLATFORM_API BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
// The DC's text state that TextOutA draws with; each returns the previous value
// (CLR_INVALID, or 0 for the mode, for a DC that is not one).
DRAVIK_PLATFORM_API COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
DRAVIK_PLATFORM_API COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
DRAVIK_PLATFORM_API int WINAPI SetBkMode(HDC dc, int mode);
// The cell box of a text in the system font.
DRAVIK_PLATFORM_API BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);
#define TextOut TextOutA

}  // extern "C"
