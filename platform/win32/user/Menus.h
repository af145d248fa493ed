// Menu objects behind HMENU (MenuObject, backend/Core.h), and the menu bars of windows.
#pragma once

#include <windows.h>

#include <functional>

#include "backend/Core.h"

namespace dvplatform {

// Whether a menu is a pop-up of another menu or a window's menu bar.
bool IsMenuInUse(const MenuObject* menu);

// Menu bars: the window layer calls AttachMenu when it creates a window with a menu (the
// creation argument, or the class menu of a top-level window) and DestroyWindowMenu when it
// destroys the window; WindowHasMenu tells it whether to leave room for a bar (a window's
// record calls it, so it must not ask the record).
void AttachMenu(HWND window, HMENU menu);
void DestroyWindowMenu(HWND window);
bool WindowHasMenu(HWND window);
// Observers run when a window has been given a menu bar (tests address scripted input to the
// last such window).
void AddMenuBarObserver(std::function<void(HWND window)> observer);

// The command item with this id anywhere in the menu tree; null when there is none.
const MenuObject::Item* FindMenuCommand(const MenuObject& menu, UINT id);

// Where a command sits in a menu bar: the bar item's position, the pop-up holding the command
// (null when the bar item is the command itself), the item, the bar item's disabled flags and
// the pop-up's left edge (headless layout).
struct MenuCommandPlace {
    size_t barIndex;
    MenuObject* popup;
    const MenuObject::Item* item;
    UINT barFlags;
    int left;
};
// False when the bar has no such command.
bool LocateMenuCommand(HMENU bar, UINT id, MenuCommandPlace* place);
// Whether the command and its bar item are enabled.
bool IsMenuCommandUsable(const MenuCommandPlace& place);
// WM_INITMENU, and WM_INITMENUPOPUP for a command in a pop-up, as when the menu opens.
void SendMenuInit(HWND window, HMENU bar, const MenuCommandPlace& place);

}  // namespace dvplatform
