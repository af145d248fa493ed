// Menu objects behind HMENU, and the menu bars of windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

namespace dravik {

struct MenuObject {
    struct Item {
        std::string text;
        UINT id;
        UINT flags;
        MenuObject* popup;  // owned: destroyed with this menu
    };
    std::vector<Item> items;
};

// The menu object of a live HMENU; null for any other value.
MenuObject* FindMenuObject(HMENU menu);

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

// Chooses a command of a window's menu as the user would: the menu-loop messages are sent,
// the part of the client area that the opened pop-up covered is invalidated and WM_COMMAND is
// posted. False when the window has no such enabled command.
bool ChooseMenuCommand(HWND window, UINT id);

}  // namespace dravik
