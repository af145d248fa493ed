// Window classes and windows: creation and destruction with the messages the original platform
// sends synchronously, placement, styles, text, and the window table.
#include <cairo.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "backend/Backend.h"
#include "win32/kernel/Handles.h"
#include "win32/user/Menus.h"
#include "win32/user/MessageQueue.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

// Class names compare without regard to ASCII case, as on the original platform.
struct Caseless {
    // Sorts by lower-cased bytes, so two names that differ only in case are equal as keys: "Edit"
    // finds a class stored as "EDIT". The bytes go through unsigned char because std::tolower is
    // undefined for negative values, which a plain char above 127 may give.
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    }
};

// Owns the classes. Window records keep plain pointers into it, so a class must outlive its
// windows: UnregisterClassA refuses while a window uses the class, and ResetWindows clears the
// windows first.
std::map<std::string, std::unique_ptr<WindowClass>, Caseless> g_classes;
// Keyed by handle value, so iteration runs in creation order.
std::map<uintptr_t, std::unique_ptr<WindowRecord>> g_windows;
// Hooks may be added from static initialisers of other files, so they are made on first use.
std::vector<std::function<void(WindowRecord&)>>& CreatingHooks() {
    static std::vector<std::function<void(WindowRecord&)>> hooks;
    return hooks;
}
// Run by DestroyTree before it sends any message, while the record and its children are still
// whole.
std::vector<std::function<void(WindowRecord&)>>& DestroyingHooks() {
    static std::vector<std::function<void(WindowRecord&)>> hooks;
    return hooks;
}
// Run by DestroyTree after WM_NCDESTROY, when the children are gone but the record is still in the
// table and holds its store.
std::vector<std::function<void(WindowRecord&)>>& DestroyedHooks() {
    static std::vector<std::function<void(WindowRecord&)>> hooks;
    return hooks;
}
// Called by NoteActiveWindow with the new active window, or null when none is active.
std::vector<std::function<void(HWND)>>& ActivationObservers() {
    static std::vector<std::function<void(HWND)>> observers;
    return observers;
}
// Null when no window is active. ActivateWindow sets it together with g_focus; SetFocus then moves
// only the focus, for example to a child.
HWND g_active = nullptr;
HWND g_focus = nullptr;
// Call after g_active is set, as the observers receive its current value.
void NoteActiveWindow() {
    for (auto& observer : ActivationObservers()) observer(g_active);
}

// The largest client store made; larger windows keep their size but draw on a clipped store.
constexpr int kLargestStoreSide = 16384;
// Used when the width passed to CreateWindowExA is CW_USEDEFAULT; the height passed with it is
// then ignored.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

uintptr_t Key(HWND window) {
    return reinterpret_cast<uintptr_t>(window);
}

// An inverted rectangle counts as empty, so sizes taken from here are never negative.
int Width(const RECT& r) {
    return std::max<LONG>(0, r.right - r.left);
}
int Height(const RECT& r) {
    return std::max<LONG>(0, r.bottom - r.top);
}

// The far edge of a rectangle from its near edge and a size of 0 or more; a rectangle that
// would reach past the largest coordinate ends there instead of overflowing.
LONG FarEdge(LONG edge, int size) {
    // The sum is made in 64 bits and then capped: edge 2147483600 with size 100 gives 2147483700,
    // which becomes 2147483647. A negative size counts as 0, so the far edge never lies before the
    // near one.
    return static_cast<LONG>(std::min<int64_t>(int64_t{edge} + std::max(0, size), INT32_MAX));
}

// Brings the cairo store to the client size, capped per side, and carries over the pixels that
// still fit. Afterwards record.store is not null, even if the allocation failed; UpdateClientArea
// relies on this when it reads the store's size straight after the call.
void ResizeStore(WindowRecord& record) {
    const SIZE client = ClientSizeOf(record);
    const int width = std::min<int>(client.cx, kLargestStoreSide);
    const int height = std::min<int>(client.cy, kLargestStoreSide);
    // An unchanged size keeps the same surface, so its pixels and the pointers handed out by
    // GetClientPixels stay valid.
    if (record.store != nullptr && cairo_image_surface_get_width(record.store) == width &&
        cairo_image_surface_get_height(record.store) == height) {
        return;
    }
    // cairo clears a new image surface to zero, so area gained by growing starts black until it is
    // painted.
    cairo_surface_t* store = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(store) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(store);
        // The empty store stands in after a failure. Its size differs from a client area that has
        // one, so the next call tries the full size again.
        store = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 0, 0);
    }
    if (record.store != nullptr) {
        // Keep the old pixels that stay inside the new client area.
        cairo_surface_flush(record.store);
        // Direct access to the pixel memory needs a flush first, so that drawing cairo still holds
        // back reaches that memory.
        cairo_surface_flush(store);
        const int copyWidth = std::min(width, cairo_image_surface_get_width(record.store));
        const int copyHeight = std::min(height, cairo_image_surface_get_height(record.store));
        const unsigned char* from = cairo_image_surface_get_data(record.store);
        unsigned char* to = cairo_image_surface_get_data(store);
        const int fromStride = cairo_image_surface_get_stride(record.store);
        const int toStride = cairo_image_surface_get_stride(store);
        // A surface without pixel memory gives null here, and then nothing is copied.
        if (from != nullptr && to != nullptr) {
            // Copies row by row because the two strides can differ. Going from 100x50 to 80x60
            // copies 50 rows of 80 pixels, 320 bytes each, as RGB24 takes 4 bytes a pixel.
            for (int y = 0; y < copyHeight; ++y) {
                std::memcpy(to + static_cast<ptrdiff_t>(y) * toStride,
                            from + static_cast<ptrdiff_t>(y) * fromStride,
                            static_cast<size_t>(copyWidth) * 4);
            }
        }
        // Tells cairo that the memory was changed outside its own drawing calls.
        cairo_surface_mark_dirty(store);
        cairo_surface_destroy(record.store);
    }
    record.store = store;
}

