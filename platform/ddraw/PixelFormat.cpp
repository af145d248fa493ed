// Pixel formats: depths and the masks that surface descriptions report.
#include "ddraw/PixelFormat.h"

namespace dvplatform {

// Converts between pixel formats, display depths and the DDPIXELFORMAT that callers read; the
// described bit count comes from the same depth function that sizes surface memory, so the two
// agree.
int BitsOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::kIndexed8:
            return 8;
        case PixelFormat::kRgb555:
        case PixelFormat::kRgb565:
            return 16;
        case PixelFormat::kXrgb32:
            return 32;
    }
    return 16;
}

// Not a full inverse of BitsOf: kRgb555 has 16 bits, but 16 comes back as kRgb565.
std::optional<PixelFormat> FormatOfDepth(DWORD bitsPerPixel) {
    switch (bitsPerPixel) {
        case 8:
            return PixelFormat::kIndexed8;
        case 16:
            return PixelFormat::kRgb565;
        case 32:
            return PixelFormat::kXrgb32;
        default:
            return std::nullopt;
    }
}

DDPIXELFORMAT DescribeFormat(PixelFormat format) {
    DDPIXELFORMAT description{};
    description.dwSize = sizeof(DDPIXELFORMAT);
    description.dwFlags = DDPF_RGB;
    description.dwRGBBitCount = static_cast<DWORD>(BitsOf(format));
    // Each mask marks one channel's bits: in 5-6-5, 0xF800 covers bits 11 to 15, 0x07E0 bits 5 to
    // 10 and 0x001F bits 0 to 4. The indexed format keeps zero masks, since its bytes hold palette
    // indexes.
    switch (format) {
        case PixelFormat::kIndexed8:
            description.dwFlags |= DDPF_PALETTEINDEXED8;
            break;
        case PixelFormat::kRgb555:
            description.dwRBitMask = 0x7C00;
            description.dwGBitMask = 0x03E0;
            description.dwBBitMask = 0x001F;
            break;
        case PixelFormat::kRgb565:
            description.dwRBitMask = 0xF800;
            description.dwGBitMask = 0x07E0;
            description.dwBBitMask = 0x001F;
            break;
        case PixelFormat::kXrgb32:
            description.dwRBitMask = 0xFF0000;
            description.dwGBitMask = 0x00FF00;
            description.dwBBitMask = 0x0000FF;
            break;
    }
    return description;
}

}  // namespace dvplatform
