// Child windows on their parent: a child keeps a pixel store of its own, and what is drawn in it
// is copied into its parent's store at the child's place, on up to the top-level window, whose
// store is then what the display shows and a read-back sees (the layer has no screen of its
// own). Children lie above their parent: drawing in a parent's store puts its visible children
// back over the drawn area.
#include <algorithm>
#include <cstring>

#include <cairo.h>

#include "backend/Backend.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

// Copies the part of from's store inside area (from's client coordinates) to to's store at
// offset (from's origin in to's client coordinates). Returns what changed in to, or an empty
// rectangle.
RECT CopyStore(HWND from, HWND to, RECT area, POINT offset) {
    ClientPixels source, target;
    if (!GetClientPixels(from, &source) || !GetClientPixels(to, &target)) return RECT{};
    const RECT sourceAll{0, 0, source.width, source.height};
    if (!IntersectRect(&area, &area, &sourceAll)) return RECT{};
    // The same area in the target, held within the coordinate range, then clipped to it.
    const auto shift = [](LONG edge, LONG by) {
        return static_cast<LONG>(std::clamp<int64_t>(int64_t{edge} + by, INT32_MIN, INT32_MAX));
    };
    RECT placed{shift(area.left, offset.x), shift(area.top, offset.y), shift(area.right, offset.x),
                shift(area.bottom, offset.y)};
    const RECT targetAll{0, 0, target.width, target.height};
    if (!IntersectRect(&placed, &placed, &targetAll)) return RECT{};
    const size_t bytes = static_cast<size_t>(placed.right - placed.left) * 4;
    for (LONG y = placed.top; y < placed.bottom; ++y) {
        const uint8_t* row = source.top + static_cast<ptrdiff_t>(y - offset.y) * source.stride +
                             static_cast<ptrdiff_t>(placed.left - offset.x) * 4;
        std::memcpy(target.top + static_cast<ptrdiff_t>(y) * target.stride +
                        static_cast<ptrdiff_t>(placed.left) * 4,
                    row, bytes);
    }
    WindowRecord* record = FindWindowRecord(to);
    cairo_surface_mark_dirty_rectangle(record->store, placed.left, placed.top,
                                       placed.right - placed.left, placed.bottom - placed.top);
    return placed;
}

}  // namespace

void ComposeIntoParent(HWND child, const RECT* area) {
    HWND window = child;
    RECT changed = area ? *area : RECT{0, 0, INT32_MAX, INT32_MAX};
    for (;;) {
        const WindowRecord* record = FindWindowRecord(window);
        if (!record || !record->IsChild() || !record->visible) return;
        const HWND parent = record->parent;
        changed = CopyStore(window, parent, changed, POINT{record->rect.left, record->rect.top});
        if (IsRectEmpty(&changed)) return;
        CurrentBackend().ShowPixels(*FindWindowRecord(parent), changed);
        window = parent;
    }
}

void RecomposeChildren(HWND parent, const RECT& area) {
    for (HWND window : AllWindows()) {
        const WindowRecord* record = FindWindowRecord(window);
        if (!record || !record->IsChild() || record->parent != parent || !record->visible) continue;
        // The drawn area as the child sees it.
        RECT inChild = area;
        OffsetRect(&inChild, -record->rect.left, -record->rect.top);
        RecomposeChildren(window, inChild);
        CopyStore(window, parent, inChild, POINT{record->rect.left, record->rect.top});
    }
}

}  // namespace dvplatform