void ReleaseRecord(WindowRecord& record) {
    if (record.store != nullptr) cairo_surface_destroy(record.store);
    // The null keeps the record's destructor from destroying the same surface a second time.
    record.store = nullptr;
}

// Sends WM_DESTROY top down and WM_NCDESTROY bottom up, as the original platform does, then
// removes the records.
void DestroyTree(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || record->destroying) return;
    for (auto& hook : DestroyingHooks()) hook(*record);
    // A hook may itself have destroyed the window, so the record is looked up again instead of
    // using the old pointer.
    record = FindWindowRecord(window);
    if (record == nullptr || record->destroying) return;
    // Set before the first message: a handler that calls DestroyWindow on this window again then
    // returns at once instead of starting a second teardown.
    record->destroying = true;
    if (g_active == window) g_active = nullptr;
    // IsDescendant follows the parent links of live records, so this test has to come before any
    // child is removed.
    if (g_focus == window || IsDescendant(g_focus, window)) g_focus = nullptr;
    ForgetWindow(window);
    // For a window P with a child C the order is WM_DESTROY to P, WM_DESTROY to C, WM_NCDESTROY to
    // C, WM_NCDESTROY to P.
    SendMessageA(window, WM_DESTROY, 0, 0);

    // Children and owned windows go with their parent or owner.
    for (HWND other : AllWindows()) {
        // AllWindows returned a copy of the handles, because the recursion erases entries from
        // g_windows and would break an iterator into it. A handle in the copy may already be gone,
        // hence the lookup for each one.
        WindowRecord* child = FindWindowRecord(other);
        if (child != nullptr && child->parent == window) DestroyTree(other);
    }
    SendMessageA(window, WM_NCDESTROY, 0, 0);

    // Handlers have run since the last lookup, so the old pointer is not used again without a
    // check.
    record = FindWindowRecord(window);
    if (record == nullptr) return;
    for (auto& hook : DestroyedHooks()) hook(*record);
    // A window's menu goes with it.
    dvplatform::DestroyWindowMenu(window);
    // The backend takes the record itself, so the native window goes before the store is released
    // and the record erased.
    CurrentBackend().DestroyNativeWindow(*record);
    // Repeats the earlier call, since handlers and hooks have run for this window in the meantime.
    ForgetWindow(window);
    ReleaseRecord(*record);
    // Frees the record; the local pointer must not be used after this.
    g_windows.erase(Key(window));
}

// Finds classes by string name only; null and integer atoms give null. The result belongs to
// g_classes and lasts until the class is unregistered or the tables are reset.
WindowClass* FindClass(LPCSTR name) {
    if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
    auto it = g_classes.find(name);
    return it == g_classes.end() ? nullptr : it->second.get();
}

// Takes ownership and returns a nonzero atom, or returns 0 with the last error set. Extra byte
// counts from 0 to 40 are accepted, and a name that differs only in case from a registered one
// counts as a duplicate.
ATOM AddClass(std::unique_ptr<WindowClass> windowClass) {
    if (windowClass->name.empty() || windowClass->proc == nullptr || windowClass->windowExtra < 0 ||
        windowClass->windowExtra > 40 || windowClass->classExtra < 0 ||
        windowClass->classExtra > 40) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (g_classes.count(windowClass->name) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    static ATOM nextAtom = 0xC000;
    const std::string name = windowClass->name;
    g_classes[name] = std::move(windowClass);
    // The counter stops at 0xFFFF and repeats that value, since a further step would wrap the
    // 16-bit atom to 0, which callers read as failure.
    return nextAtom == 0xFFFF ? nextAtom : nextAtom++;
}

// Stores either a resource number or a copy of the name. hasMenuName records that one was given,
// and CreateWindowExA then uses menuId if it is not 0 and menuName otherwise.
void SetMenuName(WindowClass& windowClass, LPCSTR menuName) {
    if (menuName == nullptr) return;
    windowClass.hasMenuName = true;
    if (IS_INTRESOURCE(menuName)) {
        windowClass.menuId = reinterpret_cast<UINT_PTR>(menuName);
    } else {
        windowClass.menuName = menuName;
    }
}

}  // namespace

