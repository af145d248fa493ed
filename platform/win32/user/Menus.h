// Menu objects behind HMENU (MenuObject, backend/Core.h), and the menu bars of windows.
#pragma once

#include <windows.h>

#include <functional>

#include "backend/Core.h"

namespace dvplatform {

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

}  // namespace dvplatform
