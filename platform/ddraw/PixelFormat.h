// The pixel formats of the display and its surfaces, and the rows of a surface's memory.
#pragma once

#include <ddraw.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace dvplatform {

enum class PixelFormat : uint8_t {
    kIndexed8,  // 8 bits, indexes into a palette
    kRgb555,    // 16 bits, x-5-5-5
    kRgb565,    // 16 bits, 5-6-5
    kXrgb32,    // 32 bits, 0x00RRGGBB
};

int BitsOf(PixelFormat format);
inline int BytesOf(PixelFormat format) {
    return BitsOf(format) / 8;
}
// The format of a display mode of that depth (16 bits: 5-6-5); nullopt for other depths.
std::optional<PixelFormat> FormatOfDepth(DWORD bitsPerPixel);
// The format as a surface description reports it.
DDPIXELFORMAT DescribeFormat(PixelFormat format);

// A surface's memory: rows top first, pitch bytes apart.
struct PixelRows {
    uint8_t* top = nullptr;
    ptrdiff_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format = PixelFormat::kRgb565;

    uint8_t* Row(int64_t y) const { return top + static_cast<ptrdiff_t>(y) * pitch; }
    uint8_t* At(int64_t x, int64_t y) const {
        return Row(y) + static_cast<ptrdiff_t>(x) * BytesOf(format);
    }
};

}  // namespace dvplatform
