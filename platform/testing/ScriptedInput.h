// Test hooks: input scripted ahead of time, delivered one event at a time whenever the thread's
// queue has no posted message left (as if the user acted while the program was idle), on any
// back end; menus chosen and dialog buttons pressed; callbacks run when a dialog opens.
#pragma once

#include <cstddef>
#include <functional>

#include <windows.h>

// Events addressed to no particular window (null) go to the open modal dialog, else to the
// last window given a menu (a program's main window).
DRAVIK_PLATFORM_API void DvTestQueueKey(UINT virtualKey, bool down, HWND window = nullptr);
// A mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...) at client coordinates.
DRAVIK_PLATFORM_API void DvTestQueueMouse(UINT message, int x, int y, WPARAM keys = 0,
                                          HWND window = nullptr);
// Focus gained or lost (WM_ACTIVATE is sent, as the display reports it).
DRAVIK_PLATFORM_API void DvTestQueueFocus(bool active, HWND window = nullptr);
// The close button: WM_CLOSE.
DRAVIK_PLATFORM_API void DvTestQueueClose(HWND window = nullptr);
// A command of the window's menu chosen (see DvTestChooseMenuItem).
DRAVIK_PLATFORM_API void DvTestQueueMenuCommand(UINT id, HWND window = nullptr);
// A push button of the open modal dialog pressed (see DvTestPressDialogButton).
DRAVIK_PLATFORM_API void DvTestQueueDialogButton(int id);
// Any action, run in place of an event.
DRAVIK_PLATFORM_API void DvTestQueueCallback(std::function<void()> callback);
// A turn in which nothing happens, so that the program runs idle once more.
DRAVIK_PLATFORM_API void DvTestQueueIdle();
DRAVIK_PLATFORM_API size_t DvTestScriptLength();
DRAVIK_PLATFORM_API void DvTestClearScript();

// Chooses a command of a window's menu at once: the menu-loop messages are sent, the area of
// the closed pop-up is invalidated and WM_COMMAND is posted. False when the window's menu has
// no such enabled command.
DRAVIK_PLATFORM_API bool DvTestChooseMenuItem(HWND window, UINT id);
// Presses a push button of an open dialog at once (WM_COMMAND posted to the dialog). False
// when the window is no open dialog or has no such button.
DRAVIK_PLATFORM_API bool DvTestPressDialogButton(HWND dialog, int id);
// The innermost open modal dialog, or null.
DRAVIK_PLATFORM_API HWND DvTestActiveDialog();
// Runs the callback once, when the next modal dialog has opened (after WM_INITDIALOG);
// several callbacks serve the next dialogs in order.
DRAVIK_PLATFORM_API void DvTestOnDialogOpen(std::function<void(HWND dialog)> callback);
// The answer of the next File Open or File Save As box (GetOpenFileNameA, GetSaveFileNameA): a
// path, or null to cancel; several answers serve the next boxes in order. Once a test has given
// one, a box with no answer left is cancelled.
DRAVIK_PLATFORM_API void DvTestQueueFileChoice(const char* path);
