// Modal dialogs made from dialog templates (what a back end shows of one: DialogInfo,
// backend/Core.h): the open dialogs and the observers of their opening.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "backend/Core.h"

namespace dvplatform {

// The innermost open modal dialog; null when none is open.
HWND ActiveDialog();

// Dialog units to pixels for a template's font: base units of 8 x 16 for the system font,
// 6 x 13 for every other font.
RECT DialogUnitsToPixels(const std::string& fontName, int x, int y, int cx, int cy);

// Observers of modal dialogs (tests): each runs when a dialog has opened (after WM_INITDIALOG,
// shown, its owner disabled), while the dialog has not ended.
void AddDialogOpenObserver(std::function<void(HWND dialog)> observer);

}  // namespace dvplatform
