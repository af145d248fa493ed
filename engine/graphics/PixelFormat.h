// The two 16-bit pixel layouts and the bytes a pixel takes at each depth. The whole-block
// conversions between the layouts, the row flip and the channel packing are members of
// CSurfaceBase (SurfaceBase.h); they are defined with these in PixelFormat.cpp.
#pragma once

#include <cstdint>

// The channel masks of a 16-bit layout: 5-5-5 (bit 15 carries no colour) or 5-6-5.
struct ChannelMasks {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};
constexpr ChannelMasks kMasks555{0x7C00, 0x03E0, 0x001F};
constexpr ChannelMasks kMasks565{0xF800, 0x07E0, 0x001F};

constexpr ChannelMasks MasksOf(uint8_t rgb565) {
    return rgb565 ? kMasks565 : kMasks555;
}

// 8-bit red, green and blue packed into a pixel of the layout; each channel's low bits are
// dropped, not rounded.
template <bool kRgb565>
constexpr uint16_t PackChannels(unsigned red, unsigned green, unsigned blue) {
    if constexpr (kRgb565)
        return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
    else
        return static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
}
