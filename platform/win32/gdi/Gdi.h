// gdi32 internals: the pixels that the copies and reads work on, and the row converters between the
// supported formats.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

#include "win32/gdi/DeviceContext.h"

namespace dvplatform {

// The target of a device context for the copies and reads: a memory DC's selected bitmap or a
// window's client pixels, 16 (5-5-5), 24 (B, G, R) or 32 (B, G, R, unused) bits a pixel. False for
// a null, unknown or empty DC, and for a 5-6-5 or an 8-bit target (a DirectDraw surface's), which
// the row converters do not write.
bool ViewOf(HDC dc, DcTarget* view);
// Tells the window behind a DC that its pixels changed (nothing for memory DCs); present marks
// a frame's present.
void NoteDrawn(HDC dc, bool present);

// Source pixel formats of a row conversion.
enum class RowSource { kIndexed8, kRgb555, kRgb565, kBgr24, kBgrx32 };

// Converts count pixels of one row into the destination format (16, 24 or 32 bits).
// palette holds 256 XRGB entries for indexed sources (unused otherwise).
using RowConverter = void (*)(uint8_t* destination, const uint8_t* source, size_t count,
                              const uint32_t* palette);
RowConverter ConverterFor(RowSource source, int destinationBits);
// Bytes a pixel takes in a destination of the given depth.
inline int BytesOf(int bitsPerPixel) {
    return bitsPerPixel / 8;
}

}  // namespace dvplatform
