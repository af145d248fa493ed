// Window device contexts: until the window layer hands out client pixel stores, a window DC
// has no pixels to draw on.
#include "GdiObjects.h"

namespace dv::gdi {

bool WindowView(HDC, PixelView*) {
    return false;
}

void WindowDrawn(HDC, bool) {}

}  // namespace dv::gdi
