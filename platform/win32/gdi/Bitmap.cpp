// Memory device contexts and DIB sections, so that a program can draw off screen, copy
// between device contexts with BitBlt and read pixels back with GetPixel.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "win32/gdi/DeviceContext.h"
#include "win32/gdi/Gdi.h"

namespace dvplatform {
namespace {

struct Bitmap {
    DcTarget view;
    uint8_t* storage = nullptr;  // owned, zero-filled
    HDC selectedInto = nullptr;
    bool stock = false;
};

// Every live bitmap of this file by handle, so that a stale or foreign handle is refused
// instead of being followed.
std::unordered_map<const void*, Bitmap*>& Bitmaps() {
    static std::unordered_map<const void*, Bitmap*> table;
    return table;
}

Bitmap* FindBitmap(const void* handle) {
    const auto found = Bitmaps().find(handle);
    return found == Bitmaps().end() ? nullptr : found->second;
}

// The 1 x 1 bitmap that a new memory DC holds until a bitmap is selected into it.
Bitmap* StockBitmap() {
    static uint32_t pixel = 0;
    static Bitmap bitmap = [] {
        Bitmap b;
        b.view = DcTarget{reinterpret_cast<uint8_t*>(&pixel), 4, 1, 1, 32};
        b.stock = true;
        return b;
    }();
    static const bool registered = (Bitmaps()[&bitmap] = &bitmap, true);
    (void)registered;
    return &bitmap;
}

DeviceContext* FindMemoryDc(HDC dc) {
    DeviceContext* const record = dvplatform::FindDc(dc);
    return record && record->kind == DcKind::kMemory ? record : nullptr;
}

// Whether a bitmap is still selected into a live DC (DCs may be dropped between tests).
bool IsSelected(const Bitmap& bitmap) {
    return bitmap.selectedInto && dvplatform::FindDc(bitmap.selectedInto);
}

void Select(DeviceContext& dc, Bitmap* bitmap) {
    dc.memoryTarget = bitmap->view;
    dc.selectedBitmap = bitmap;
    if (!bitmap->stock) bitmap->selectedInto = dc.handle;
}

// Largest pixel block a DIB section may have.
constexpr int64_t kMaxSectionBytes = int64_t{1} << 31;

COLORREF ToColorRef(uint32_t xrgb) {
    return ((xrgb >> 16) & 0xFF) | (xrgb & 0xFF00) | ((xrgb & 0xFF) << 16);
}

}  // namespace

bool ViewOf(HDC dc, DcTarget* view) {
    // The row converters write 16-bit pixels as 5-5-5 only, and no 8-bit pixels: a 5-6-5 or an
    // 8-bit target (a DirectDraw surface's) is refused rather than given wrong colours.
    if (!ResolveDc(dc, view)) return false;
    const int bits = view->bitsPerPixel;
    return !(bits == 16 && view->rgb565) && (bits == 16 || bits == 24 || bits == 32);
}

void NoteDrawn(HDC dc, bool present) {
    if (present)
        dvplatform::NotePresent(dc);
    else
        dvplatform::NoteDcDrawn(dc, nullptr);
}

}  // namespace dvplatform

using namespace dvplatform;

extern "C" HDC WINAPI CreateCompatibleDC(HDC) {
    const HDC handle = dvplatform::CreateMemoryDc();
    if (DeviceContext* const record = FindMemoryDc(handle)) Select(*record, StockBitmap());
    return handle;
}

extern "C" BOOL WINAPI DeleteDC(HDC dc) {
    DeviceContext* const record = FindMemoryDc(dc);
    if (!record) return FALSE;
    if (Bitmap* const bitmap = FindBitmap(record->selectedBitmap)) {
        if (bitmap->selectedInto == dc) bitmap->selectedInto = nullptr;
    }
    return dvplatform::DestroyDc(dc) ? TRUE : FALSE;
}