// Covers records erased without ReleaseRecord, which leaves store null when it has run.
WindowRecord::~WindowRecord() {
    if (store != nullptr) cairo_surface_destroy(store);
}

// Child windows are left out because their menu field holds a control id. In full screen the bar
// is hidden, so the client area fills the whole rectangle.
bool WindowRecord::HasMenuBar() const {
    return !IsChild() && !fullScreen && dvplatform::WindowHasMenu(handle);
}

// Looks up without touching the last error. The pointer lasts only until the window is destroyed,
// which a handler can do during any message, so callers look up again after SendMessageA.
WindowRecord* FindWindowRecord(HWND window) {
    if (window == nullptr) return nullptr;
    auto it = g_windows.find(Key(window));
    return it == g_windows.end() ? nullptr : it->second.get();
}

// Like FindWindowRecord, but an unknown handle is reported through RefuseInvalidWindow, for API
// calls that must refuse it.
WindowRecord* LiveWindow(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record != nullptr ? record : RefuseInvalidWindow<WindowRecord*>(nullptr);
}

// A snapshot in creation order; callers may destroy windows while they walk it, but must then
// check each handle.
std::vector<HWND> AllWindows() {
    std::vector<HWND> windows;
    windows.reserve(g_windows.size());
    for (auto& [key, record] : g_windows) windows.push_back(record->handle);
    return windows;
}

// The oldest window that is neither a child nor owned by another and is not being destroyed.
HWND FirstTopLevelWindow() {
    for (auto& [key, record] : g_windows) {
        if (!record->IsChild() && record->parent == nullptr && !record->destroying) {
            return record->handle;
        }
    }
    return nullptr;
}

bool IsDescendant(HWND window, HWND ancestor) {
    if (ancestor == nullptr) return false;
    // Climbs only while the record is a child, so an owned top-level window is not a descendant of
    // its owner. A window is not its own descendant either, since the test starts at its parent.
    for (WindowRecord* record = FindWindowRecord(window); record != nullptr && record->IsChild();
         record = FindWindowRecord(record->parent)) {
        if (record->parent == ancestor) return true;
    }
    return false;
}

// A window takes no input if it or a parent up to its top-level window is disabled. The climb ends
// at the top level, so a disabled owner does not disable the windows it owns.
bool IsInputDisabled(HWND window) {
    for (const WindowRecord* record = FindWindowRecord(window); record != nullptr;
         record = record->IsChild() ? FindWindowRecord(record->parent) : nullptr) {
        if (!record->enabled) return true;
    }
    return false;
}

// Disables the owner for the lifetime of this object and remembers its earlier state. When two are
// nested, the inner one finds the owner already disabled and leaves it so; the outer one enables
// it again.
DisabledOwner::DisabledOwner(HWND owner) : m_owner(owner) {
    if (WindowRecord* record = FindWindowRecord(owner)) {
        m_wasEnabled = record->enabled;
        record->enabled = false;
    }
}

DisabledOwner::~DisabledOwner() {
    // The "or" keeps the owner enabled if other code enabled it in the meantime. The lookup is
    // repeated because the owner may have been destroyed by now.
    if (WindowRecord* record = FindWindowRecord(m_owner))
        record->enabled = record->enabled || m_wasEnabled;
}

int MenuBarHeight() {
    return CurrentBackend().MenuBarHeight();
}

SIZE ClientSizeOf(const WindowRecord& record) {
    // The rectangle includes the menu bar but no border or caption. With a bar 20 high, a 640x480
    // window has a 640x460 client area; a window lower than its bar gets height 0.
    const int menu = record.HasMenuBar() ? MenuBarHeight() : 0;
    return SIZE{Width(record.rect), std::max(0, Height(record.rect) - menu)};
}

