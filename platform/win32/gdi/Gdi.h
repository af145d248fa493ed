// gdi32 internals: the pixel view that every drawing call works on, the bitmaps and memory
// device contexts of this layer, and the row converters between the supported formats.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

namespace dv::gdi {

// Rows of a drawing target, top row first: stride is negative for a bottom-up bitmap.
struct PixelView {
    uint8_t* top = nullptr;
    ptrdiff_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
    int bitsPerPixel = 0;  // 16 (5-5-5), 24 (B, G, R) or 32 (B, G, R, unused)

    uint8_t* Row(int64_t y) const { return top + static_cast<ptrdiff_t>(y) * stride; }
};

// The view of a device context: a memory DC's selected bitmap or a window's client pixels.
// False for a null or unknown DC.
bool ViewOf(HDC dc, PixelView* view);
// Tells the window behind a DC that its pixels changed (nothing for memory DCs); present marks
// a frame's present.
void NoteDrawn(HDC dc, bool present);

// Source pixel formats of a row conversion.
enum class Source { kIndexed8, kRgb555, kBgr24, kBgrx32 };

// Converts count pixels of one row into the destination format (16, 24 or 32 bits).
// palette holds 256 XRGB entries for indexed sources (unused otherwise).
using RowConverter = void (*)(uint8_t* destination, const uint8_t* source, size_t count,
                              const uint32_t* palette);
RowConverter ConverterFor(Source source, int destinationBits);
// Bytes a pixel takes in a destination of the given depth.
inline int BytesOf(int bitsPerPixel) {
    return bitsPerPixel / 8;
}

}  // namespace dv::gdi
