// Fill and copy loops: the pixel size is chosen once per call, each row is one loop (a memcpy
// when nothing is keyed or stretched), and a stretch maps its columns once per call.
#include "ddraw/Blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

namespace dvplatform {
namespace {

// Each edge is widened before the subtraction, so extreme rectangles do not overflow: right
// 2147483647 and left -1 give 2147483648, which 32 bits cannot hold.
int64_t Width(const RECT& r) {
    return int64_t{r.right} - r.left;
}
int64_t Height(const RECT& r) {
    return int64_t{r.bottom} - r.top;
}

// The value is cut to the pixel's size, so 0x12345678 fills 16-bit pixels with 0x5678. An empty
// area writes nothing, but its width must not be negative, because the count is unsigned.
template <typename Pixel>
void Fill(const PixelRows& rows, const RECT& area, uint32_t value) {
    const auto pixel = static_cast<Pixel>(value);
    const auto count = static_cast<size_t>(Width(area));
    for (int64_t y = area.top; y < area.bottom; ++y)
        std::fill_n(reinterpret_cast<Pixel*>(rows.At(area.left, y)), count, pixel);
}

// Copies count pixels, leaving the destination where the source pixel is in the key's range.
template <typename Pixel>
void CopyKeyed(Pixel* to, const Pixel* from, size_t count, const KeyRange& key) {
    // Every step stores something: a keyed pixel gets the destination's own value written back, so
    // no branch guards the store. The bounds are compared as 32-bit values, so a low bound above
    // the pixel type's range matches nothing.
    for (size_t i = 0; i < count; ++i) {
        const Pixel p = from[i];
        to[i] = (p >= key.low && p <= key.high) ? to[i] : p;
    }
}

template <typename Pixel>
void Copy(const PixelRows& to, const RECT& destination, const RECT& clip, const PixelRows& from,
          const RECT& source, const KeyRange* key) {
    const int64_t dw = Width(destination), dh = Height(destination);
    const int64_t sw = Width(source), sh = Height(source);
    const auto count = static_cast<size_t>(Width(clip));
    const bool stretched = dw != sw || dh != sh;
    // Source column of each clipped destination column.
    std::vector<int32_t> columns;
    // The column map is worked out once and serves every row. With a source 3 wide from column 0,
    // a destination 6 wide from 0 and a clip starting at 2, the first entry is 2 * 3 / 6 = 1. The
    // offset is taken from the whole destination, not from the clip, which keeps the picture in
    // place. The product is 64 bits wide.
    if (stretched) {
        columns.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const int64_t dx = clip.left + static_cast<int64_t>(i) - destination.left;
            columns[i] = static_cast<int32_t>(source.left + dx * sw / dw);
        }
    }
    // One row of scratch space gathers the stretched pixels side by side, so the keyed loop and
    // memcpy below serve both stretched and plain copies.
    std::vector<Pixel> stretchedRow(stretched ? count : 0);
    for (int64_t y = clip.top; y < clip.bottom; ++y) {
        // Rows map as the columns do: 2 source rows on 4 destination rows are read as 0, 0, 1, 1.
        // With equal heights this is a plain offset.
        const int64_t sy = source.top + (y - destination.top) * sh / dh;
        auto* row = reinterpret_cast<Pixel*>(to.At(clip.left, y));
        const Pixel* read;
        if (stretched) {
            // The row is taken from its start, since the mapped columns already include the
            // source's left edge.
            const auto* sourceRow = reinterpret_cast<const Pixel*>(from.Row(sy));
            for (size_t i = 0; i < count; ++i) stretchedRow[i] = sourceRow[columns[i]];
            read = stretchedRow.data();
        } else {
            read = reinterpret_cast<const Pixel*>(
                from.At(source.left + (clip.left - destination.left), sy));
        }
        // Both ways need rows that do not overlap; CopyPixels sees to that by detaching a source
        // on the same surface.
        if (key)
            CopyKeyed(row, read, count, *key);
        else
            std::memcpy(row, read, count * sizeof(Pixel));
    }
}

// The source rectangle on rows of its own, for a copy within one surface.
struct Detached {
    // The rows point into these bytes. Moving the struct keeps the buffer and so the pointer, but
    // a copy of the struct would still point into the original's bytes.
    std::vector<uint8_t> bytes;
    PixelRows rows;
    RECT rect;
};

// Rows are packed without padding, so the stride is the row's byte count: 3 pixels of 2 bytes give
// 6. The rectangle is moved to the origin to match.
Detached Detach(const PixelRows& from, const RECT& source) {
    Detached copy;
    const auto rowBytes = static_cast<size_t>(Width(source)) * BytesOf(from.format);
    copy.bytes.resize(rowBytes * static_cast<size_t>(Height(source)));
    for (int64_t y = 0; y < Height(source); ++y)
        std::memcpy(copy.bytes.data() + y * rowBytes, from.At(source.left, source.top + y),
                    rowBytes);
    copy.rows = PixelRows{copy.bytes.data(), static_cast<ptrdiff_t>(rowBytes),
                          static_cast<int32_t>(Width(source)), static_cast<int32_t>(Height(source)),
                          from.format};
    copy.rect = RECT{0, 0, copy.rows.width, copy.rows.height};
    return copy;
}

}  // namespace

void FillPixels(const PixelRows& rows, const RECT& area, uint32_t value) {
    switch (BytesOf(rows.format)) {
        case 1:
            return Fill<uint8_t>(rows, area, value);
        case 2:
            return Fill<uint16_t>(rows, area, value);
        default:
            return Fill<uint32_t>(rows, area, value);
    }
}

void CopyPixels(const PixelRows& to, const RECT& destination, const RECT& clip,
                const PixelRows& from, const RECT& source, const KeyRange* key) {
    if (Width(clip) <= 0 || Height(clip) <= 0) return;
    // An equal first row means one surface is both source and destination. The source is copied
    // out first, so rows already written are never read again as source. The second call sees a
    // different address and goes straight to the copy.
    if (to.top == from.top) {
        const Detached copy = Detach(from, source);
        return CopyPixels(to, destination, clip, copy.rows, copy.rect, key);
    }
    // The destination's format alone picks the pixel type, so the source must have the same
    // format.
    switch (BytesOf(to.format)) {
        case 1:
            return Copy<uint8_t>(to, destination, clip, from, source, key);
        case 2:
            return Copy<uint16_t>(to, destination, clip, from, source, key);
        default:
            return Copy<uint32_t>(to, destination, clip, from, source, key);
    }
}

}  // namespace dvplatform
