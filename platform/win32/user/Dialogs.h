// Modal dialogs made from dialog templates: what a display back end needs to show one, and the
// hooks that press a dialog's buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

namespace dravik {

struct DialogControlInfo {
    std::string className;  // "STATIC" or "BUTTON"
    std::string text;
    int id;
    DWORD style;
    RECT rect;   // in the dialog's client pixels
    HICON icon;  // an SS_ICON static's icon
};

struct DialogInfo {
    HWND window;
    HWND owner;
    std::string fontName;
    int pointSize;
    std::vector<DialogControlInfo> controls;
};

// The open dialog behind a window; null for any other window.
const DialogInfo* FindDialog(HWND window);
// The innermost open modal dialog; null when none is open.
HWND ActiveDialog();

// Dialog units to pixels for a template's font: base units of 8 x 16 for the system font,
// 6 x 13 for every other font.
RECT DialogUnitsToPixels(const std::string& fontName, int x, int y, int cx, int cy);

// Presses a push button of a dialog as a click would: WM_COMMAND (id, BN_CLICKED) is posted to
// the dialog. False when the dialog has no such button.
bool PressDialogButton(HWND dialog, int id);

// Observers of modal dialogs (tests): each runs when a dialog has opened (after WM_INITDIALOG,
// shown, its owner disabled), while the dialog has not ended.
void AddDialogOpenObserver(std::function<void(HWND dialog)> observer);

}  // namespace dravik
