// comdlg32: the File Open and File Save As boxes.
#pragma once

#include "windef.h"

extern "C" {

// OPENFILENAMEA flags.
#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_CREATEPROMPT 0x00002000u
#define OFN_EXPLORER 0x00080000u

// CommDlgExtendedError codes.
#define CDERR_STRUCTSIZE 0x0001u
#define CDERR_INITIALIZATION 0x0002u
#define FNERR_BUFFERTOOSMALL 0x3003u

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of "description\0pattern\0", ended by an empty string
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;  // in: the initial file name; out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // out: the chosen file's name without its folder
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;     // out: where the file name starts in lpstrFile
    WORD nFileExtension;  // out: where the extension starts (0: none)
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;
using OPENFILENAME = OPENFILENAMEA;

// Ask the user for a file. TRUE with the path in lpstrFile; FALSE when the box was cancelled
// (CommDlgExtendedError 0) or could not run (the error's code).
DRAVIK_PLATFORM_API BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn);
DRAVIK_PLATFORM_API BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn);
DRAVIK_PLATFORM_API DWORD WINAPI CommDlgExtendedError(void);
#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA

}  // extern "C"
