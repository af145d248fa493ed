// Modal dialog boxes from registered dialog templates: DialogBoxParamA runs the modal loop
// (ModalLoop.h), which keeps dispatching the thread's messages to every window and sends
// WM_ENTERIDLE to the owner whenever the queue runs empty, as the original platform does.
#include "win32/user/Dialogs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <strings.h>

#include <dravik_resources.h>

#include "backend/Backend.h"
#include "win32/user/ModalLoop.h"
#include "win32/user/Resources.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

struct DialogState {
    DialogInfo info;
    DLGPROC proc = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    RECT ownerArea{};  // the part of the owner's client area that the dialog covers
    std::optional<DisabledOwner> disabledOwner;  // while the dialog is open
};

std::map<HWND, DialogState*>& OpenDialogs() {
    static std::map<HWND, DialogState*> dialogs;
    return dialogs;
}

std::vector<HWND>& ModalStack() {
    static std::vector<HWND> stack;
    return stack;
}

std::vector<std::function<void(HWND)>>& OpenObservers() {
    static std::vector<std::function<void(HWND)>> observers;
    return observers;
}

// The dialog whose window is being created: its first messages arrive before
// CreateWindowExA has returned the handle.
DialogState* g_creating = nullptr;

DialogState* FindState(HWND window) {
    auto found = OpenDialogs().find(window);
    if (found != OpenDialogs().end()) return found->second;
    if (g_creating && window) {
        g_creating->info.window = window;
        OpenDialogs()[window] = g_creating;
        DialogState* state = g_creating;
        g_creating = nullptr;
        return state;
    }
    return nullptr;
}

int DefaultButton(const DialogInfo& info) {
    for (const DialogControlInfo& control : info.controls)
        if (strcasecmp(control.className.c_str(), "BUTTON") == 0 &&
            (control.style & 0x0F) == BS_DEFPUSHBUTTON)
            return control.id;
    return IDOK;
}

LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = FindState(window);
    if (state && state->proc && message != WM_INITDIALOG) {
        const INT_PTR handled = state->proc(window, message, wParam, lParam);
        if (handled) return handled;
    }
    if (message == WM_CLOSE) {
        // Closing a dialog is cancelling it; the dialog procedure decides.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool EnsureDialogClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.lpfnWndProc = DialogWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kDialogClassName;
    return RegisterClassExA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The keys a dialog handles itself: Enter presses the default button, Escape cancels.
bool HandleDialogKey(const DialogState& state, const MSG& message) {
    if (message.message != WM_KEYDOWN || message.hwnd != state.info.window) return false;
    if (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE) return false;
    const int id = message.wParam == VK_RETURN ? DefaultButton(state.info) : IDCANCEL;
    SendMessageA(state.info.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return true;
}

void Dispatch(const DialogState& state, const MSG& message) {
    if (HandleDialogKey(state, message)) return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

// The steps of DialogBoxParamA.

// The dialog as its template gives it: the controls at their places in pixels, and the place of the
// dialog itself in the owner's client area.
std::unique_ptr<DialogState> StateFromTemplate(HINSTANCE instance, const DvDialogResource& resource,
                                               HWND owner, DLGPROC proc) {
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    state->info.owner = owner;
    state->info.fontName = resource.fontName;
    state->info.pointSize = resource.pointSize;
    for (const DvDialogControl& control : resource.controls) {
        const RECT rect =
            DialogUnitsToPixels(resource.fontName, control.x, control.y, control.cx, control.cy);
        HICON icon =
            control.imageId ? LoadIconA(instance, MAKEINTRESOURCEA(control.imageId)) : nullptr;
        state->info.controls.push_back(
            {control.className, control.text, control.id, control.style, rect, icon});
    }
    state->ownerArea =
        DialogUnitsToPixels(resource.fontName, resource.x, resource.y, resource.cx, resource.cy);
    return state;
}

// The dialog's window, hidden, registered as an open dialog: the template places it in dialog units
// from the owner's client origin (window frames are the display's, outside these sizes). Null when
// the window cannot be made.
HWND CreateDialogWindow(DialogState& state, HINSTANCE instance, const DvDialogResource& resource) {
    const RECT& frame = state.ownerArea;
    const DWORD style = (resource.style | WS_POPUP) & ~WS_VISIBLE;
    POINT origin{0, 0};
    if (const WindowRecord* record = FindWindowRecord(state.info.owner))
        origin = ClientOriginOf(*record);
    g_creating = &state;
    const HWND dialog =
        CreateWindowExA(0, kDialogClassName, resource.caption.c_str(), style, origin.x + frame.left,
                        origin.y + frame.top, frame.right - frame.left, frame.bottom - frame.top,
                        state.info.owner, nullptr, instance, nullptr);
    if (g_creating == &state) {
        g_creating = nullptr;
        if (dialog) OpenDialogs()[dialog] = &state;
    }
    if (!dialog) {
        std::erase_if(OpenDialogs(), [&state](const auto& open) { return open.second == &state; });
        return nullptr;
    }
    state.info.window = dialog;
    return dialog;
}

// The dialog becomes the innermost modal one and its owner takes no input of its own (it still gets
// messages); the dialog procedure has WM_INITDIALOG, then the dialog shows, unless it has ended
// already, and the observers see it open.
void OpenDialog(DialogState& state, LPARAM param) {
    const HWND dialog = state.info.window;
    ModalStack().push_back(dialog);
    state.disabledOwner.emplace(state.info.owner);
    if (state.proc) state.proc(dialog, WM_INITDIALOG, 0, param);
    if (!state.ended) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
    }
    if (WindowRecord* record = FindWindowRecord(dialog)) CurrentBackend().BeginModal(*record);
    for (const auto& observer : OpenObservers()) {
        if (state.ended) break;
        observer(dialog);
    }
}

// Runs until EndDialog, a quit message (posted again for the outer loop) or, headless, until
// there is nothing left to wait for (the dialog is then cancelled).
void RunDialogLoop(DialogState& state) {
    const ModalEnd end = RunModalLoop(
        state.info.owner, state.info.window, [&state](bool) { return state.ended; },
        [&state](const MSG& message) { Dispatch(state, message); });
    if (end == ModalEnd::kNothingToWaitFor)
        std::fprintf(stderr, "DialogBoxParamA: nothing to wait for; the dialog is cancelled\n");
    if (end != ModalEnd::kEnded) state.result = IDCANCEL;
}

// The owner takes input again, the window goes, and the owner repaints what the dialog covered, so
// a WM_PAINT is pending.
void CloseDialog(DialogState& state) {
    const HWND dialog = state.info.window;
    ModalStack().pop_back();
    if (WindowRecord* record = FindWindowRecord(dialog)) CurrentBackend().EndModal(*record);
    state.disabledOwner.reset();
    DestroyWindow(dialog);
    OpenDialogs().erase(dialog);
    InvalidateCoveredArea(state.info.owner, state.ownerArea);
}

}  // namespace

const DialogInfo* FindDialog(HWND window) {
    auto found = OpenDialogs().find(window);
    return found == OpenDialogs().end() ? nullptr : &found->second->info;
}

HWND ActiveDialog() {
    return ModalStack().empty() ? nullptr : ModalStack().back();
}

RECT DialogUnitsToPixels(const std::string& fontName, int x, int y, int cx, int cy) {
    const bool system = strcasecmp(fontName.c_str(), "System") == 0;
    const int baseX = system ? 8 : 6, baseY = system ? 16 : 13;
    const LONG left = x * baseX / 4, top = y * baseY / 8;
    return {left, top, left + cx * baseX / 4, top + cy * baseY / 8};
}

bool PressDialogButton(HWND dialog, int id) {
    const DialogInfo* info = FindDialog(dialog);
    if (!info) return false;
    for (const DialogControlInfo& control : info->controls)
        if (control.id == id && strcasecmp(control.className.c_str(), "BUTTON") == 0)
            return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0) != FALSE;
    return false;
}

void AddDialogOpenObserver(std::function<void(HWND)> observer) {
    OpenObservers().push_back(std::move(observer));
}

}  // namespace dvplatform

using namespace dvplatform;

extern "C" {

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                               LPARAM param) {
    const DvDialogResource* resource = DvFindDialogResource(instance, templateName);
    if (!resource) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    if (owner && !IsWindow(owner)) return RefuseInvalidWindow<INT_PTR>(0);
    if (!EnsureDialogClass(instance)) return -1;
    const std::unique_ptr<DialogState> state = StateFromTemplate(instance, *resource, owner, proc);
    if (!CreateDialogWindow(*state, instance, *resource)) return -1;
    OpenDialog(*state, param);
    RunDialogLoop(*state);
    CloseDialog(*state);
    return state->result;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    auto found = OpenDialogs().find(dialog);
    if (found == OpenDialogs().end()) return RefuseInvalidWindow(FALSE);
    found->second->ended = true;
    found->second->result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int) {
    // Controls are parts of the dialog, not windows of their own.
    if (!FindDialog(dialog)) return RefuseInvalidWindow<HWND>(nullptr);
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    auto found = OpenDialogs().find(dialog);
    if (found == OpenDialogs().end()) return RefuseInvalidWindow(FALSE);
    for (DialogControlInfo& control : found->second->info.controls)
        if (control.id == id) {
            control.text = text ? text : "";
            InvalidateRect(dialog, &control.rect, TRUE);
            return TRUE;
        }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return FALSE;
}

}  // extern "C"
