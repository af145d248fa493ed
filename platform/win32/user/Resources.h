// Registered resources as the rest of the layer reads them: menus, dialogs and the pixels of
// icons and cursors.
#pragma once

#include <dravik_resources.h>

#include "backend/Core.h"

namespace dvplatform {

// The icon object of a registered icon resource (made once, kept for the process).
HICON IconHandleForResource(HINSTANCE instance, UINT id);

const DvMenuResource* FindMenuResource(HINSTANCE instance, LPCSTR name);

}  // namespace dvplatform