extern "C" HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits,
                                           HANDLE section, DWORD) {
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int depth = header.biBitCount;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB ||
        (depth != 16 && depth != 24 && depth != 32) || header.biWidth <= 0 ||
        header.biHeight == 0 || header.biHeight == INT32_MIN)
        return nullptr;
    const int64_t rows = header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight;
    const int64_t stride = (int64_t{header.biWidth} * depth + 31) / 32 * 4;
    if (stride * rows > kMaxSectionBytes) return nullptr;
    auto* storage = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(stride * rows), 1));
    if (!storage) return nullptr;

    auto* bitmap = new Bitmap;
    bitmap->storage = storage;
    const bool topDown = header.biHeight < 0;
    // The stored rows run bottom row first unless the height is negative.
    bitmap->view.top = topDown ? storage : storage + (rows - 1) * stride;
    bitmap->view.stride = topDown ? stride : -stride;
    bitmap->view.width = header.biWidth;
    bitmap->view.height = static_cast<int32_t>(rows);
    bitmap->view.bitsPerPixel = depth;
    Bitmaps()[bitmap] = bitmap;
    if (bits) *bits = storage;
    return bitmap;
}

extern "C" HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* const record = FindMemoryDc(dc);
    Bitmap* const bitmap = FindBitmap(object);
    if (!record || !bitmap) return nullptr;
    Bitmap* const previous = FindBitmap(record->selectedBitmap);
    if (bitmap == previous) return bitmap;
    // A bitmap is selected into one memory DC at a time (the stock one into any).
    if (!bitmap->stock && IsSelected(*bitmap)) return nullptr;
    if (previous && !previous->stock) previous->selectedInto = nullptr;
    Select(*record, bitmap);
    return previous ? static_cast<HGDIOBJ>(previous) : nullptr;
}

extern "C" BOOL WINAPI DeleteObject(HGDIOBJ object) {
    Bitmap* const bitmap = FindBitmap(object);
    if (!bitmap || bitmap->stock || IsSelected(*bitmap)) return FALSE;
    Bitmaps().erase(object);
    std::free(bitmap->storage);
    delete bitmap;
    return TRUE;
}

extern "C" COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    DcTarget view;
    if (!ViewOf(dc, &view) || x < 0 || y < 0 || x >= view.width || y >= view.height)
        return CLR_INVALID;
    const uint8_t* p = view.Row(y) + static_cast<ptrdiff_t>(x) * BytesOf(view.bitsPerPixel);
    uint32_t xrgb = 0;
    ConverterFor(view.bitsPerPixel == 16   ? RowSource::kRgb555
                 : view.bitsPerPixel == 24 ? RowSource::kBgr24
                                           : RowSource::kBgrx32,
                 32)(reinterpret_cast<uint8_t*>(&xrgb), p, 1, nullptr);
    return ToColorRef(xrgb);
}

extern "C" BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source,
                              int xSrc, int ySrc, DWORD rop) {
    if (rop != SRCCOPY) return FALSE;
    DcTarget to, from;
    if (!ViewOf(destination, &to) || !ViewOf(source, &from)) return FALSE;
    // Clip the rectangle against both sides at once.
    const int64_t c0 = std::max<int64_t>({0, -int64_t{x}, -int64_t{xSrc}});
    const int64_t c1 =
        std::min<int64_t>({int64_t{width}, int64_t{to.width} - x, int64_t{from.width} - xSrc});
    const int64_t r0 = std::max<int64_t>({0, -int64_t{y}, -int64_t{ySrc}});
    const int64_t r1 =
        std::min<int64_t>({int64_t{height}, int64_t{to.height} - y, int64_t{from.height} - ySrc});
    if (c0 < c1 && r0 < r1) {
        const RowConverter convert = ConverterFor(from.bitsPerPixel == 16   ? RowSource::kRgb555
                                                  : from.bitsPerPixel == 24 ? RowSource::kBgr24
                                                                            : RowSource::kBgrx32,
                                                  to.bitsPerPixel);
        const size_t count = static_cast<size_t>(c1 - c0);
        const int fromBytes = BytesOf(from.bitsPerPixel), toBytes = BytesOf(to.bitsPerPixel);
        // Copying within one surface goes through a row buffer, so overlaps are safe.
        const bool same = to.top == from.top;
        std::vector<uint8_t> row(same ? count * static_cast<size_t>(fromBytes) : 0);
        const bool upwards = same && ySrc < y;
        for (int64_t k = 0; k < r1 - r0; ++k) {
            const int64_t r = upwards ? r1 - 1 - k : r0 + k;
            const uint8_t* s = from.Row(ySrc + r) + (xSrc + c0) * fromBytes;
            if (same) {
                std::memcpy(row.data(), s, row.size());
                s = row.data();
            }
            convert(to.Row(y + r) + (x + c0) * toBytes, s, count, nullptr);
        }
    }
    NoteDrawn(destination, false);
    return TRUE;
}
