/*
 * Translates GTK key input into Windows terms along two independent paths that share no state. One
 * turns a hardware keycode into a set-1 scan code plus a flag for the E0 prefix, so it depends on
 * the key's position. The other turns a keyval, which depends on the active layout, into a
 * virtual-key code. Both are pure lookups over constant tables, and both yield 0 for keys they
 * don't know.
 */
#include "GtkKeys.h"

#include <gdk/gdkkeysyms.h>

#include <windows.h>

namespace dvplatform {
namespace {

// The punctuation keys of a US layout (their virtual-key names are VK_OEM_...).
constexpr uint32_t kVkOem1 = 0xBA;  // ;
// The key that types = when unshifted; kKeyvals pairs it with GDK_KEY_equal.
constexpr uint32_t kVkOemPlus = 0xBB;
constexpr uint32_t kVkOemComma = 0xBC;
constexpr uint32_t kVkOemMinus = 0xBD;
constexpr uint32_t kVkOemPeriod = 0xBE;
constexpr uint32_t kVkOem2 = 0xBF;  // /
constexpr uint32_t kVkOem3 = 0xC0;  // `
constexpr uint32_t kVkOem4 = 0xDB;  // [
constexpr uint32_t kVkOem5 = 0xDC;  // backslash
constexpr uint32_t kVkOem6 = 0xDD;  // ]
constexpr uint32_t kVkOem7 = 0xDE;  // '

struct KeyvalEntry {
    uint32_t keyval;
    uint32_t virtualKey;
};

// Several keyvals may share one virtual key, so the mapping can't be reversed. Left and right
// Shift, Control and Alt collapse to the generic code, while the Windows keys keep their side.
// Shift+Tab arrives as ISO_Left_Tab, hence its own row.
constexpr KeyvalEntry kKeyvals[] = {
    {GDK_KEY_BackSpace, VK_BACK},
    {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_Clear, VK_CLEAR},
    {GDK_KEY_Return, VK_RETURN},
    {GDK_KEY_KP_Enter, VK_RETURN},
    {GDK_KEY_Shift_L, VK_SHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT},
    {GDK_KEY_Control_L, VK_CONTROL},
    {GDK_KEY_Control_R, VK_CONTROL},
    {GDK_KEY_Alt_L, VK_MENU},
    {GDK_KEY_Alt_R, VK_MENU},
    {GDK_KEY_ISO_Level3_Shift, VK_MENU},
    {GDK_KEY_Meta_L, VK_MENU},
    {GDK_KEY_Meta_R, VK_MENU},
    {GDK_KEY_Pause, VK_PAUSE},
    {GDK_KEY_Caps_Lock, VK_CAPITAL},
    {GDK_KEY_Escape, VK_ESCAPE},
    {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_Page_Up, VK_PRIOR},
    {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_End, VK_END},
    {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_Left, VK_LEFT},
    {GDK_KEY_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_Select, VK_SELECT},
    {GDK_KEY_Print, VK_SNAPSHOT},
    {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_Delete, VK_DELETE},
    {GDK_KEY_Help, VK_HELP},
    {GDK_KEY_Super_L, VK_LWIN},
    {GDK_KEY_Super_R, VK_RWIN},
    {GDK_KEY_Menu, VK_APPS},
    {GDK_KEY_KP_Multiply, VK_MULTIPLY},
    {GDK_KEY_KP_Add, VK_ADD},
    {GDK_KEY_KP_Separator, VK_SEPARATOR},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT},
    {GDK_KEY_KP_Decimal, VK_DECIMAL},
    {GDK_KEY_KP_Divide, VK_DIVIDE},
    // The keypad with Num Lock off acts as the cursor block.
    {GDK_KEY_KP_Home, VK_HOME},
    {GDK_KEY_KP_Up, VK_UP},
    {GDK_KEY_KP_Page_Up, VK_PRIOR},
    {GDK_KEY_KP_Left, VK_LEFT},
    {GDK_KEY_KP_Begin, VK_CLEAR},
    {GDK_KEY_KP_Right, VK_RIGHT},
    {GDK_KEY_KP_End, VK_END},
    {GDK_KEY_KP_Down, VK_DOWN},
    {GDK_KEY_KP_Page_Down, VK_NEXT},
    {GDK_KEY_KP_Insert, VK_INSERT},
    {GDK_KEY_KP_Delete, VK_DELETE},
    {GDK_KEY_Num_Lock, VK_NUMLOCK},
    {GDK_KEY_Scroll_Lock, VK_SCROLL},
    {GDK_KEY_semicolon, kVkOem1},
    {GDK_KEY_equal, kVkOemPlus},
    {GDK_KEY_comma, kVkOemComma},
    {GDK_KEY_minus, kVkOemMinus},
    {GDK_KEY_period, kVkOemPeriod},
    {GDK_KEY_slash, kVkOem2},
    {GDK_KEY_grave, kVkOem3},
    {GDK_KEY_bracketleft, kVkOem4},
    {GDK_KEY_backslash, kVkOem5},
    {GDK_KEY_bracketright, kVkOem6},
    {GDK_KEY_apostrophe, kVkOem7},
};

// evdev codes of the E0-prefixed keys, with their set-1 scan codes.
struct ExtendedEntry {
    uint32_t evdev;
    // Low byte only; the E0 prefix is reported through the flag in KeyCode.
    uint32_t scanCode;
};

constexpr ExtendedEntry kExtended[] = {
    {96, 0x1C},   // keypad Enter
    {97, 0x1D},   // right Ctrl
    {98, 0x35},   // keypad /
    {99, 0x37},   // Print Screen
    {100, 0x38},  // right Alt
    {102, 0x47},  // Home
    {103, 0x48},  // Up
    {104, 0x49},  // Page Up
    {105, 0x4B},  // Left
    {106, 0x4D},  // Right
    {107, 0x4F},  // End
    {108, 0x50},  // Down
    {109, 0x51},  // Page Down
    {110, 0x52},  // Insert
    {111, 0x53},  // Delete
    {119, 0x45},  // Pause (reported as Num Lock's code, without the prefix below)
    {125, 0x5B},  // left Windows
    {126, 0x5C},  // right Windows
    {127, 0x5D},  // Menu
};

}  // namespace

