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

// The full path of a file as given: Windows separators and letter case resolved as the file
// layer does, made absolute.
std::string FullPath(LPCTSTR path);

// A new object of a run-time class that must be of a kind (CFrameWnd, CDocument, ...); null,
// after a trace line, when the class makes none or another kind.
template <typename Kind>
Kind* CreateObjectOf(const CRuntimeClass* made, const CRuntimeClass* kind) {
    CObject* object = made ? made->CreateObject() : nullptr;
    if (!object || !object->IsKindOf(kind)) {
        TRACE("Warning: %s makes no %s\n", made ? made->m_lpszClassName : "no class",
              kind->m_lpszClassName);
        delete object;
        return nullptr;
    }
    return static_cast<Kind*>(object);
}

// Places in a list as POSITION values (the index + 1; null past the end).
inline POSITION FirstPosition(size_t count) {
    return count ? reinterpret_cast<POSITION>(uintptr_t{1}) : nullptr;
}
template <typename T>
T* NextAt(const std::vector<T*>& items, POSITION& position) {
    const size_t index = reinterpret_cast<uintptr_t>(position) - 1;
    if (!position || index >= items.size()) {
        position = nullptr;
        return nullptr;
    }
    position = index + 1 < items.size() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
    return items[index];
}

}  // namespace dvafx

namespace dvafx {

// The framework's own window classes (procedure AfxWndProc), registered on use: "AfxWnd",
// "AfxFrameOrView" and "AfxControlBar".
LPCTSTR WndClass();
LPCTSTR FrameOrViewClass();
LPCTSTR ControlBarClass();

}  // namespace dvafx