// Sums of coordinates stay within the coordinate range instead of overflowing.
POINT ClientOriginOf(const WindowRecord& record) {
    // A child's rectangle is relative to its parent's client area, so the parents' origins are
    // added recursively. For a top-level window at (100, 50) with a bar 20 high and a child at
    // (10, 5), the parent's origin is (100, 70) and the child's (110, 75).
    int64_t x = record.rect.left;
    int64_t y = int64_t{record.rect.top} + (record.HasMenuBar() ? MenuBarHeight() : 0);
    if (record.IsChild()) {
        if (const WindowRecord* parent = FindWindowRecord(record.parent)) {
            const POINT parentOrigin = ClientOriginOf(*parent);
            x += parentOrigin.x;
            y += parentOrigin.y;
        }
    }
    const auto clamp = [](int64_t value) {
        return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    return POINT{clamp(x), clamp(y)};
}

// The position WM_MOVE reports: relative to the parent's client area for a child, and the client
// origin on the screen for a top-level window.
POINT MovePositionOf(const WindowRecord& record) {
    if (record.IsChild()) return POINT{record.rect.left, record.rect.top};
    return ClientOriginOf(record);
}

// Call after a change to the rectangle, the menu bar or full screen. The store is resized first so
// that the backend sees the record with its new store.
void UpdateClientArea(HWND window, bool sendMessages) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return;
    // The -1 matches no real size, so a window without a store counts as resized.
    const int oldWidth = record->store ? cairo_image_surface_get_width(record->store) : -1;
    const int oldHeight = record->store ? cairo_image_surface_get_height(record->store) : -1;
    ResizeStore(*record);
    const SIZE client = ClientSizeOf(*record);
    // Compares store sizes, not client sizes: a window that grows from 17000 to 18000 wide keeps a
    // store 16384 wide and is not invalidated.
    const bool resized = oldWidth != cairo_image_surface_get_width(record->store) ||
                         oldHeight != cairo_image_surface_get_height(record->store);
    if (resized) InvalidateRect(window, nullptr, TRUE);
    CurrentBackend().WindowChanged(*record);
    if (sendMessages) {
        // Sent last because the handler may destroy the window; the record is not used after it,
        // and callers must look it up again.
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
    }
}

bool BeginFullScreen(HWND window, SIZE display) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || record->IsChild()) return false;
    // Saved only on entry, so a second call with another display size does not replace the
    // windowed rectangle with a full-screen one.
    if (!record->fullScreen) record->windowedRect = record->rect;
    record->fullScreen = true;
    record->rect = RECT{0, 0, std::max<LONG>(display.cx, 0), std::max<LONG>(display.cy, 0)};
    // The caller's false means the program gets no WM_SIZE for the switch.
    UpdateClientArea(window, false);
    return true;
}

void EndFullScreen(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || !record->fullScreen) return;
    // Cleared before UpdateClientArea, because HasMenuBar reads it and the client height depends
    // on the answer.
    record->fullScreen = false;
    record->rect = record->windowedRect;
    UpdateClientArea(window, false);
}

// Lends out the store's own memory, valid until the store is resized or released. It returns false
// and clears the output for an unknown window, and also returns false for an empty store. After
// writing to the pixels, call MarkStoreDrawn so that cairo and the screen follow.
bool GetClientPixels(HWND window, ClientPixels* pixels) {
    WindowRecord* record = FindWindowRecord(window);
    if (pixels == nullptr) return false;
    *pixels = ClientPixels{};
    if (record == nullptr || record->store == nullptr) return false;
    cairo_surface_flush(record->store);
    pixels->top = cairo_image_surface_get_data(record->store);
    pixels->stride = cairo_image_surface_get_stride(record->store);
    pixels->width = cairo_image_surface_get_width(record->store);
    pixels->height = cairo_image_surface_get_height(record->store);
    return pixels->top != nullptr && pixels->width > 0 && pixels->height > 0;
}

void MarkStoreDrawn(HWND window, const RECT* area) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || record->store == nullptr) return;
    const RECT all{0, 0, cairo_image_surface_get_width(record->store),
                   cairo_image_surface_get_height(record->store)};
    RECT drawn = all;
    // Clips the area to the store; an area wholly outside it leaves nothing to show. A null area
    // means the whole store.
    if (area != nullptr && !IntersectRect(&drawn, area, &all)) return;
    cairo_surface_mark_dirty_rectangle(record->store, drawn.left, drawn.top, Width(drawn),
                                       Height(drawn));
    // The children are put back over the drawn area before it is shown, and only then is the
    // result passed up to the parent.
    RecomposeChildren(window, drawn);
    CurrentBackend().ShowPixels(*record, drawn);
    ComposeIntoParent(window, &drawn);
}

// Reads the procedure from the record on each call, so one replaced through SetWindowLongPtrA
// takes effect with the next message. Returns 0 when the window is gone or has no procedure.
LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr || record->proc == nullptr) return 0;
    return record->proc(window, message, wParam, lParam);
}

// Hooks run in the order they were added, and ResetWindows leaves them in place.
void AddWindowCreatingHook(std::function<void(WindowRecord&)> hook) {
    CreatingHooks().push_back(std::move(hook));
}

void AddWindowDestroyingHook(std::function<void(WindowRecord&)> hook) {
    DestroyingHooks().push_back(std::move(hook));
}

void AddWindowDestroyedHook(std::function<void(WindowRecord&)> hook) {
    DestroyedHooks().push_back(std::move(hook));
}

void AddActivationObserver(std::function<void(HWND active)> observer) {
    ActivationObservers().push_back(std::move(observer));
}