KeyCode ScanCodeFromX11Keycode(const uint32_t x11Keycode) {
    // X11 keycodes are evdev codes plus 8; smaller values would wrap around in the unsigned
    // subtraction.
    if (x11Keycode < 8) return {0, false};
    const uint32_t evdev = x11Keycode - 8;
    // From 1 to 88 evdev numbering matches set 1, so the code passes through: keycode 38 gives
    // evdev 30, which is 0x1E, the A key.
    if (evdev > 0 && evdev < 89) return {evdev, false};
    for (const ExtendedEntry& entry : kExtended) {
        // Keycode 104 gives evdev 96 and so 0x1C with the flag set, keypad Enter, where the main
        // Enter has the same code without it. Pause, evdev 119, comes out identical to Num Lock,
        // so only the virtual key tells those two apart.
        if (entry.evdev == evdev) return {entry.scanCode, evdev != 119};
    }
    return {0, false};
}

// Ranges that run in parallel in both numberings are computed by offset, and the rest is searched
// in kKeyvals. Shifted punctuation such as GDK_KEY_colon has no row and gives 0.
uint32_t VirtualKeyFromKeyval(const uint32_t keyval) {
    // Virtual keys for letters are the uppercase ASCII codes, so both cases give the same result:
    // a and A both become 0x41.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return VK_NUMPAD0 + (keyval - GDK_KEY_KP_0);
    // F5 is 4 past GDK_KEY_F1, giving VK_F1 + 4, which is VK_F5.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return VK_F1 + (keyval - GDK_KEY_F1);
    for (const KeyvalEntry& entry : kKeyvals) {
        if (entry.keyval == keyval) return entry.virtualKey;
    }
    return 0;
}

}  // namespace dvplatform
