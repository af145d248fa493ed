// The pixel work of the surfaces: colour fill and copies (stretched when the rectangles' sizes
// differ, keyed or not) between rows of one format. Rectangles are checked by the caller: they
// lie within their rows.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ddraw/PixelFormat.h"

namespace dvplatform {

// Source pixels from low to high (both included) are not copied.
struct KeyRange {
    uint32_t low;
    uint32_t high;
};

void FillPixels(const PixelRows& rows, const RECT& area, uint32_t value);

// Copies the source rectangle onto the destination rectangle; of the destination only the
// part `clip` (within it) is written, each of its pixels from where it lies in the whole
// destination, so clipping never shifts the picture. The two may share their memory.
void CopyPixels(const PixelRows& to, const RECT& destination, const RECT& clip,
                const PixelRows& from, const RECT& source, const KeyRange* key);

}  // namespace dvplatform
