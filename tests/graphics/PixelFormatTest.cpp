// Pixel formats: conversions and packing keep the channel layouts.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "SurfaceBase.h"

namespace {

// Checks the 16-bit conversions, row flips and colour packing of CSurfaceBase against fixed
// expected values. The conversions and flips work in place, so a test passes its own uint16_t
// storage as bytes and reads the result from that same storage. Some flip buffers end in kGuard,
// which changes if a write runs past the last row.
constexpr uint16_t kGuard = 0xBEEF;

TEST(PixelFormats, ConversionsMoveTheChannels) {
    struct Case {
        bool to565;
        uint16_t in, out;
    };
    // clang-format off
    const Case cases[] = {
        {true, 0x7FFF, 0xFFDF},
        {true, 0x0001, 0x0001},
        {true, 0x8000, 0x0000},
        {false, 0xFFFF, 0x7FFF},
        {false, 0x0020, 0x0000},
        {false, 0xF800, 0x7C00},
    };
    // clang-format on
    for (const Case& c : cases) {
        uint16_t p = c.in;
        auto* bytes = reinterpret_cast<uint8_t*>(&p);
        EXPECT_TRUE(c.to565 ? CSurfaceBase::Convert555To565(1, 1, bytes, 0)
                            : CSurfaceBase::Convert565To555(1, 1, bytes, 0));
        EXPECT_EQ(p, c.out) << std::hex << c.in;
    }
    // Every 5-5-5 pixel survives the round trip (bit 15 cleared).
    std::vector<uint16_t> all(65536);
    for (int i = 0; i < 65536; ++i) all[i] = static_cast<uint16_t>(i);
    auto* bytes = reinterpret_cast<uint8_t*>(all.data());
    // One 256 x 256 picture holds each 16-bit value once. Green 0x03E0 widens to 0x07C0 with a
    // zero low bit, and the way back drops just that bit, so nothing is lost.
    CSurfaceBase::Convert555To565(256, 256, bytes, 0);
    CSurfaceBase::Convert565To555(256, 256, bytes, 0);
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(all[i], i & 0x7FFF) << i;
}

TEST(PixelFormats, FlipReversesRowsInPlace) {
    // The values 0 to 2 use only low blue bits, which both formats place alike, so the conversion
    // leaves them unchanged and only the row order shows.
    for (const bool to565 : {true, false}) {
        // Three rows of two pixels: 0, 1, 2 from the start.
        std::array<uint16_t, 7> block{0, 0, 1, 1, 2, 2, kGuard};
        auto* bytes = reinterpret_cast<uint8_t*>(block.data());
        to565 ? CSurfaceBase::Convert555To565(2, 3, bytes, 1)
              : CSurfaceBase::Convert565To555(2, 3, bytes, 1);
        EXPECT_EQ(block, (std::array<uint16_t, 7>{2, 2, 1, 1, 0, 0, kGuard}));
    }
    std::array<uint16_t, 4> one{1, 2, 3, kGuard};
    CSurfaceBase::FlipRows16(3, 1, reinterpret_cast<uint8_t*>(one.data()));
    EXPECT_EQ(one, (std::array<uint16_t, 4>{1, 2, 3, kGuard}));
    // With an even row count there is no middle row to leave in place, so both pairs must swap.
    std::array<uint16_t, 4> even{1, 2, 3, 4};
    CSurfaceBase::FlipRows16(1, 4, reinterpret_cast<uint8_t*>(even.data()));
    EXPECT_EQ(even, (std::array<uint16_t, 4>{4, 3, 2, 1}));
}

TEST(PixelFormats, PackDropsLowBits) {
    struct Case {
        uint8_t r, g, b;
        uint16_t as555, as565;
    };
    // clang-format off
    const Case cases[] = {
        {255, 255, 255, 0x7FFF, 0xFFFF},
        {7, 7, 7, 0, 0x0020},  // green keeps one more bit in 5-6-5
        {3, 3, 3, 0, 0},
        {0, 4, 0, 0, 0x0020},
        {255, 0, 0, 0x7C00, 0xF800},
        {0, 0, 255, 0x001F, 0x001F},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The last argument selects 5-5-5 with 0 and 5-6-5 with 1. Green 4 tells them apart: 4 >>
        // 3 is 0, while 4 >> 2 is 1 and lands at bit 5 as 0x0020.
        EXPECT_EQ(CSurfaceBase::PackRgb16(c.r, c.g, c.b, 0), c.as555);
        EXPECT_EQ(CSurfaceBase::PackRgb16(c.r, c.g, c.b, 1), c.as565);
    }
}

}  // namespace
