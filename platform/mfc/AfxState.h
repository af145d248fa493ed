// State the framework's parts share: the application object, the windows it made, the window
// whose creation is under way, the message being handled, and its own strings.
#pragma once

#include <afxwin.h>

#include <map>
#include <string>

namespace dvafx {

// The one application object (set by its constructor) and where resources are loaded from.
CWinApp*& TheApp();
HINSTANCE& ResourceHandle();

// Every window object attached to a window, by handle (handles grow, so this is creation
// order).
std::map<HWND, CWnd*>& WindowMap();
// The object whose window CreateEx is making: its first message attaches it.
CWnd*& WindowBeingCreated();
// The message being handled, for CWnd::Default.
const MSG*& CurrentMessage();

// A string of the program's resources, else the framework's own text for that id; false when
// neither has one.
bool LoadAfxString(UINT id, std::string* text);

// The framework's child windows of a window, in creation order.
std::vector<CWnd*> ChildrenOf(HWND parent);

}  // namespace dvafx

namespace dvafx {

// The framework's own window classes (procedure AfxWndProc), registered on use: "AfxWnd",
// "AfxFrameOrView" and "AfxControlBar".
LPCTSTR WndClass();
LPCTSTR FrameOrViewClass();
LPCTSTR ControlBarClass();

}  // namespace dvafx
