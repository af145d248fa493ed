// The items of menus: reading and changing them by position or by command, as programs update
// their menus (enabling, checking, inserting the recent files) while a pop-up opens.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "win32/user/Menus.h"

namespace {

using dvplatform::FindMenuObject;
using dvplatform::MenuObject;

// An item found in a menu tree: the menu that holds it and its position there.
struct Place {
    MenuObject* menu = nullptr;
    size_t index = 0;
    MenuObject::Item& Item() const { return menu->items[index]; }
};

bool FindByCommand(MenuObject& menu, UINT id, Place* place) {
    for (size_t index = 0; index < menu.items.size(); ++index) {
        MenuObject::Item& item = menu.items[index];
        if (item.popup) {
            if (FindByCommand(*item.popup, id, place)) return true;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            *place = Place{&menu, index};
            return true;
        }
    }
    return false;
}

// The item that (item, flags) names: a position of this menu with MF_BYPOSITION, else a
// command anywhere in its tree. False (with the platform's error) when there is none.
bool FindItem(HMENU handle, UINT item, UINT flags, Place* place) {
    MenuObject* menu = FindMenuObject(handle);
    if (!menu) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return false;
    }
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return false;
        *place = Place{menu, item};
        return true;
    }
    return FindByCommand(*menu, item, place);
}

// The item a MF_STRING, MF_SEPARATOR or MF_POPUP request describes; false when a pop-up
// handle is not a free menu of its own (it would then have two owners).
bool MakeItem(MenuObject* into, UINT flags, UINT_PTR id, LPCSTR text, MenuObject::Item* item) {
    constexpr UINT kStates = MF_GRAYED | MF_DISABLED | MF_CHECKED;
    if (flags & MF_SEPARATOR) {
        *item = MenuObject::Item{"", 0, MF_SEPARATOR, nullptr};
        return true;
    }
    MenuObject* popup = nullptr;
    if (flags & MF_POPUP) {
        popup = FindMenuObject(reinterpret_cast<HMENU>(id));
        if (!popup || popup == into || dvplatform::IsMenuInUse(popup)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
    }
    *item = MenuObject::Item{text ? text : "", popup ? 0 : static_cast<UINT>(id),
                             (flags & kStates) | (popup ? MF_POPUP : 0), popup};
    return true;
}

}  // namespace

extern "C" {

HMENU WINAPI GetSubMenu(HMENU menu, int position) {
    Place place;
    if (position < 0 || !FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION, &place))
        return nullptr;
    return reinterpret_cast<HMENU>(place.Item().popup);
}

int WINAPI GetMenuItemCount(HMENU menu) {
    const MenuObject* object = FindMenuObject(menu);
    if (!object) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return static_cast<int>(object->items.size());
}

UINT WINAPI GetMenuItemID(HMENU menu, int position) {
    Place place;
    if (position < 0 || !FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION, &place))
        return static_cast<UINT>(-1);
    // A pop-up has no command; a separator's is 0.
    return place.Item().popup ? static_cast<UINT>(-1) : place.Item().id;
}

UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
    Place place;
    if (!FindItem(menu, item, flags, &place)) return static_cast<UINT>(-1);
    const MenuObject::Item& found = place.Item();
    // A pop-up reports its item count in the high byte.
    if (found.popup)
        return (static_cast<UINT>(std::min<size_t>(found.popup->items.size(), 0xFF)) << 8) |
               (found.flags & 0xFF);
    return found.flags;
}

int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR text, int max, UINT flags) {
    Place place;
    if (!FindItem(menu, item, flags, &place)) return 0;
    const std::string& found = place.Item().text;
    if (!text || max <= 0) return static_cast<int>(found.size());
    const size_t length = std::min(found.size(), static_cast<size_t>(max - 1));
    std::memcpy(text, found.data(), length);
    text[length] = '\0';
    return static_cast<int>(length);
}

BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    Place place;
    if (!FindItem(menu, item, enable, &place)) return -1;
    UINT& flags = place.Item().flags;
    const UINT previous = flags & (MF_GRAYED | MF_DISABLED);
    flags = (flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
    Place place;
    if (!FindItem(menu, item, check, &place)) return static_cast<DWORD>(-1);
    UINT& flags = place.Item().flags;
    const UINT previous = flags & MF_CHECKED;
    flags = (flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    MenuObject* object = FindMenuObject(menu);
    if (!object) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // By position, -1 (or any position past the end) appends; by command, the new item goes
    // before that command, in whichever pop-up holds it.
    Place place{object, object->items.size()};
    if (flags & MF_BYPOSITION) {
        place.index = std::min<size_t>(position, object->items.size());
    } else if (!FindByCommand(*object, position, &place)) {
        return FALSE;
    }
    MenuObject::Item item;
    if (!MakeItem(place.menu, flags, id, text, &item)) return FALSE;
    place.menu->items.insert(place.menu->items.begin() + static_cast<ptrdiff_t>(place.index), item);
    return TRUE;
}

BOOL WINAPI ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    Place place;
    if (!FindItem(menu, position, flags, &place)) return FALSE;
    MenuObject::Item item;
    if (!MakeItem(place.menu, flags, id, text, &item)) return FALSE;
    // A pop-up that the item held is destroyed with it, as when it is deleted.
    MenuObject* old = place.Item().popup;
    place.Item() = item;
    if (old && old != item.popup) DestroyMenu(reinterpret_cast<HMENU>(old));
    return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) {
    Place place;
    if (!FindItem(menu, position, flags, &place)) return FALSE;
    MenuObject* popup = place.Item().popup;
    place.menu->items.erase(place.menu->items.begin() + static_cast<ptrdiff_t>(place.index));
    if (popup) DestroyMenu(reinterpret_cast<HMENU>(popup));
    return TRUE;
}

}  // extern "C"
