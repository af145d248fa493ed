// Pixel spans: fills, copies and blends stop exactly at their count, and the fast paths of the
// keyed copy, the strided gather and the fill equal their plain definitions.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "PixelSpans.h"

namespace {

// Runs the 16-bit span helpers on small buffers and compares the results with per-pixel rules or
// worked values. Elements past the requested span hold a preset value, so an overrun shows up as a
// changed element. Fill and copy also get negative counts, which must write nothing. Each test
// builds its own buffers, so their order does not matter.
constexpr uint16_t kGuard = 0xBEEF;

TEST(PixelSpans, FillWritesExactlyCountPixels) {
    for (const int count : {-1, 0, 1, 2, 3, 8, 9}) {
        std::vector<uint16_t> buffer(12, kGuard);
        // Starting at index 1 leaves a guard on both sides: count 3 may change only indices 1 to
        // 3, and count -1 none.
        FillPixels16(buffer.data() + 1, 0x1234, count);
        for (int i = 0; i < 12; ++i) {
            const bool written = i >= 1 && i <= count;
            EXPECT_EQ(buffer[i], written ? 0x1234 : kGuard) << "count " << count << " at " << i;
        }
    }
}

TEST(PixelSpans, CopyWritesExactlyCountPixelsAtAnyAlignment) {
    // Each offset moves the destination by two bytes, so the four starts cover every pixel
    // position within an 8-byte word.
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
    // Blend results truncate each term per channel: three quarters of 31 is expected as 15 + 7 =
    // 22, giving 0x5AD6, and not as 23. For the last two functions the destination 0x1234 must not
    // influence the result.
    struct Case {
        void (*blend)(uint16_t*, const uint16_t*, int);
        uint16_t destination, source, expected;
    };
    // clang-format off
    const Case cases[] = {
        {BlendHalf555,         0x0000, 0x7FFF, 0x3DEF},
        {BlendHalf555,         0x7FFF, 0x0000, 0x3DEF},
        {BlendQuarter555,      0x7FFF, 0x0000, 0x5AD6},
        {BlendThreeQuarter555, 0x0000, 0x7FFF, 0x5AD6},
        {DoubleChannels555,    0x1234, 0x7FFF, 0x7BDE},  // each channel 31 -> 62 mod 32 = 30
        {ShiftLowBits555,      0x1234, 0x0421, 0x0210},  // red's and green's low bits move down
    };
    // clang-format on
    for (const Case& c : cases) {
        std::array<uint16_t, 3> d{c.destination, c.destination, kGuard};
        const std::array<uint16_t, 2> s{c.source, c.source};
        c.blend(d.data(), s.data(), 2);
        EXPECT_EQ(d[0], c.expected);
        EXPECT_EQ(d[1], c.expected);
        EXPECT_EQ(d[2], kGuard);
    }
}

// The span helpers' fast paths against their plain definitions, over every 16-bit value.
TEST(PixelSpans, FastSpansEqualTheirDefinitions) {
    // Step 3 with 65536 pixels reads up to index 196605, hence three times the value range.
    std::vector<uint16_t> source(3 * 65536);
    // 40503 is odd, so multiplying by it modulo 65536 is a permutation: any 65536 neighbouring
    // elements hold each 16-bit value once, in scattered order.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint16_t>(i * 40503u);
    for (const int64_t step : {1, 2, 3}) {
        for (const int64_t count : {0, 1, 7, 8, 9, 31, 65536}) {
            std::vector<uint16_t> out(static_cast<size_t>(count) + 1, 0xBEEF);
            GatherStrided16(out.data(), source.data(), count, step);
            for (int64_t i = 0; i < count; ++i)
                ASSERT_EQ(out[i], source[i * step]) << step << " " << count << " " << i;
            ASSERT_EQ(out[count], 0xBEEF);
        }
    }
    // Keys are compared at 32 bits. -1 and 0x10000 therefore match no pixel, although the planted
    // pixels hold their low halves, 0xFFFF and 0, and those must still be copied.
    for (const int32_t key : {-1, 0, 0x8001, 0xFFFF, 0x10000}) {
        std::vector<uint16_t> keyed(source.begin(), source.begin() + 1001);
        for (size_t i = 0; i < keyed.size(); i += 3) keyed[i] = static_cast<uint16_t>(key);
        // The preset 0x5555 marks pixels the copy skipped, and the extra last element catches a
        // write past 1001.
        std::vector<uint16_t> out(1002, 0x5555);
        KeyedCopy16(out.data(), keyed.data(), 1001, key);
        for (size_t i = 0; i < 1001; ++i)
            ASSERT_EQ(out[i], static_cast<uint32_t>(keyed[i]) == static_cast<uint32_t>(key)
                                  ? 0x5555
                                  : keyed[i])
                << key << " " << i;
        ASSERT_EQ(out[1001], 0x5555);
    }
    // The counts lie on both sides of 32, so a fill that works in blocks must also get its
    // remainder right.
    for (const int count : {0, 1, 8, 31, 32, 33, 100}) {
        std::vector<uint16_t> out(static_cast<size_t>(count) + 1, 0);
        FillPixels16(out.data(), 0x8421, count);
        for (int64_t i = 0; i < count; ++i) ASSERT_EQ(out[i], 0x8421);
        ASSERT_EQ(out[count], 0);
    }
}

}  // namespace
