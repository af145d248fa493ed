// Menus: HMENU objects loaded from menu resources, menu bars of windows, and choosing an item.
#include "win32/user/Menus.h"

#include <algorithm>
#include <map>
#include <set>

#include "backend/Backend.h"
#include "win32/user/Resources.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

std::set<MenuObject*>& LiveMenus() {
    static std::set<MenuObject*> menus;
    return menus;
}

std::map<HWND, HMENU>& WindowMenus() {
    static std::map<HWND, HMENU> menus;
    return menus;
}

std::vector<std::function<void(HWND)>>& MenuBarObservers() {
    static std::vector<std::function<void(HWND)>> observers;
    return observers;
}

HMENU Handle(MenuObject* menu) {
    return reinterpret_cast<HMENU>(menu);
}

MenuObject* Build(const std::vector<DvMenuItem>& items) {
    auto* menu = new MenuObject;
    LiveMenus().insert(menu);
    for (const DvMenuItem& item : items) {
        MenuObject* popup = item.popup.empty() ? nullptr : Build(item.popup);
        const UINT flags = popup ? (item.flags | MF_POPUP) : (item.flags & ~MF_POPUP);
        menu->items.push_back({item.text, popup ? 0 : item.id, flags, popup});
    }
    return menu;
}

void Destroy(MenuObject* menu) {
    for (MenuObject::Item& item : menu->items)
        if (item.popup) Destroy(item.popup);
    LiveMenus().erase(menu);
    delete menu;
}

// Width of a menu text headless: a fixed 8-pixel font, without the '&' markers.
int TextWidth(const std::string& text) {
    return 8 * static_cast<int>(
                   std::count_if(text.begin(), text.end(), [](char c) { return c != '&'; }));
}

// A top-level window created without a menu gets its class menu; a destroyed window takes
// its menu with it, as on the original platform. (The window layer may have done either
// already; both steps are idempotent.)
void OnWindowCreating(dvplatform::WindowRecord& record) {
    if (record.IsChild() || !record.windowClass) return;
    const dvplatform::WindowClass& windowClass = *record.windowClass;
    if (!record.menu && windowClass.menuId)
        record.menu = LoadMenuA(windowClass.instance, MAKEINTRESOURCEA(windowClass.menuId));
    else if (!record.menu && windowClass.hasMenuName)
        record.menu = LoadMenuA(windowClass.instance, windowClass.menuName.c_str());
    if (record.menu) AttachMenu(record.handle, record.menu);
}

void OnWindowDestroyed(dvplatform::WindowRecord& record) {
    DestroyWindowMenu(record.handle);
    record.menu = nullptr;
}

[[maybe_unused]] const bool hooked = [] {
    dvplatform::AddWindowCreatingHook(OnWindowCreating);
    dvplatform::AddWindowDestroyedHook(OnWindowDestroyed);
    return true;
}();

}  // namespace

MenuObject* FindMenuObject(HMENU menu) {
    auto* object = reinterpret_cast<MenuObject*>(menu);
    return LiveMenus().count(object) ? object : nullptr;
}

bool IsMenuInUse(const MenuObject* menu) {
    for (const MenuObject* other : LiveMenus())
        for (const MenuObject::Item& item : other->items)
            if (item.popup == menu) return true;
    for (const auto& [window, bar] : WindowMenus())
        if (bar == Handle(const_cast<MenuObject*>(menu))) return true;
    return false;
}

void AttachMenu(HWND window, HMENU menu) {
    if (!window || !FindMenuObject(menu)) return;
    WindowMenus()[window] = menu;
    for (const auto& observer : MenuBarObservers()) observer(window);
}

void DestroyWindowMenu(HWND window) {
    auto found = WindowMenus().find(window);
    if (found == WindowMenus().end()) return;
    const HMENU menu = found->second;
    WindowMenus().erase(found);
    DestroyMenu(menu);
}

void AddMenuBarObserver(std::function<void(HWND)> observer) {
    MenuBarObservers().push_back(std::move(observer));
}

bool WindowHasMenu(HWND window) {
    auto found = WindowMenus().find(window);
    return found != WindowMenus().end() && FindMenuObject(found->second);
}

