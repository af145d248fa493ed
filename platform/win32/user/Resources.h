// Registered resources as the rest of the layer reads them: menus, dialogs, accelerator tables,
// bitmaps and the pixels of icons and cursors.
#pragma once

#include <dravik_resources.h>

#include "backend/Core.h"

namespace dvplatform {

// The icon object of a registered icon resource (made once, kept for the process).
HICON IconHandleForResource(HINSTANCE instance, UINT id);

const DvMenuResource* FindMenuResource(HINSTANCE instance, LPCSTR name);
const DvAcceleratorResource* FindAcceleratorResource(HINSTANCE instance, LPCSTR name);
// Whether a pointer is a registered accelerator table (what LoadAcceleratorsA hands out).
bool IsAcceleratorTable(const void* table);
const DvBitmapResource* FindBitmapResource(HINSTANCE instance, LPCSTR name);

// The 16-colour palette of pictures drawn as text: the index a character names (-1: none), and
// a colour as 0xAARRGGBB.
int PaletteIndexOf(char c);
uint32_t PaletteColour(int index);

}  // namespace dvplatform