// The state changes first, then the observers are told, then the old window gets WA_INACTIVE and
// the new one WA_ACTIVE. Handlers that call GetActiveWindow therefore see the new state.
// Activating the active window, or deactivating one that is not active, does nothing.
void ActivateWindow(HWND window, bool active) {
    if (active) {
        if (FindWindowRecord(window) == nullptr || g_active == window) return;
        const HWND previous = g_active;
        g_active = window;
        g_focus = window;
        NoteActiveWindow();
        if (previous != nullptr) {
            SendMessageA(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
        }
        SendMessageA(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    } else if (g_active == window && window != nullptr) {
        g_active = nullptr;
        g_focus = nullptr;
        NoteActiveWindow();
        SendMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
    }
}

// Drops everything without sending messages or running hooks. Windows are cleared before classes
// because their records point into g_classes.
void ResetWindows() {
    for (auto& [key, record] : g_windows) {
        dvplatform::DestroyWindowMenu(record->handle);
        CurrentBackend().DestroyNativeWindow(*record);
        ReleaseRecord(*record);
    }
    g_windows.clear();
    g_classes.clear();
    g_active = nullptr;
    g_focus = nullptr;
}

}  // namespace dvplatform

using dvplatform::FindWindowRecord;
using dvplatform::WindowRecord;

extern "C" {

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
    // cbSize must match exactly, and the class name must be a string, since FindClass cannot look
    // up an atom.
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->lpszClassName == nullptr ||
        IS_INTRESOURCE(wc->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto windowClass = std::make_unique<dvplatform::WindowClass>();
    // The name is copied, so the caller's string need not outlive the call.
    windowClass->name = wc->lpszClassName;
    windowClass->style = wc->style;
    windowClass->proc = wc->lpfnWndProc;
    windowClass->classExtra = wc->cbClsExtra;
    windowClass->windowExtra = wc->cbWndExtra;
    windowClass->instance = wc->hInstance;
    windowClass->icon = wc->hIcon;
    windowClass->cursor = wc->hCursor;
    windowClass->background = wc->hbrBackground;
    windowClass->smallIcon = wc->hIconSm;
    dvplatform::SetMenuName(*windowClass, wc->lpszMenuName);
    return dvplatform::AddClass(std::move(windowClass));
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (wc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The older structure has no small icon, so that field is null; the remaining checks happen in
    // RegisterClassExA.
    const WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                         wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                         wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassExA(&ex);
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    dvplatform::WindowClass* windowClass = dvplatform::FindClass(className);
    if (windowClass == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    // Records hold a pointer to their class, so erasing one still in use would leave that pointer
    // dangling.
    for (auto& [key, record] : dvplatform::g_windows) {
        if (record->windowClass == windowClass) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    dvplatform::g_classes.erase(windowClass->name);
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    // Runs in a fixed order: checks, record, menu, hooks, store, native window, then WM_NCCREATE,
    // WM_CREATE, WM_SIZE and WM_MOVE, and at last the showing. Each message may destroy the
    // window, so the record is looked up again after it.
    const dvplatform::WindowClass* windowClass = dvplatform::FindClass(className);
    if (windowClass == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (parent != nullptr && dvplatform::LiveWindow(parent) == nullptr) return nullptr;
    if ((style & WS_CHILD) != 0 && parent == nullptr) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    // A default x also sets y to 0, whatever y was passed.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = dvplatform::kDefaultWidth;
        height = dvplatform::kDefaultHeight;
    }
    auto owned = std::make_unique<WindowRecord>();
    WindowRecord& record = *owned;
    record.handle = dvplatform::NewHandle<HWND>();
    record.windowClass = windowClass;
    record.proc = windowClass->proc;
    record.instance = instance;
    // WS_VISIBLE is held back until ShowWindow at the end; otherwise the style would claim a
    // visible window while the creation messages run.
    record.style = style & ~WS_VISIBLE;
    record.exStyle = exStyle;
    record.parent = parent;
    // For a child this is its control id, read back through GWLP_ID; for a top-level window it is
    // a real menu.
    record.menu = menu;
    record.text = windowName != nullptr ? windowName : "";
    record.extraBytes.assign(static_cast<size_t>(windowClass->windowExtra), 0);
    record.rect = RECT{x, y, dvplatform::FarEdge(x, width), dvplatform::FarEdge(y, height)};
    const HWND window = record.handle;
    // The record enters the table before the first message, since handlers find it by handle. The
    // reference stays valid because only the ownership moves, not the object.
    dvplatform::g_windows[dvplatform::Key(window)] = std::move(owned);

    if ((style & WS_CHILD) == 0) {
        // A top-level window shows its menu, or else its class menu.
        if (record.menu == nullptr && windowClass->hasMenuName) {
            record.menu = LoadMenuA(windowClass->instance,
                                    windowClass->menuId != 0 ? MAKEINTRESOURCEA(windowClass->menuId)
                                                             : windowClass->menuName.c_str());
        }
        // The menu is attached before ResizeStore, as the client height depends on whether there
        // is a menu bar.
        if (record.menu != nullptr) dvplatform::AttachMenu(window, record.menu);
    }
    for (auto& hook : dvplatform::CreatingHooks()) hook(record);
    dvplatform::ResizeStore(record);
    dvplatform::CurrentBackend().CreateNativeWindow(record);

    // The fields follow CREATESTRUCTA, so height comes before width and y before x. It carries the
    // caller's menu and style, not a menu loaded from the class or the style without WS_VISIBLE.
    CREATESTRUCTA create{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    // A result of 0 from WM_NCCREATE refuses the window, while WM_CREATE refuses with -1.
    // DestroyTree does nothing if the handler has already destroyed it.
    if (!SendMessageA(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        dvplatform::DestroyTree(window);
        return nullptr;
    }
    if (FindWindowRecord(window) == nullptr ||
        SendMessageA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        dvplatform::DestroyTree(window);
        return nullptr;
    }
    if (FindWindowRecord(window) == nullptr) return nullptr;
    // Measured now, not from the arguments, because the WM_CREATE handler may have resized the
    // window.
    const SIZE client = dvplatform::ClientSizeOf(*FindWindowRecord(window));
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
    if (const WindowRecord* created = FindWindowRecord(window)) {
        const POINT position = dvplatform::MovePositionOf(*created);
        SendMessageA(window, WM_MOVE, 0, MAKELPARAM(position.x, position.y));
    }
    if ((style & WS_VISIBLE) != 0 && FindWindowRecord(window) != nullptr) {
        ShowWindow(window, SW_SHOW);
    }
    // A handler may have destroyed the window during the last messages; the caller then gets null,
    // not a dead handle.
    return FindWindowRecord(window) != nullptr ? window : nullptr;
}

BOOL WINAPI DestroyWindow(HWND wnd) {
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return FALSE;
    // A call from inside this window's own WM_DESTROY handler ends here and reports success.
    if (record->destroying) return TRUE;
    const bool wasActive = dvplatform::g_active == wnd;
    // Sent while the window is still the active one; DestroyTree then clears g_active.
    if (wasActive) SendMessageA(wnd, WM_ACTIVATE, WA_INACTIVE, 0);
    dvplatform::DestroyTree(wnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND wnd) {
    return FindWindowRecord(wnd) != nullptr ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND wnd) {
    // Each window up to the top level must be visible. A child whose parent is gone ends the loop
    // and counts as hidden.
    for (WindowRecord* record = FindWindowRecord(wnd); record != nullptr;
         record = record->IsChild() ? FindWindowRecord(record->parent) : nullptr) {
        if (!record->visible) return FALSE;
        if (!record->IsChild()) return TRUE;
    }
    return FALSE;
}

BOOL WINAPI ShowWindow(HWND wnd, int command) {
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return FALSE;
    // The result is the earlier visibility, not success: showing a hidden window returns FALSE.
    const BOOL wasVisible = record->visible ? TRUE : FALSE;
    const bool show = command != SW_HIDE;
    if (show != record->visible) {
        // Sent only on a change and before the flag and style switch, so the handler still finds
        // the old state.
        SendMessageA(wnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        record = FindWindowRecord(wnd);
        if (record == nullptr) return wasVisible;
        record->visible = show;
        if (show) {
            record->style |= WS_VISIBLE;
            InvalidateRect(wnd, nullptr, TRUE);
        } else {
            record->style &= ~WS_VISIBLE;
        }
        dvplatform::CurrentBackend().WindowChanged(*record);
        // A child shown takes its place on its parent with what it holds.
        if (show) dvplatform::ComposeIntoParent(wnd, nullptr);
    }
    // These commands show the window without making it active.
    const bool activates = show && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINIMIZED &&
                           command != SW_MINIMIZE;
    if (activates && !record->IsChild()) dvplatform::ActivateWindow(wnd, true);
    if (!show && dvplatform::g_active == wnd) dvplatform::ActivateWindow(wnd, false);
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND wnd) {
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return FALSE;
    // Sends WM_PAINT directly, so the painting is done when this returns. Nothing is sent without
    // a pending update or while a parent is hidden.
    if (record->hasUpdate && IsWindowVisible(wnd)) SendMessageA(wnd, WM_PAINT, 0, 0);
    return TRUE;
}

HWND WINAPI GetParent(HWND wnd) {
    WindowRecord* record = FindWindowRecord(wnd);
    // For a top-level window this is its owner, as both are kept in the same field.
    return record != nullptr ? record->parent : nullptr;
}

HWND WINAPI GetActiveWindow(void) {
    return dvplatform::g_active;
}

HWND WINAPI GetForegroundWindow(void) {
    // The foreground window and the active window are the same here.
    return dvplatform::g_active;
}

BOOL WINAPI SetForegroundWindow(HWND wnd) {
    WindowRecord* record = FindWindowRecord(wnd);
    if (record == nullptr) return FALSE;
    HWND topLevel = wnd;
    // Climbs to the top-level window, since a child is not activated itself.
    while (record != nullptr && record->IsChild()) {
        topLevel = record->parent;
        record = FindWindowRecord(topLevel);
    }
    dvplatform::ActivateWindow(topLevel, true);
    return TRUE;
}

HWND WINAPI SetFocus(HWND wnd) {
    const HWND previous = dvplatform::g_focus;
    if (wnd != nullptr && dvplatform::LiveWindow(wnd) == nullptr) return nullptr;
    if (wnd == previous) return previous;
    // Set before the messages, so GetFocus gives the new window in both handlers. A null window
    // takes the focus away without giving it to another.
    dvplatform::g_focus = wnd;
    if (previous != nullptr) {
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
    }
    if (wnd != nullptr) SendMessageA(wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND WINAPI GetFocus(void) {
    return dvplatform::g_focus;
}

BOOL WINAPI SetWindowTextA(HWND wnd, LPCSTR text) {
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return FALSE;
    record->text = text != nullptr ? text : "";
    dvplatform::CurrentBackend().WindowChanged(*record);
    return TRUE;
}

int WINAPI GetWindowTextA(HWND wnd, LPSTR text, int max) {
    WindowRecord* record = FindWindowRecord(wnd);
    if (record == nullptr || text == nullptr || max <= 0) return 0;
    // The limit includes the closing zero: "Hello" with a limit of 4 gives "Hel" and returns 3.
    const size_t length = std::min(record->text.size(), static_cast<size_t>(max - 1));
    std::memcpy(text, record->text.data(), length);
    text[length] = '\0';
    return static_cast<int>(length);
}

BOOL WINAPI SetWindowPos(HWND wnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return FALSE;
    const RECT old = record->rect;
    RECT next = old;
    if ((flags & SWP_NOMOVE) == 0) {
        next.left = x;
        next.top = y;
    }
    const LONG oldWidth = old.right - old.left;
    const LONG oldHeight = old.bottom - old.top;
    // The far edges are rebuilt from the near ones, so a move keeps the size: left 10 and right
    // 110 moved to 50 give right 150. A negative size becomes 0.
    next.right = dvplatform::FarEdge(next.left, (flags & SWP_NOSIZE) ? oldWidth : cx);
    next.bottom = dvplatform::FarEdge(next.top, (flags & SWP_NOSIZE) ? oldHeight : cy);
    record->rect = next;
    const bool moved = next.left != old.left || next.top != old.top;
    // Compares the resulting sizes, since FarEdge can shorten a window moved close to the largest
    // coordinate; that move counts as a resize too.
    const bool resized = next.right - next.left != oldWidth || next.bottom - next.top != oldHeight;
    if (resized || (flags & SWP_FRAMECHANGED)) {
        // WM_SIZE is sent from here and so arrives before WM_MOVE. SWP_FRAMECHANGED sends it even
        // when the size is the same.
        dvplatform::UpdateClientArea(wnd, true);
    } else if (moved) {
        dvplatform::CurrentBackend().WindowChanged(*record);
    }
    // The WM_SIZE handler may have destroyed or moved the window, so both the record and the
    // position are read afresh.
    if (moved && FindWindowRecord(wnd) != nullptr) {
        const POINT position = dvplatform::MovePositionOf(*FindWindowRecord(wnd));
        SendMessageA(wnd, WM_MOVE, 0, MAKELPARAM(position.x, position.y));
    }
    if (moved || resized) dvplatform::ComposeIntoParent(wnd, nullptr);
    if ((flags & SWP_SHOWWINDOW) && FindWindowRecord(wnd) != nullptr) {
        ShowWindow(wnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    }
    if ((flags & SWP_HIDEWINDOW) && FindWindowRecord(wnd) != nullptr) ShowWindow(wnd, SW_HIDE);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(wnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI GetWindowRect(HWND wnd, LPRECT rect) {
    if (rect == nullptr) return dvplatform::RefuseInvalidWindow(FALSE);
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return FALSE;
    *rect = record->rect;
    if (record->IsChild()) {
        if (WindowRecord* parent = FindWindowRecord(record->parent)) {
            // In screen coordinates, held within the coordinate range.
            const POINT origin = dvplatform::ClientOriginOf(*parent);
            // Adds in 64 bits and clamps. A child at (10, 5, 60, 45) in a parent whose client
            // origin is (100, 70) gives (110, 75, 160, 115).
            const auto shift = [](LONG edge, LONG by) {
                return static_cast<LONG>(
                    std::clamp<int64_t>(int64_t{edge} + by, INT32_MIN, INT32_MAX));
            };
            *rect = RECT{shift(rect->left, origin.x), shift(rect->top, origin.y),
                         shift(rect->right, origin.x), shift(rect->bottom, origin.y)};
        }
    }
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND wnd, LPRECT rect) {
    if (rect == nullptr) return dvplatform::RefuseInvalidWindow(FALSE);
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return FALSE;
    // The full client size, even where the store is capped below it.
    const SIZE client = dvplatform::ClientSizeOf(*record);
    *rect = RECT{0, 0, client.cx, client.cy};
    return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD) {
    if (rect == nullptr) return FALSE;
    // No border and no caption; only a top-level window's menu bar lies outside the client.
    if (menu && (style & WS_CHILD) == 0) rect->top -= dvplatform::MenuBarHeight();
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

int WINAPI GetSystemMetrics(int index) {
    const SIZE screen = dvplatform::CurrentBackend().ScreenSize();
    switch (index) {
        case SM_CXSCREEN:
            return screen.cx;
        case SM_CYSCREEN:
            return screen.cy;
        case SM_CYMENU:
            return dvplatform::MenuBarHeight();
        case SM_CXICON:
        case SM_CYICON:
            return 32;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        default:
            // Caption, borders and frames have no size here.
            return 0;
    }
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND wnd, int index) {
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return 0;
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(record->proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(record->instance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(record->parent);
        case GWLP_ID:
            return reinterpret_cast<LONG_PTR>(record->menu);
        case GWL_STYLE:
            // Passing through LONG extends the sign, so a style with the top bit set comes back as
            // a negative LONG_PTR.
            return static_cast<LONG>(record->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(record->exStyle);
        case GWLP_USERDATA:
            return record->userData;
        default:
            break;
    }
    // Indexes from 0 up are byte offsets into the extra bytes, and the whole value must fit: with
    // 16 extra bytes and an 8-byte LONG_PTR the last valid offset is 8. Negative indexes are
    // refused first, as the cast would make them huge.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > record->extraBytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR value = 0;
    // Copied bytewise because the offset need not be aligned.
    std::memcpy(&value, record->extraBytes.data() + index, sizeof(value));
    return value;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND wnd, int index, LONG_PTR value) {
    WindowRecord* record = dvplatform::LiveWindow(wnd);
    if (record == nullptr) return 0;
    // Read before the change, through the getter, which applies the same index rules.
    const LONG_PTR previous = GetWindowLongPtrA(wnd, index);
    switch (index) {
        case GWLP_WNDPROC:
            record->proc = reinterpret_cast<WNDPROC>(value);
            return previous;
        case GWLP_HINSTANCE:
            record->instance = reinterpret_cast<HINSTANCE>(value);
            return previous;
        case GWLP_HWNDPARENT:
            record->parent = reinterpret_cast<HWND>(value);
            return previous;
        case GWLP_ID:
            record->menu = reinterpret_cast<HMENU>(value);
            return previous;
        case GWL_STYLE:
            record->style = static_cast<DWORD>(value);
            // The flag must agree with the style bit. Unlike ShowWindow, this sends no message and
            // activates nothing.
            record->visible = (record->style & WS_VISIBLE) != 0;
            return previous;
        case GWL_EXSTYLE:
            record->exStyle = static_cast<DWORD>(value);
            return previous;
        case GWLP_USERDATA:
            record->userData = value;
            return previous;
        default:
            break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > record->extraBytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(record->extraBytes.data() + index, &value, sizeof(value));
    return previous;
}

LONG WINAPI GetWindowLongA(HWND wnd, int index) {
    WindowRecord* record = FindWindowRecord(wnd);
    // Offsets into the extra bytes use 4-byte values here, so a window with 4 extra bytes can use
    // offset 0, where an 8-byte LONG_PTR would not fit. Negative indexes and unknown windows go to
    // the pointer-sized call.
    if (record != nullptr && index >= 0) {
        if (static_cast<size_t>(index) + sizeof(LONG) > record->extraBytes.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG value = 0;
        std::memcpy(&value, record->extraBytes.data() + index, sizeof(value));
        return value;
    }
    return static_cast<LONG>(GetWindowLongPtrA(wnd, index));
}

LONG WINAPI SetWindowLongA(HWND wnd, int index, LONG value) {
    WindowRecord* record = FindWindowRecord(wnd);
    if (record != nullptr && index >= 0) {
        if (static_cast<size_t>(index) + sizeof(LONG) > record->extraBytes.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG previous = 0;
        // The old value is saved before it is overwritten, as it is the result.
        std::memcpy(&previous, record->extraBytes.data() + index, sizeof(previous));
        std::memcpy(record->extraBytes.data() + index, &value, sizeof(value));
        return previous;
    }
    return static_cast<LONG>(SetWindowLongPtrA(wnd, index, value));
}

BOOL WINAPI ClientToScreen(HWND wnd, LPPOINT point) {
    WindowRecord* record = FindWindowRecord(wnd);
    if (record == nullptr || point == nullptr) return FALSE;
    // The origin includes the menu bar and the parents' positions, so client point (0, 0) maps to
    // the first pixel below the bar.
    const POINT origin = dvplatform::ClientOriginOf(*record);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND wnd, LPPOINT point) {
    WindowRecord* record = FindWindowRecord(wnd);
    if (record == nullptr || point == nullptr) return FALSE;
    const POINT origin = dvplatform::ClientOriginOf(*record);
    // The exact reverse of ClientToScreen: with the origin at (100, 70), screen point (110, 75)
    // becomes (10, 5). Points outside the client area are converted too and may turn negative.
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

}  // extern "C"