const MenuObject::Item* FindMenuCommand(const MenuObject& menu, UINT id) {
    for (const MenuObject::Item& item : menu.items) {
        if (item.popup) {
            if (const MenuObject::Item* inner = FindMenuCommand(*item.popup, id)) return inner;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

bool LocateMenuCommand(HMENU bar, UINT id, MenuCommandPlace* place) {
    MenuObject* menu = FindMenuObject(bar);
    if (!menu) return false;
    int left = 0;
    for (size_t index = 0; index < menu->items.size(); ++index) {
        const MenuObject::Item& barItem = menu->items[index];
        const MenuObject::Item* item = barItem.popup ? FindMenuCommand(*barItem.popup, id)
                                                     : (barItem.id == id ? &barItem : nullptr);
        if (item) {
            *place = MenuCommandPlace{index, barItem.popup, item,
                                      barItem.flags & (MF_GRAYED | MF_DISABLED), left};
            return true;
        }
        left += TextWidth(barItem.text) + 16;
    }
    return false;
}

bool IsMenuCommandUsable(const MenuCommandPlace& place) {
    return !(place.item->flags & (MF_GRAYED | MF_DISABLED)) && !place.barFlags;
}

void SendMenuInit(HWND window, HMENU bar, const MenuCommandPlace& place) {
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    if (place.popup && IsWindow(window))
        SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Handle(place.popup)),
                     MAKELPARAM(place.barIndex, FALSE));
}

const MenuObject* OpenMenuPopup(HWND window, size_t barIndex) {
    const HMENU bar = GetMenu(window);
    const MenuObject* menu = FindMenuObject(bar);
    if (!menu || barIndex >= menu->items.size() || !menu->items[barIndex].popup) return nullptr;
    SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    // The program may have changed or replaced its menu meanwhile: look again.
    menu = IsWindow(window) ? FindMenuObject(GetMenu(window)) : nullptr;
    if (!menu || barIndex >= menu->items.size() || !menu->items[barIndex].popup) return nullptr;
    MenuObject* popup = menu->items[barIndex].popup;
    SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Handle(popup)),
                 MAKELPARAM(barIndex, FALSE));
    menu = IsWindow(window) ? FindMenuObject(GetMenu(window)) : nullptr;
    if (!menu || barIndex >= menu->items.size()) return nullptr;
    return menu->items[barIndex].popup;
}

bool ChooseMenuCommand(HWND window, UINT id) {
    // A disabled window (the owner of an open modal dialog) takes no menu choice.
    const WindowRecord* record = FindWindowRecord(window);
    if (!record || !record->enabled) return false;
    const HMENU bar = GetMenu(window);
    // A disabled bar item does not open; a command's own state counts as the pop-up shows it.
    MenuCommandPlace place{};
    if (!LocateMenuCommand(bar, id, &place) || place.barFlags) return false;
    SendMessageA(window, WM_ENTERMENULOOP, FALSE, 0);
    SendMenuInit(window, bar, place);
    // The program may have changed the pop-up while it opened (enabled, grayed, replaced
    // items); the choice is made in the menu as it is shown now.
    MenuCommandPlace shown{};
    if (!IsWindow(window) || !LocateMenuCommand(GetMenu(window), id, &shown) ||
        !IsMenuCommandUsable(shown)) {
        if (IsWindow(window)) SendMessageA(window, WM_EXITMENULOOP, FALSE, 0);
        return false;
    }
    // Where the pop-up opened, for the repaint it leaves.
    RECT covered{shown.left, 0, shown.left, 0};
    if (shown.popup) {
        int width = 0;
        for (const MenuObject::Item& entry : shown.popup->items)
            width = std::max(width, TextWidth(entry.text));
        covered.right = shown.left + width + 32;
        covered.bottom = static_cast<LONG>(shown.popup->items.size()) * MenuBarHeight() + 4;
    }
    SendMessageA(window, WM_MENUSELECT, MAKEWPARAM(id, shown.item->flags),
                 reinterpret_cast<LPARAM>(shown.popup ? Handle(shown.popup) : bar));
    SendMessageA(window, WM_EXITMENULOOP, FALSE, 0);
    // The closed pop-up leaves its area to repaint, so a WM_PAINT is pending.
    InvalidateCoveredArea(window, covered);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return true;
}

}  // namespace dvplatform

using namespace dvplatform;

extern "C" {

HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name) {
    const DvMenuResource* resource = FindMenuResource(instance, name);
    if (!resource) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return Handle(Build(resource->items));
}

BOOL WINAPI DestroyMenu(HMENU menu) {
    MenuObject* object = FindMenuObject(menu);
    if (!object) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // A window whose menu is destroyed is left without one.
    for (auto it = WindowMenus().begin(); it != WindowMenus().end();) {
        if (it->second != menu) {
            ++it;
            continue;
        }
        if (dvplatform::WindowRecord* record = dvplatform::FindWindowRecord(it->first))
            record->menu = nullptr;
        it = WindowMenus().erase(it);
    }
    Destroy(object);
    return TRUE;
}

HMENU WINAPI GetMenu(HWND window) {
    auto found = WindowMenus().find(window);
    return found != WindowMenus().end() && IsWindow(window) ? found->second : nullptr;
}

BOOL WINAPI SetMenu(HWND window, HMENU menu) {
    WindowRecord* record = LiveWindow(window);
    if (record == nullptr) return FALSE;
    if (menu && !FindMenuObject(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (record->IsChild()) return RefuseInvalidWindow(FALSE);
    // The previous menu is not destroyed (the caller still owns it).
    record->menu = menu;
    if (menu)
        AttachMenu(window, menu);
    else
        WindowMenus().erase(window);
    // The frame changed: the client area gains or loses the bar.
    dvplatform::UpdateClientArea(window, true);
    if (dvplatform::WindowRecord* changed = dvplatform::FindWindowRecord(window))
        dvplatform::CurrentBackend().WindowChanged(*changed);
    return TRUE;
}

BOOL WINAPI DrawMenuBar(HWND window) {
    return LiveWindow(window) != nullptr ? TRUE : FALSE;
}

}  // extern "C"
