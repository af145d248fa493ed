// Resources of a program, declared as C++ data in place of a compiled resource script.
//
// A program's resource source fills a DvResourceSet and registers it for its module instance
// from a static initialiser, so that the resources exist before WinMain runs:
//
//     static const bool registered = DvRegisterResources(DvProgramInstance(), {
//         .strings = {{103, "My title"}},
//         .menus = {{109, {{"&File", {{"E&xit", 105}}}}}},
//     });
//
// LoadStringA, LoadIconA, LoadCursorA, LoadMenuA, LoadAcceleratorsA, LoadBitmapA and
// DialogBoxParamA then find them by instance and numeric id (MAKEINTRESOURCE) or by name.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "windows.h"
#include "winver.h"

// A string-table entry.
struct DvStringResource {
    UINT id;
    std::string text;
};

// A menu item: a command {text, id} (flags such as MF_GRAYED optional), a separator
// {"", 0, MF_SEPARATOR}, or a pop-up {text, {items}}.
struct DvMenuItem {
    DvMenuItem(std::string itemText, UINT itemId, UINT itemFlags = 0)
        : text(std::move(itemText)), id(itemId), flags(itemFlags) {}
    DvMenuItem(std::string itemText, std::vector<DvMenuItem> items)
        : text(std::move(itemText)), flags(MF_POPUP), popup(std::move(items)) {}

    std::string text;
    UINT id = 0;
    UINT flags = 0;
    std::vector<DvMenuItem> popup;
};

struct DvMenuResource {
    UINT id;
    std::vector<DvMenuItem> items;
};

// One picture of an icon, drawn as text: each row holds one character a pixel, a hexadecimal
// digit naming a colour of the 16-colour palette below, or '.' for a transparent pixel.
//   0 black  1 maroon  2 green  3 olive  4 navy  5 purple  6 teal  7 silver
//   8 grey   9 red     a lime   b yellow c blue  d fuchsia e aqua  f white
struct DvIconImage {
    int width;
    int height;
    std::vector<std::string> rows;
};

struct DvIconResource {
    UINT id;
    std::vector<DvIconImage> images;
};

// A dialog control as a dialog template holds it, in dialog units. The class is "STATIC" or
// "BUTTON"; an SS_ICON static shows the icon imageId of the same module.
struct DvDialogControl {
    std::string className;
    std::string text;
    int id;
    DWORD style;
    short x, y, cx, cy;
    UINT imageId;  // 0 unless the control shows an icon
};

// An accelerator table: its entries as ACCEL holds them ({FVIRTKEY | FCONTROL, 'N', command}).
struct DvAcceleratorResource {
    UINT id;
    std::vector<ACCEL> entries;
};

// A bitmap drawn as text like an icon's picture, every pixel a hexadecimal digit of the
// 16-colour palette above (any other character is black). LoadBitmapA makes a DIB section of it.
struct DvBitmapResource {
    UINT id;
    int width;
    int height;
    std::vector<std::string> rows;
};

// A toolbar: the size of its button images and the commands of its buttons in order, 0 for a
// separator. Its images are the bitmap of the same id, side by side, one for each button.
struct DvToolBarResource {
    UINT id;
    int imageWidth;
    int imageHeight;
    std::vector<UINT> items;
};

// A version record (VS_VERSION_INFO): the fixed file information and one block of strings for
// one language and code page.
struct DvVersionResource {
    UINT id;
    std::array<WORD, 4> fileVersion;
    std::array<WORD, 4> productVersion;
    DWORD fileOS;
    DWORD fileType;
    WORD language;
    WORD codePage;
    std::vector<std::pair<std::string, std::string>> strings;
};

struct DvDialogResource {
    UINT id;
    std::string caption;
    DWORD style;
    short x, y, cx, cy;
    std::string fontName;
    WORD pointSize;
    std::vector<DvDialogControl> controls;
};

struct DvResourceSet {
    std::vector<DvStringResource> strings = {};
    std::vector<DvMenuResource> menus = {};
    std::vector<DvIconResource> icons = {};
    std::vector<DvDialogResource> dialogs = {};
    std::vector<DvAcceleratorResource> accelerators = {};
    std::vector<DvBitmapResource> bitmaps = {};
    std::vector<DvToolBarResource> toolbars = {};
    std::vector<DvVersionResource> versions = {};
};

// Adds the set to the resources of a module instance (entries with an id already registered
// replace the earlier ones). Returns true, so that it can initialise a static flag.
DRAVIK_PLATFORM_API bool DvRegisterResources(HINSTANCE instance, const DvResourceSet& set);

// The registered entries of a module; null when there is none. The pointers stay valid for
// the life of the process.
DRAVIK_PLATFORM_API const DvDialogResource* DvFindDialogResource(HINSTANCE instance, LPCSTR name);
DRAVIK_PLATFORM_API const DvIconResource* DvFindIconResource(HINSTANCE instance, LPCSTR name);
DRAVIK_PLATFORM_API const DvToolBarResource* DvFindToolBarResource(HINSTANCE instance, LPCSTR name);
DRAVIK_PLATFORM_API const DvVersionResource* DvFindVersionResource(HINSTANCE instance, LPCSTR name);
