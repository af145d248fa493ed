// kernel32: movable memory blocks, the clock, the current directory and files (the file layer's
// own functions are in dravik_files.h).
#pragma once

#include <cstdio>

#include "dravik_files.h"
#include "windef.h"

extern "C" {

// The value is zero, so testing a flags word with & GMEM_FIXED can't detect it; a fixed block is
// one whose GMEM_MOVEABLE bit is clear. GPTR is therefore just GMEM_ZEROINIT, 0x0040, while GHND
// is 0x0042.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

DRAVIK_PLATFORM_API HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
DRAVIK_PLATFORM_API LPVOID WINAPI GlobalLock(HGLOBAL block);
DRAVIK_PLATFORM_API BOOL WINAPI GlobalUnlock(HGLOBAL block);
DRAVIK_PLATFORM_API HGLOBAL WINAPI GlobalFree(HGLOBAL block);
DRAVIK_PLATFORM_API SIZE_T WINAPI GlobalSize(HGLOBAL block);

// The millisecond count is 32 bits wide and wraps to zero after about 49.7 days. Compare times by
// unsigned subtraction, not by order: from 0xFFFFFFF0 to 0x00000010, now - start still gives 32.
DRAVIK_PLATFORM_API DWORD WINAPI GetTickCount(void);
DRAVIK_PLATFORM_API void WINAPI Sleep(DWORD milliseconds);

DRAVIK_PLATFORM_API DWORD WINAPI GetLastError(void);
DRAVIK_PLATFORM_API void WINAPI SetLastError(DWORD error);

// By the Win32 contract the result excludes the terminator on success but includes it when the
// buffer is too small: for "/tmp" it is 4 after a copy, and 5 as the size to ask for.
DRAVIK_PLATFORM_API DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
DRAVIK_PLATFORM_API BOOL WINAPI SetCurrentDirectoryA(LPCSTR path);

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_NORMAL 0x00000080
// This is also a possible low half of a real size, such as that of a file of 4,294,967,295 bytes,
// so Win32 callers consult GetLastError before treating it as a failure.
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_NOT_SUPPORTED 50
#define ERROR_HANDLE_EOF 38
#define ERROR_ALREADY_EXISTS 183
#define ERROR_WRITE_FAULT 29
#define ERROR_READ_FAULT 30
#define ERROR_DISK_FULL 112
#define ERROR_NOT_LOCKED 158
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_INVALID_WINDOW_HANDLE 1400
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CANNOT_FIND_WND_CLASS 1407
#define ERROR_INVALID_MENU_HANDLE 1401
#define ERROR_CONTROL_ID_NOT_FOUND 1421
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814
#define ERROR_TLW_WITH_WSCHILD 1406
#define ERROR_CLASS_HAS_WINDOWS 1412
#define ERROR_INVALID_INDEX 1413
#define ERROR_TIMEOUT 1460
#define ERROR_NOT_ENOUGH_QUOTA 1816
#define INFINITE 0xFFFFFFFFu

// Win32 reports failure here with INVALID_HANDLE_VALUE, not null, so a plain null test would take
// a failed open for a good handle.
DRAVIK_PLATFORM_API HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share,
                                              void* security, DWORD disposition, DWORD flags,
                                              HANDLE templateFile);
// At the end of a file Win32 returns success with a count of zero, so a read loop has to check the
// count as well as the result.
DRAVIK_PLATFORM_API BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read,
                                         void* overlapped);
DRAVIK_PLATFORM_API BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite,
                                          LPDWORD written, void* overlapped);
DRAVIK_PLATFORM_API DWORD WINAPI GetFileSize(HANDLE file, LPDWORD high);
DRAVIK_PLATFORM_API BOOL WINAPI CloseHandle(HANDLE object);

DRAVIK_PLATFORM_API DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// A GUI program's entry point; the entry library's main calls it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

}  // extern "C"
