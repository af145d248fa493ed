// The device-context table and the notes that show a window's drawn pixels.
#include "win32/gdi/DeviceContext.h"

#include <map>
#include <memory>
#include <vector>

#include "win32/kernel/Handles.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

// Owns the record of each live DC, keyed by handle, and passes word of drawing on to the window
// layer. Callers hold only the HDC and every operation looks it up again, so an unknown handle is
// refused. ResolveDc gives the pixels to draw on; NoteDcDrawn or NotePresent then reports the
// drawing.
std::map<HDC, std::unique_ptr<DeviceContext>> g_dcs;

// Being function-local, the list is built on first use, so a global object such as g_unattendedRun
// can register from its constructor whatever the initialisation order.
std::vector<std::function<void(HWND)>>& PresentObservers() {
    static std::vector<std::function<void(HWND)>> observers;
    return observers;
}

HDC AddDc(DcKind kind, HWND window) {
    auto dc = std::make_unique<DeviceContext>();
    dc->handle = NewHandle<HDC>();
    dc->kind = kind;
    dc->window = window;
    // Read before the move, which leaves dc empty.
    const HDC handle = dc->handle;
    g_dcs[handle] = std::move(dc);
    return handle;
}

}  // namespace

HDC CreateWindowDc(HWND window) {
    if (FindWindowRecord(window) == nullptr) return nullptr;
    return AddDc(DcKind::kWindow, window);
}

HDC CreateMemoryDc() {
    return AddDc(DcKind::kMemory, nullptr);
}

DeviceContext* FindDc(HDC dc) {
    if (dc == nullptr) return nullptr;
    auto it = g_dcs.find(dc);
    return it == g_dcs.end() ? nullptr : it->second.get();
}

bool DestroyDc(HDC dc) {
    // Erasing frees the record, so pointers from FindDc must not be used afterwards.
    return dc != nullptr && g_dcs.erase(dc) != 0;
}

bool ResolveDc(HDC dc, DcTarget* target) {
    if (target == nullptr) return false;
    *target = DcTarget{};
    const DeviceContext* record = FindDc(dc);
    if (record == nullptr) return false;
    if (record->kind == DcKind::kMemory) {
        *target = record->memoryTarget;
        return !target->Empty();
    }
    ClientPixels pixels;
    if (!GetClientPixels(record->window, &pixels)) return false;
    *target = DcTarget{pixels.top, pixels.stride, pixels.width, pixels.height, 32};
    return true;
}

void NoteDcDrawn(HDC dc, const RECT* area) {
    const DeviceContext* record = FindDc(dc);
    // Memory DCs have no window to refresh, so drawing on them needs no note.
    if (record != nullptr && record->kind == DcKind::kWindow) MarkStoreDrawn(record->window, area);
}

void NotePresent(HDC dc) {
    const DeviceContext* record = FindDc(dc);
    if (record == nullptr || record->kind != DcKind::kWindow) return;
    MarkStoreDrawn(record->window, nullptr);
    CountWindowPresent(record->window);
}

void CountWindowPresent(HWND window) {
    // An observer must not add another from here, as growing the vector would invalidate this
    // loop.
    for (const auto& observer : PresentObservers()) observer(window);
}

void AddPresentObserver(std::function<void(HWND)> observer) {
    PresentObservers().push_back(std::move(observer));
}

void ResetDcs() {
    // Present observers stay registered.
    g_dcs.clear();
}

}  // namespace dvplatform
