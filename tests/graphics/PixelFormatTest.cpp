// Pixel spans and formats: spans stop exactly at their count, conversions and packing keep
// the channel layouts.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "PixelFormat.h"
#include "SurfaceBase.h"

namespace {

constexpr uint16_t kGuard = 0xBEEF;

TEST(PixelSpans, FillWritesExactlyCountPixels) {
    for (const int count : {-1, 0, 1, 2, 3, 8, 9}) {
        std::vector<uint16_t> buffer(12, kGuard);
        FillPixels16(buffer.data() + 1, 0x1234, count);
        for (int i = 0; i < 12; ++i) {
            const bool written = i >= 1 && i <= count;
            EXPECT_EQ(buffer[i], written ? 0x1234 : kGuard) << "count " << count << " at " << i;
        }
    }
}

TEST(PixelSpans, CopyWritesExactlyCountPixelsAtAnyAlignment) {
    for (const int offset : {0, 1, 2, 3}) {
        for (const int count : {-2, 0, 1, 4, 5}) {
            std::array<uint16_t, 16> buffer;
            buffer.fill(kGuard);
            const std::array<uint16_t, 5> source{1, 2, 3, 4, 5};
            CopyPixels16(buffer.data() + offset, source.data(), count);
            for (int i = 0; i < 16; ++i) {
                const int k = i - offset;
                const uint16_t expected = k >= 0 && k < count ? source[k] : kGuard;
                EXPECT_EQ(buffer[i], expected) << offset << "/" << count << " at " << i;
            }
        }
    }
}

TEST(PixelSpans, BlendsWorkPerChannelWithoutCarries) {
    struct Case {
        void (*blend)(uint16_t*, const uint16_t*, int);
        uint16_t destination, source, expected;
    };
    const Case cases[] = {
        {BlendHalf555, 0x0000, 0x7FFF, 0x3DEF},      {BlendHalf555, 0x7FFF, 0x0000, 0x3DEF},
        {BlendQuarter555, 0x7FFF, 0x0000, 0x5AD6},   {BlendThreeQuarter555, 0x0000, 0x7FFF, 0x5AD6},
        {DoubleChannels555, 0x1234, 0x7FFF, 0x7BDE},  // each channel 31 -> 62 mod 32 = 30
        {ShiftLowBits555, 0x1234, 0x0421, 0x0210},    // red's and green's low bits move down
    };
    for (const Case& c : cases) {
        std::array<uint16_t, 3> d{c.destination, c.destination, kGuard};
        const std::array<uint16_t, 2> s{c.source, c.source};
        c.blend(d.data(), s.data(), 2);
        EXPECT_EQ(d[0], c.expected);
        EXPECT_EQ(d[1], c.expected);
        EXPECT_EQ(d[2], kGuard);
    }
}

TEST(PixelFormats, ConversionsMoveTheChannels) {
    struct Case {
        bool to565;
        uint16_t in, out;
    };
    const Case cases[] = {{true, 0x7FFF, 0xFFDF},  {true, 0x0001, 0x0001},
                          {true, 0x8000, 0x0000},  {false, 0xFFFF, 0x7FFF},
                          {false, 0x0020, 0x0000}, {false, 0xF800, 0x7C00}};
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
    CSurfaceBase::Convert555To565(256, 256, bytes, 0);
    CSurfaceBase::Convert565To555(256, 256, bytes, 0);
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(all[i], i & 0x7FFF) << i;
}

TEST(PixelFormats, FlipReversesRowsInPlace) {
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
    std::array<uint16_t, 4> even{1, 2, 3, 4};
    CSurfaceBase::FlipRows16(1, 4, reinterpret_cast<uint8_t*>(even.data()));
    EXPECT_EQ(even, (std::array<uint16_t, 4>{4, 3, 2, 1}));
}

TEST(PixelFormats, PackDropsLowBits) {
    struct Case {
        uint8_t r, g, b;
        uint16_t as555, as565;
    };
    const Case cases[] = {{255, 255, 255, 0x7FFF, 0xFFFF},
                          {7, 7, 7, 0, 0x0020},  // green keeps one more bit in 5-6-5
                          {3, 3, 3, 0, 0},
                          {0, 4, 0, 0, 0x0020},
                          {255, 0, 0, 0x7C00, 0xF800},
                          {0, 0, 255, 0x001F, 0x001F}};
    for (const Case& c : cases) {
        EXPECT_EQ(CSurfaceBase::PackRgb16(c.r, c.g, c.b, 0), c.as555);
        EXPECT_EQ(CSurfaceBase::PackRgb16(c.r, c.g, c.b, 1), c.as565);
    }
}

}  // namespace
