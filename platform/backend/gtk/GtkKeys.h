// The key codes of the gtk back end's key events as a window procedure expects them: the
// virtual-key code (wParam) and the PC scan code with its extended flag (lParam).
#pragma once

#include <cstdint>

namespace dvplatform {

struct KeyCode {
    uint32_t scanCode;  // PC set-1 scan code, 0 when unknown
    bool extended;      // an E0-prefixed key (arrows, right Ctrl/Alt, ...)
};

// X11 key codes are evdev codes plus 8; evdev codes below 89 are the PC scan codes themselves,
// the cursor block and the right-hand modifiers are the E0-prefixed ones.
KeyCode ScanCodeFromX11Keycode(uint32_t x11Keycode);

// The virtual-key code of an unshifted key symbol (GDK key value), 0 for none.
uint32_t VirtualKeyFromKeyval(uint32_t keyval);

}  // namespace dvplatform
