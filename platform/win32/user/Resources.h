// Registered resources as the rest of the layer reads them: menus, dialogs and the pixels of
// icons and cursors.
#pragma once

#include <cstdint>
#include <vector>

#include <dravik_resources.h>

namespace dravik {

// An icon or cursor object behind an HICON/HCURSOR: its pictures as 32-bit ARGB, top row first
// (alpha 0 for a transparent pixel).
struct IconPicture {
    int width;
    int height;
    std::vector<uint32_t> argb;
};
struct IconObject {
    std::vector<IconPicture> pictures;
    bool cursor;
};

// The object behind an HICON or HCURSOR that LoadIconA/LoadCursorA gave; null for any other.
const IconObject* FindIconObject(HICON icon);
// The picture of an icon closest to a size (the first of equal distance).
const IconPicture* IconPictureForSize(const IconObject& icon, int size);
// The icon object of a registered icon resource (made once, kept for the process).
HICON IconHandleForResource(HINSTANCE instance, UINT id);

const DvMenuResource* FindMenuResource(HINSTANCE instance, LPCSTR name);

}  // namespace dravik
