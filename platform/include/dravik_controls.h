// Native controls over a window's client area: the buttons of a toolbar and the panes of a
// status bar that a program draws itself, described so that a display back end can show them
// as its own widgets (with tooltips) above the window's pixels. The window keeps its own
// drawing and its input: what the pointer does over a control reaches the window's procedure
// as the window's own mouse messages. Headless, the description is kept and nothing else
// changes.
#pragma once

#include "windows.h"

// Kinds of controls.
#define DV_CONTROL_BUTTON 1  // a push button showing a part of the window's pixels
#define DV_CONTROL_PANE 2    // a sunken pane showing a text

// States.
#define DV_CONTROL_DISABLED 0x01
#define DV_CONTROL_CHECKED 0x02  // a button held down; a pane raised

struct DvControl {
    int kind;
    UINT id;      // the command a button stands for, or a pane's indicator id
    RECT rect;    // in the window's client coordinates
    RECT image;   // a button's picture: this part of the window's pixels (empty: none)
    LPCSTR text;  // a pane's text, a button's tooltip; null: none
    UINT state;
};

#ifdef __cplusplus
extern "C" {
#endif

// Replaces the window's controls (count 0 removes them). FALSE for an unknown window, a negative
// count, null controls with a count, an unknown kind, or more than 256 controls.
DRAVIK_PLATFORM_API BOOL WINAPI DvSetWindowControls(HWND window, const struct DvControl* controls,
                                                    int count);

#ifdef __cplusplus
}
#endif
