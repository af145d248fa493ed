// Dravik_API: the smallest complete host of the engine. One window with a menu and an About box;
// every window message draws one animated frame of plain and effect blits.
#pragma once

#include <windows.h>

#include <Dravik.h>

#define MAX_LOADSTRING 100

// Program-wide state; all zero when the program starts.
extern HINSTANCE g_instance;              // stored by InitWindowAndEngine, used for the About box
extern char g_title[MAX_LOADSTRING];      // window title (string 103)
extern char g_className[MAX_LOADSTRING];  // window class name (string 109)
extern CDravik* g_engine;                 // created by InitWindowAndEngine, never deleted
extern unsigned char g_ready;             // 1 once start-up has finished; frames are drawn then
extern unsigned char g_level;             // effect level of the next frame, 0 to 31

ATOM RegisterWindowClass(HINSTANCE instance);
BOOL InitWindowAndEngine(HINSTANCE instance, int showCommand);
LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void DrawFrame();
