// The window table: one record per live window (WindowRecord, backend/Core.h), found by its
// HWND.
//
// A window DC draws into a record's client pixel store (DeviceContext.h); the display back end
// shows it. Code that writes the store's pixels directly calls NoteDcDrawn (DeviceContext.h)
// or MarkStoreDrawn afterwards, so cairo and the back end see the change.
//
// Frames: a window has no border and no caption here; a top-level window with a menu has a
// menu bar of MenuBarHeight() pixels at its top, so the client area is the window rectangle
// less that bar (a 640 x 480 window with a menu has a 640 x 460 client area).
//
// The GUI calls are single-threaded (the thread that created the windows); records are not
// guarded. A window procedure may destroy windows, so code that calls one looks the record up
// again afterwards instead of keeping the pointer.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "backend/Core.h"

namespace dvplatform {

// The record of a live window, or null after the refusal of a handle that names none (for the calls
// that take only live windows).
WindowRecord* LiveWindow(HWND window);
// The one refusal of a handle that names no live window (or no open dialog, for the dialog calls):
// ERROR_INVALID_WINDOW_HANDLE as the last error, and the call's failure result.
template <typename Result>
Result RefuseInvalidWindow(Result failure) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return failure;
}
// Every live window in creation order.
std::vector<HWND> AllWindows();
// The first live top-level window (the one that unattended runs close); null when none.
HWND FirstTopLevelWindow();
bool IsDescendant(HWND window, HWND ancestor);
// Whether a live window is disabled, itself or through a parent it is a child of: it then
// takes no key or mouse input and no menu choice (messages still reach it).
bool IsInputDisabled(HWND window);

// Disables the owner of a modal dialog or message box while it is open; the owner is enabled
// again afterwards if it was enabled before (nested boxes of one owner restore in turn).
class DisabledOwner {
  public:
    explicit DisabledOwner(HWND owner);
    ~DisabledOwner();
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;

  private:
    HWND m_owner;
    bool m_wasEnabled = false;
};

// Height of a menu bar (20 pixels headless; the back end may report its own).
int MenuBarHeight();
// Client size of a record from its rectangle and frame.
SIZE ClientSizeOf(const WindowRecord& record);
// Screen position of a record's client origin.
POINT ClientOriginOf(const WindowRecord& record);
// The position WM_MOVE reports: the client origin in screen coordinates for a top-level
// window, in the parent's client coordinates for a child.
POINT MovePositionOf(const WindowRecord& record);
// Re-derives the client area after a change of rectangle, style or menu: resizes the pixel
// store (keeping the pixels that stay inside), invalidates the client area when its size
// changed, and sends WM_SIZE when sendMessages is set.
void UpdateClientArea(HWND window, bool sendMessages);

// Invalidates the part of a live window's client area that a closed dialog or menu covered (client
// coordinates), so that a WM_PAINT is pending; nothing for any other window.
void InvalidateCoveredArea(HWND window, const RECT& covered);
// A top-level window covers a display of that size (its client area is the whole display) or goes
// back to its own rectangle, without a message to the window: the program that asked for it asked
// for no window changes. BeginFullScreen is false for a child or an unknown window.
bool BeginFullScreen(HWND window, SIZE display);
void EndFullScreen(HWND window);

// Direct pixel access to a window's store: the rows top first, 4 bytes a pixel (B, G, R, x).
struct ClientPixels {
    uint8_t* top = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};
// False when the window is unknown or its client area is empty.
bool GetClientPixels(HWND window, ClientPixels* pixels);
// Tells cairo and the back end that the store changed (area in client coordinates; null: all).
// A child's drawn pixels are then copied into its parent's store (ChildPixels.cpp).
void MarkStoreDrawn(HWND window, const RECT* area);
// Copies a visible child's pixels (area in its client coordinates; null: all) into its
// parent's store at its place, and on up through its visible ancestors.
void ComposeIntoParent(HWND child, const RECT* area);
// Puts a window's visible children back over an area of its store that was drawn.
void RecomposeChildren(HWND parent, const RECT& area);

// Calls the window's procedure; 0 when the window is gone.
LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Hooks for the parts of the layer built elsewhere (menus, dialogs, DirectInput, unattended
// runs): run when a record exists but before WM_NCCREATE (a hook may set the record's menu, for
// example from the class menu); when its destruction begins, before WM_DESTROY (the window
// still counts as live); and after WM_NCDESTROY, just before the record is removed.
void AddWindowCreatingHook(std::function<void(WindowRecord&)> hook);
void AddWindowDestroyingHook(std::function<void(WindowRecord&)> hook);
void AddWindowDestroyedHook(std::function<void(WindowRecord&)> hook);

// Activation and focus (WM_ACTIVATE to the old and the new active window).
void ActivateWindow(HWND window, bool active);
// Observers of the active window (DirectInput): each change made by ActivateWindow runs them
// with the new active window, null for none, before any WM_ACTIVATE is sent.
void AddActivationObserver(std::function<void(HWND active)> observer);

// Drops every window without sending messages, and every class (used between tests).
void ResetWindows();

}  // namespace dvplatform
