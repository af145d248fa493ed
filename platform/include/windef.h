// Base types of the Win32 platform layer: fixed widths as on the original platform, with the
// pointer-sized message parameters of 64-bit Windows.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define PASCAL
#define FAR
#define NEAR
#define CONST const

#ifndef DRAVIK_PLATFORM_API
// Default visibility keeps these functions exported even from a library built with hidden symbols.
// The #ifndef lets a build supply its own definition before the first include.
#define DRAVIK_PLATFORM_API __attribute__((visibility("default")))
#endif

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using BOOL = int32_t;
using HRESULT = int32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using FLOAT = float;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using ATOM = WORD;
using COLORREF = DWORD;

using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using PSTR = char*;
using PCSTR = const char*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPBOOL = BOOL*;
using LPWORD = WORD*;
// Text is narrow (UTF-8) throughout: TCHAR is char.
using TCHAR = char;
using LPTSTR = char*;
using LPCTSTR = const char*;
#define TEXT(text) text

#ifndef TRUE
// BOOL is a 32-bit integer and any nonzero value counts as true, so test results against FALSE or
// zero rather than for equality with TRUE.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

using HANDLE = void*;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HGDIOBJ = void*;

// Handles are distinct opaque pointer types, so that mixing them up is a compile error.
#define DECLARE_HANDLE(name) \
    struct name##__;         \
    typedef struct name##__* name
// This declares struct HWND__ and makes HWND a pointer to it. The struct has no body here, so a
// handle can't be dereferenced, yet it still converts implicitly to the void* of HANDLE.
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HRSRC);
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
// GDI objects that SelectObject and DeleteObject take through HGDIOBJ.
using HBITMAP = HGDIOBJ;
using HFONT = HGDIOBJ;
using HPEN = HGDIOBJ;
using HRGN = HGDIOBJ;
using HPALETTE = HGDIOBJ;

// All bits are set, so this value is distinct from null and passes a null check.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define MAX_PATH 260

struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;
using PPOINT = POINT*;

// By Win32 convention right and bottom lie just outside the area, so the width is right - left: 10
// to 30 covers 20 columns, 10 through 29.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct SIZE {
    LONG cx;
    LONG cy;
};

// Widening to DWORD_PTR accepts pointer-sized message parameters, and bits above the low 32 are
// ignored: 0x12345678 gives LOWORD 0x5678 and HIWORD 0x1234.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
#define MAKEWORD(a, b) \
    (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// Each half is cut to 16 bits first, so a negative low half can't spill into the high one. The
// shift is done in DWORD because a high half of 0x8000 or more would not fit a signed int.
#define MAKELONG(a, b) \
    (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// MAKELONG is signed, so the step through DWORD stops sign extension: with a high half of 0x8000,
// widening directly to 64 bits would set the upper 32 bits.
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// The cast to short restores the sign of coordinates left of or above the origin: 0xFFFB becomes
// -5, where LOWORD alone would give 65531.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
// Red is in the lowest byte and the top byte stays zero: RGB(255, 128, 0) is 0x000080FF, the
// reverse of the usual RRGGBB notation.
#define RGB(r, g, b)                                                                               \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>(c))
#define GetGValue(c) (static_cast<BYTE>(static_cast<WORD>(c) >> 8))
#define GetBValue(c) (static_cast<BYTE>((c) >> 16))

#define S_OK (static_cast<HRESULT>(0))
// This is a success code too, so SUCCEEDED accepts it while a comparison with S_OK does not.
#define S_FALSE (static_cast<HRESULT>(1))
// The cast turns the set top bit into a negative number, here -2147467259, and that sign is all
// SUCCEEDED and FAILED look at.
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
// The low 16 bits carry a Win32 error code: 0x57 is 87, ERROR_INVALID_PARAMETER.
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000Eu))
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001u))
#define E_NOINTERFACE (static_cast<HRESULT>(0x80004002u))
#define E_POINTER (static_cast<HRESULT>(0x80004003u))
#define E_ACCESSDENIED (static_cast<HRESULT>(0x80070005u))
#define E_HANDLE (static_cast<HRESULT>(0x80070006u))
#define E_PENDING (static_cast<HRESULT>(0x8000000Au))
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// This would fail if LONG became the native long on a platform where that has 8 bytes, since POINT
// would grow to 16.
static_assert(sizeof(POINT) == 8 && sizeof(RECT) == 16, "POINT and RECT hold LONGs");
