// Modal dialog boxes from registered dialog templates: DialogBoxParamA runs the modal loop
// (ModalLoop.h), which keeps dispatching the thread's messages to every window and sends
// WM_ENTERIDLE to the owner whenever the queue runs empty, as the original platform does.
#include "win32/user/Dialogs.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <strings.h>

#include <dravik_resources.h>

#include "backend/Backend.h"
#include "win32/user/ModalLoop.h"
#include "win32/user/Resources.h"
#include "win32/user/WindowTable.h"

namespace dravik {
namespace {

constexpr char kDialogClass[] = "#32770";

struct DialogState {
    DialogInfo info;
    DLGPROC proc = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    RECT ownerArea{};  // the part of the owner's client area that the dialog covers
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
    windowClass.lpszClassName = kDialogClass;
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

// Runs until EndDialog, a quit message (posted again for the outer loop) or, headless, until
// there is nothing left to wait for (the dialog is then cancelled).
void RunDialogLoop(DialogState& state, HWND owner) {
    const dvplatform::ModalEnd end = dvplatform::RunModalLoop(
        owner, state.info.window, [&state](bool) { return state.ended; },
        [&state](const MSG& message) { Dispatch(state, message); });
    if (end == dvplatform::ModalEnd::kNothingToWaitFor)
        std::fprintf(stderr, "DialogBoxParamA: nothing to wait for; the dialog is cancelled\n");
    if (end != dvplatform::ModalEnd::kEnded) state.result = IDCANCEL;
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

}  // namespace dravik

using namespace dravik;

extern "C" {

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                               LPARAM param) {
    const DvDialogResource* resource = DvFindDialogResource(instance, templateName);
    if (!resource) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!EnsureDialogClass(instance)) return -1;

    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    state->info.owner = owner;
    state->info.fontName = resource->fontName;
    state->info.pointSize = resource->pointSize;
    for (const DvDialogControl& control : resource->controls) {
        const RECT rect =
            DialogUnitsToPixels(resource->fontName, control.x, control.y, control.cx, control.cy);
        HICON icon =
            control.imageId ? LoadIconA(instance, MAKEINTRESOURCEA(control.imageId)) : nullptr;
        state->info.controls.push_back(
            {control.className, control.text, control.id, control.style, rect, icon});
    }

    // The template places the dialog in dialog units from the owner's client origin; window
    // frames are the display's, outside these sizes.
    const RECT frame = DialogUnitsToPixels(resource->fontName, resource->x, resource->y,
                                           resource->cx, resource->cy);
    const DWORD style = (resource->style | WS_POPUP) & ~WS_VISIBLE;
    state->ownerArea = frame;
    POINT origin{0, 0};
    if (const dvplatform::WindowRecord* record = dvplatform::FindWindowRecord(owner))
        origin = dvplatform::ClientOriginOf(*record);
    g_creating = state.get();
    HWND dialog =
        CreateWindowExA(0, kDialogClass, resource->caption.c_str(), style, origin.x + frame.left,
                        origin.y + frame.top, frame.right - frame.left, frame.bottom - frame.top,
                        owner, nullptr, instance, nullptr);
    if (g_creating == state.get()) {
        g_creating = nullptr;
        if (dialog) OpenDialogs()[dialog] = state.get();
    }
    if (!dialog) {
        for (auto it = OpenDialogs().begin(); it != OpenDialogs().end();)
            it = it->second == state.get() ? OpenDialogs().erase(it) : std::next(it);
        return -1;
    }
    state->info.window = dialog;
    ModalStack().push_back(dialog);
    // The owner takes no input of its own while the dialog is open (it still gets messages).
    std::optional<dvplatform::DisabledOwner> disabledOwner(std::in_place, owner);

    if (proc) proc(dialog, WM_INITDIALOG, 0, param);
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
    }
    if (dvplatform::WindowRecord* record = dvplatform::FindWindowRecord(dialog))
        dvplatform::CurrentBackend().BeginModal(*record);
    for (const auto& observer : OpenObservers()) {
        if (state->ended) break;
        observer(dialog);
    }
    RunDialogLoop(*state, owner);

    const INT_PTR result = state->result;
    ModalStack().pop_back();
    if (dvplatform::WindowRecord* record = dvplatform::FindWindowRecord(dialog))
        dvplatform::CurrentBackend().EndModal(*record);
    disabledOwner.reset();
    DestroyWindow(dialog);
    OpenDialogs().erase(dialog);
    // The owner repaints what the dialog covered, so a WM_PAINT is pending now.
    if (owner && IsWindow(owner)) {
        RECT client{};
        if (GetClientRect(owner, &client)) {
            const RECT covered{std::max(client.left, state->ownerArea.left),
                               std::max(client.top, state->ownerArea.top),
                               std::min(client.right, state->ownerArea.right),
                               std::min(client.bottom, state->ownerArea.bottom)};
            if (covered.left < covered.right && covered.top < covered.bottom)
                InvalidateRect(owner, &covered, TRUE);
        }
    }
    return result;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    auto found = OpenDialogs().find(dialog);
    if (found == OpenDialogs().end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    found->second->ended = true;
    found->second->result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int) {
    // Controls are parts of the dialog, not windows of their own.
    SetLastError(FindDialog(dialog) ? ERROR_CONTROL_ID_NOT_FOUND : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    auto found = OpenDialogs().find(dialog);
    if (found == OpenDialogs().end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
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
