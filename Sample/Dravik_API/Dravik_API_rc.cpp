// Resources of Dravik_API (Korean, 0x0412), registered for the program's module before WinMain.
#include <dravik_resources.h>

#include "resource.h"

namespace {

// Icon 107 at 32 x 32 and 16 x 16, and the small icon 108: a "D" on a blue tile.
// clang-format off
const DvIconImage kIcon32 = {32, 32, {
    "................................",
    "................................",
    "......00000000000000000000......",
    "....00cccccccccccccccccccc00....",
    "...0cccccccccccccccccccccccc0...",
    "...0cccccccccccccccccccccccc0...",
    "..0cccccccccccccccccccffffccc0..",
    "..0cccccccccccccccccccffffccc0..",
    "..0ccccccbbbbbbbbbccccffffccc0..",
    "..0ccccccbbbbbbbbbbbccffffccc0..",
    "..0ccccccbbbbbbbbbbbbbccccccc0..",
    "..0ccccccbbbbbbbbbbbbbccccccc0..",
    "..0ccccccbbbbccccbbbbbbcccccc0..",
    "..0ccccccbbbbccccccbbbbbccccc0..",
    "..0ccccccbbbbcccccccbbbbccccc0..",
    "..0ccccccbbbbcccccccbbbbccccc0..",
    "..0444444bbbb4444444bbbb444440..",
    "..0444444bbbb4444444bbbb444440..",
    "..0444444bbbb444444bbbbb444440..",
    "..0444444bbbb4444bbbbbb4444440..",
    "..0444444bbbbbbbbbbbbb44444440..",
    "..0444444bbbbbbbbbbbbb44444440..",
    "..0444444bbbbbbbbbbb4444444440..",
    "..0444444bbbbbbbbb444444444440..",
    "..0444444444444444444444444440..",
    "..0444444444444444444444444440..",
    "...04444444444444444444444440...",
    "...04444444444444444444444440...",
    "....004444444444444444444400....",
    "......00000000000000000000......",
    "................................",
    "................................",
}};

// Drawn separately at this size, not scaled from kIcon32. It serves twice: as the small image of
// icon 107 and as the only image of icon 108.
const DvIconImage kIcon16 = {16, 16, {
    "................",
    "..000000000000..",
    ".00cccccccccc00.",
    ".0cccccccccffc0.",
    ".0ccbbbbbbcffc0.",
    ".0ccbbbbbbbccc0.",
    ".0ccbbbccbbbcc0.",
    ".0ccbbbcccbbcc0.",
    ".044bbb444bb440.",
    ".044bbb44bbb440.",
    ".044bbbbbbb4440.",
    ".044bbbbbb44440.",
    ".04444444444440.",
    ".00444444444400.",
    "..000000000000..",
    "................",
}};
// clang-format on

DvResourceSet Resources() {
    DvResourceSet set;
    // WinMain copies both texts into buffers of MAX_LOADSTRING characters, ending zero included,
    // so a longer text would be cut.
    set.strings = {
        {IDS_APP_TITLE, "WelCome To Dravik World! (드라빅 엔진에 오신걸 환영합니다!)"},
        {IDC_DRAVIK_API, "DRAVIK_API"},
    };
    // The menu has the same number as the class name string. They do not clash, because resources
    // are looked up by type and id together. RegisterWindowClass attaches this menu through
    // lpszMenuName, and WndProc handles its two commands.
    set.menus = {
        {IDC_DRAVIK_API,
         {
             {"&File", {{"E&xit", IDM_EXIT}}},
             {"&Help", {{"&About ...", IDM_ABOUT}}},
         }},
    };
    set.icons = {
        {IDI_DRAVIK_API, {kIcon32, kIcon16}},
        {IDI_SMALL, {kIcon16}},
    };
    // Positions and sizes are in dialog units, which scale with the dialog font. The icon control
    // names its picture in the last field. WS_SYSMENU supplies the close button that AboutDlgProc
    // receives as IDCANCEL.
    set.dialogs = {
        {IDD_ABOUTBOX,
         "About",
         DS_MODALFRAME | DS_SETFONT | WS_CAPTION | WS_SYSMENU,
         22,
         17,
         230,
         75,
         "System",
         8,
         {
             {"STATIC", "", IDC_ABOUT_ICON, SS_ICON, 14, 9, 16, 16, IDI_DRAVIK_API},
             {"STATIC", "Dravik_API Version 1.0", IDC_STATIC, SS_NOPREFIX | WS_GROUP, 49, 10, 119,
              8, 0},
             {"STATIC", "A sample host of the Dravik engine", IDC_STATIC, WS_GROUP, 49, 20, 119, 8,
              0},
             {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 195, 6, 30, 11, 0},
         }},
    };
    return set;
}

// The variable exists for the side effect of its initializer, which runs before WinMain asks for
// its first string. It must stay below the icons, since objects in one unit are initialized in
// order of definition. In a static library the linker could drop this unit, as no other code
// refers to it.
[[maybe_unused]] const bool registered = DvRegisterResources(DvProgramInstance(), Resources());

}  // namespace
