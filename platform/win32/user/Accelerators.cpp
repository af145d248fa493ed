// Keyboard accelerators: tables loaded from a program's resources, and the translation of a
// key message into the command of its table entry.
#include <windows.h>

#include <dravik_resources.h>

#include "win32/user/Menus.h"
#include "win32/user/Resources.h"
#include "win32/user/WindowTable.h"

namespace {

bool KeyDown(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

// The entry a key or character message gives: virtual-key entries match key downs with
// exactly their Shift, Ctrl and Alt; character entries match the character (and Alt).
const ACCEL* MatchEntry(const DvAcceleratorResource& table, const MSG& msg) {
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    if (!keyDown && !character) return nullptr;
    const bool shift = KeyDown(VK_SHIFT), control = KeyDown(VK_CONTROL), alt = KeyDown(VK_MENU);
    for (const ACCEL& entry : table.entries) {
        if (entry.key != msg.wParam) continue;
        const bool entryAlt = (entry.fVirt & FALT) != 0;
        if (entry.fVirt & FVIRTKEY) {
            if (keyDown && ((entry.fVirt & FSHIFT) != 0) == shift &&
                ((entry.fVirt & FCONTROL) != 0) == control && entryAlt == alt)
                return &entry;
        } else if (character && entryAlt == (msg.message == WM_SYSCHAR)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
    const DvAcceleratorResource* table = dvplatform::FindAcceleratorResource(instance, name);
    if (!table) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The registered table itself: it lives as long as the process, as a module's does.
    return reinterpret_cast<HACCEL>(const_cast<DvAcceleratorResource*>(table));
}

int WINAPI TranslateAcceleratorA(HWND wnd, HACCEL accel, LPMSG msg) {
    if (!dvplatform::IsAcceleratorTable(accel)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const dvplatform::WindowRecord* record = dvplatform::FindWindowRecord(wnd);
    if (!record || !msg) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const ACCEL* entry = MatchEntry(*reinterpret_cast<const DvAcceleratorResource*>(accel), *msg);
    // A disabled window (the owner of an open modal dialog) takes no commands.
    if (!entry || dvplatform::IsInputDisabled(wnd)) return 0;
    // A command of the window's menu is sent as if the user opened the menu: its pop-up is
    // initialised first, and a command that is disabled then sends nothing.
    const HMENU bar = GetMenu(wnd);
    dvplatform::MenuCommandPlace place{};
    if (dvplatform::LocateMenuCommand(bar, entry->cmd, &place)) {
        dvplatform::SendMenuInit(wnd, bar, place);
        if (!IsWindow(wnd)) return 1;
        if (dvplatform::LocateMenuCommand(GetMenu(wnd), entry->cmd, &place) &&
            !dvplatform::IsMenuCommandUsable(place))
            return 1;
    }
    SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(entry->cmd, 1), 0);
    return 1;
}

}  // extern "C"
