// SetDIBitsToDevice: sets a rectangle of a device from the scan lines of a device-independent
// bitmap, with the platform's coordinates: the source rectangle's lower-left corner is
// (xSrc, ySrc) counted from the bitmap's bottom row, scan lines are numbered from the bottom
// (for top-down bitmaps too), the array holds scan lines [startScan, startScan + scanLines)
// with rows padded to 4 bytes, and what lies outside the bitmap, the array or the target is
// not painted.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "win32/gdi/Gdi.h"

using namespace dvplatform;

namespace {

struct DibSource {
    RowSource format;
    int64_t width;
    int64_t height;  // rows, positive
    bool topDown;
    size_t stride;  // bytes a row, padded to 4
    uint32_t palette[256];
};

// Reads and checks the header of a BI_RGB bitmap of 8, 16, 24 or 32 bits per pixel.
bool Describe(const BITMAPINFO* info, DibSource* source) {
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB ||
        header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1)
        return false;
    switch (header.biBitCount) {
        case 8:
            source->format = RowSource::kIndexed8;
            break;
        case 16:
            source->format = RowSource::kRgb555;
            break;
        case 24:
            source->format = RowSource::kBgr24;
            break;
        case 32:
            source->format = RowSource::kBgrx32;
            break;
        default:
            return false;
    }
    source->width = header.biWidth;
    source->topDown = header.biHeight < 0;
    source->height = source->topDown ? -int64_t{header.biHeight} : header.biHeight;
    source->stride = static_cast<size_t>((source->width * header.biBitCount + 31) / 32 * 4);
    if (source->format == RowSource::kIndexed8) {
        // The colour table follows the header; a count of 0 means all 256 entries. Indexes
        // past the table are black.
        const DWORD used = header.biClrUsed == 0 ? 256 : std::min<DWORD>(header.biClrUsed, 256);
        const auto* colours = reinterpret_cast<const uint8_t*>(info) + header.biSize;
        std::fill(std::begin(source->palette), std::end(source->palette), 0u);
        for (DWORD i = 0; i < used; ++i) {
            const uint8_t* c = colours + 4 * i;
            source->palette[i] = c[0] | (uint32_t{c[1]} << 8) | (uint32_t{c[2]} << 16);
        }
    }
    return true;
}

}  // namespace

extern "C" int WINAPI SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height,
                                        int xSrc, int ySrc, UINT startScan, UINT scanLines,
                                        const void* bits, const BITMAPINFO* info, UINT colorUse) {
    if (!bits || !info || colorUse != DIB_RGB_COLORS || scanLines == 0) return 0;
    DibSource source;
    if (!Describe(info, &source)) return 0;
    DcTarget target;
    if (!ViewOf(dc, &target)) return 0;

    // The scan lines of the array that lie within the bitmap.
    const int64_t firstScan = startScan;
    const int64_t endScan = std::min<int64_t>(firstScan + scanLines, source.height);
    if (firstScan >= endScan) return 0;

    // Columns: i from 0 to width - 1 reads source column xSrc + i, writes xDest + i.
    const int64_t w = width, h = height;
    const int64_t i0 = std::max<int64_t>({0, -int64_t{xSrc}, -int64_t{xDest}});
    const int64_t i1 = std::min<int64_t>({w, source.width - xSrc, int64_t{target.width} - xDest});
    // Rows: r from 0 to height - 1 (top first) reads scan line ySrc + height - 1 - r.
    const int64_t top = int64_t{ySrc} + h - 1;
    const int64_t r0 = std::max<int64_t>({0, -int64_t{yDest}, top - (endScan - 1)});
    const int64_t r1 = std::min<int64_t>({h, int64_t{target.height} - yDest, top - firstScan + 1});
    if (i0 < i1 && r0 < r1) {
        const RowConverter convert = ConverterFor(source.format, target.bitsPerPixel);
        const int sourceBytes = info->bmiHeader.biBitCount / 8;
        const int targetBytes = BytesOf(target.bitsPerPixel);
        const auto* array = static_cast<const uint8_t*>(bits);
        const size_t count = static_cast<size_t>(i1 - i0);
        for (int64_t r = r0; r < r1; ++r) {
            const int64_t scan = top - r;
            // Bottom-up arrays store their lowest scan line first, top-down ones their highest.
            const int64_t row =
                source.topDown ? (firstScan + scanLines - 1) - scan : scan - firstScan;
            if (row < 0 || row >= scanLines) continue;
            const uint8_t* from = array + static_cast<size_t>(row) * source.stride +
                                  static_cast<size_t>(xSrc + i0) * sourceBytes;
            uint8_t* to = target.Row(yDest + r) + (xDest + i0) * targetBytes;
            convert(to, from, count, source.palette);
        }
    }
    NoteDrawn(dc, true);
    return static_cast<int>(endScan - firstScan);
}
