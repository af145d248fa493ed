/*
 * Checks the effect blits of 16-bit surfaces and the lookup tables they draw from. The first tests
 * call the pixel builders and read table entries directly; the later ones fill small source and
 * destination surfaces, draw, and compare each result with a table entry or a worked value. The
 * tables are cached for each format and shared as constants, while surfaces are made afresh by the
 * tests, so an engine setting changed in one test does not reach the next. Expected blends are
 * built from a copy of the destination taken before the draw, because the draw overwrites it.
 */
#include <climits>
#include <cmath>
#include <memory>
#include <random>

#include "EffectTables.h"
#include "SurfaceFixture.h"

namespace {

// Tables built once for each format (5-5-5 at index 0, 5-6-5 at 1).
const EFFECTTABLES& Tables(bool rgb565) {
    // The static array outlives the single tests, so the 32 levels of 16384 entries in three banks
    // are computed at most once for each format. Callers get a const reference; a test that needs
    // altered entries has to fill a block of its own.
    static std::unique_ptr<EFFECTTABLES> built[2];
    std::unique_ptr<EFFECTTABLES>& slot = built[rgb565 ? 1 : 0];
    if (!slot) {
        slot = std::make_unique<EFFECTTABLES>();
        CSurfaceBase::BuildEffectTables(slot.get(), rgb565 ? 1 : 0);
    }
    return *slot;
}

// One call of BrightenPixel: the pixel and level that go in, the format that selects the channel
// masks and steps, and the word that must come out. The text names the case when it fails.
struct BuilderCase {
    const char* what;
    uint16_t pixel;
    uint8_t level;
    bool rgb565;
    uint16_t brightened;
};

// Brightening adds the level to each channel separately, so a full channel must stop at its mask
// instead of carrying into its neighbour.
TEST(EffectTables, BrightenRaisesEachChannelAndHoldsItAtItsMask) {
    // In 5-6-5 one level of green is 65 = 0x41, which sets green to 2 and also bit 0, already set
    // by blue: 0x0800 | 0x0041 = 0x0841. In 5-5-5 the steps are 0x0400, 0x0020 and 1, together
    // 0x0421. For 0x7C1F at level 3, red and blue are already 31 and only green moves, from 0 to
    // 3.
    const BuilderCase cases[] = {
        {"5-6-5 green step 65 ORs the level into blue", 0x0000, 1, true, 0x0841 | 0x0000},
        {"5-5-5 every channel by the level", 0x0000, 1, false, 0x0421},
        {"5-5-5 white stays white", 0x7FFF, 31, false, 0x7FFF},
        {"5-5-5 stops at 31", 0x7C1F, 3, false, 0x7C1F | (3 << 5)},
        {"5-6-5 green stops at 63", 0x07E0, 2, true, (2 << 11) | 0x07E0 | 2},
    };
    for (const BuilderCase& c : cases) {
        uint16_t out = 0;
        CSurfaceBase::BrightenPixel(&out, c.pixel, c.level, c.rgb565);
        EXPECT_EQ(out, c.brightened) << c.what;
    }
}

// A pixel's entry is found at pixel >> 2, so four neighbouring pixels share one entry and the two
// low bits are lost. A holds the destination's share of a blend, B the source's share, C the
// brightened pixel and D the grey; D has no levels.
TEST(EffectTables, BanksFollowTheIndexRuleAndTheirBuilders) {
    const EFFECTTABLES& t = Tables(false);
    // Level 0: A holds the pixel itself, B holds 0.
    for (int i : {0, 1, 0x1F07, 0x1FFF}) {
        // Entry i stands for the pixel i * 4: 0x1F07 gives 0x7C1C. At level 0 the whole
        // destination is kept, and B adds nothing to it.
        EXPECT_EQ(t.A[0][i], i * 4);
        EXPECT_EQ(t.B[0][i], 0);
    }
    // 0x3FFF * 4 is 0xFFFC; with bit 15 dropped it becomes 0x7FFC. The 5-6-5 table keeps the bit
    // because it belongs to red there.
    EXPECT_EQ(t.A[0][0x3FFF], 0x7FFC);  // 5-5-5 carries no colour in bit 15
    EXPECT_EQ(Tables(true).A[0][0x3FFF], 0xFFFC);
    // White over black at level 16: the source is looked up as 0x7FFC, whose blue is 28.
    EXPECT_EQ(CSurfaceBase::BlendPixel(&t, 0x0000, 0x7FFF, 16), 0x3DEE);
    // Levels run from 0 to 31. Level 32 here and 40 below must answer 0 and not index beyond the
    // bank.
    EXPECT_EQ(CSurfaceBase::BlendPixel(&t, 0x0000, 0x7FFF, 32), 0);
    // Half of 31 rounds down to 15 and half of 28 is 14: 15 << 10 | 15 << 5 | 14 = 0x3DEE. Over
    // black the destination's share is 0, so the scaled source equals the blend above.
    EXPECT_EQ(CSurfaceBase::ScaleByLevel(&t, 0x7FFF, 16), 0x3DEE);
    EXPECT_EQ(CSurfaceBase::ScaleByLevel(&t, 0x7FFF, 40), 0);
    EXPECT_EQ(t.D[0x7FFF >> 2], 0x7FFF);
    EXPECT_EQ(t.D[0], 0x0000);
    // 5-6-5 grey: green's 8-bit value is ((green x 32) / 65) x 8 + 7, so green 2 counts as 0
    // and green 63 as 255; the grey is packed as 5-6-5.
    const uint16_t* const grey565 = Tables(true).D;
    // Luma 7 packs to 7 >> 3 = 0 for red and blue but 7 >> 2 = 1 for the wider green, so the
    // result is 0x0020 and not black.
    EXPECT_EQ(grey565[0x0040 >> 2], 0x0020);  // luma 7
    // Luma 153 packs as 153 >> 3 = 19 for red and blue and 153 >> 2 = 38 for green: 0x9800 |
    // 0x04C0 | 0x0013 = 0x9CD3.
    EXPECT_EQ(grey565[0x07E0 >> 2], 0x9CD3);  // luma (30 x 7 + 59 x 255 + 11 x 7) / 100 = 153
    // The lookup sees 0xFFFC, whose blue is 28. The loss is small enough in the weighted sum that
    // white still comes out as full white.
    EXPECT_EQ(grey565[0xFFFF >> 2], 0xFFFF);
    EXPECT_EQ(t.C[1][0], 0x0421);
    EXPECT_EQ(Tables(true).C[1][0], 0x0841);
    // The block is laid out bank after bank, level after level.
    const auto* block = reinterpret_cast<const uint16_t*>(&t);
    // Offsets count 16-bit entries: a bank is 32 levels x 16384 entries = 524288, so C starts at
    // twice that and D at three times. D is one level of 16384 entries, which ends at 1589248.
    // Padding or a reordered member would break these offsets.
    EXPECT_EQ(block + 524288, &t.B[0][0]);
    EXPECT_EQ(block + 1048576, &t.C[0][0]);
    EXPECT_EQ(block + 1572864, &t.D[0]);
    EXPECT_EQ(block + 1589248, &t.D[0] + kEffectEntries);
    // Built tables are known to hold the formula of their format.
    EXPECT_EQ(t.formulaA, kFormula555);
    EXPECT_EQ(t.formulaB, kFormula555);
    EXPECT_EQ(Tables(true).formulaB, kFormula565);
}

// This blend works on the channels themselves and not through a table, so the two low bits
// survive: blue 31 halves to 15, where the table path gives 14, and white at level 0 stays 0xFFFF
// instead of 0xFFFC.
TEST(EffectTables, BlendPixel565ScalesEachChannel) {
    // Red 31, green 63, blue 31 at level 16 over black: 15, 31, 15.
    EXPECT_EQ(CSurfaceBase::BlendPixel565(0x0000, 0xFFFF, 16), (15 << 11) | (31 << 5) | 15);
    EXPECT_EQ(CSurfaceBase::BlendPixel565(0xFFFF, 0x0000, 0), 0xFFFF);
}

// Fixture for the blit tests. It holds no surfaces itself; DrawOne reduces a draw to one source
// pixel and one destination pixel, so that a table of cases can check the colour arithmetic apart
// from clipping and row layout.
class EffectBlit : public ::testing::Test {
  protected:
    // A 1 x 1 sprite of pixel s drawn on a 1 x 1 destination holding d.
    uint16_t DrawOne(uint8_t kind, uint8_t level, bool rgb565, uint16_t d, uint16_t s) {
        // New surfaces for each call keep one case's pixels and format from reaching the next.
        TestSurfaces surfaces;
        surfaces.rgb565 = rgb565;
        const int dest = surfaces.Add(1, 1);
        const int sprite = surfaces.Add(1, 1);
        surfaces.Set16(dest, 0, 0, d);
        surfaces.Set16(sprite, 0, 0, s);
        // The surface's format and the tables are chosen from the same flag, so both agree here.
        // The 0 before the kind is the destination pitch, which matters for top-down records.
        surfaces.DrawEffect(0, 0, &Tables(rgb565), surfaces.GetSurfaceRecord(dest), sprite, level,
                            0, kind);
        return surfaces.Get16(dest, 0, 0);
    }
};

// Covers kinds 0 to 7 and two values past them, which must leave the destination alone. The
// destination is set to a value that would show through wherever the kind is meant to ignore it,
// as in the fade cases.
TEST_F(EffectBlit, EveryKindChangesTheDrawnPixel) {
    struct Case {
        const char* what;
        uint8_t kind, level;
        bool rgb565;
        uint16_t d, s, expected;
    };
    // Kind 6 works in two steps: the source is brightened by the fixed level 15, then blended at
    // the level of the call. The mask repeats the table lookup's loss of the two low bits; for
    // 0x1234 they are already 0.
    uint16_t brightHalf = 0;
    CSurfaceBase::BrightenPixel(&brightHalf, 0x1234 & 0xFFFC, 15, 0);
    const uint16_t kind6 = CSurfaceBase::BlendPixel(&Tables(false), 0x4321, brightHalf, 31);
    // Traced values: brightening black by 5 gives 5 << 10 | 5 << 5 | 5 = 0x14A5. Red of 0x8123 is
    // 16, and 16 + 20 is held at 31, giving 0xF800 | 0x0123 = 0xF923 with the low bits kept. Blue
    // of 0x1234 is 20, and 20 + 31 is held at 31, giving 0x123F.
    const Case cases[] = {
        {"blend white over black at 16", 0, 16, false, 0x0000, 0x7FFF, 0x3DEE},
        {"blend at 0 keeps d without its two low bits", 0, 0, false, 0x7FFF, 0x1234, 0x7FFC},
        {"fade from black at 0 writes 0", 1, 0, false, 0x7FFF, 0x7FFF, 0x0000},
        {"fade at 16", 1, 16, false, 0x1234, 0x7FFF, 0x3DEE},
        {"brighten", 2, 5, false, 0x1234, 0x0000, 0x14A5},
        {"red raised", 3, 31, false, 0, 0x0000, 0x7C00},
        {"red raised, 5-6-5 step 2048", 3, 1, true, 0, 0x0000, 0x0800},
        {"red raised, 5-6-5 held at 31", 3, 20, true, 0, 0x8123, 0xF923},
        {"green raised, 5-6-5 step 65", 4, 1, true, 0, 0x0000, 0x0041},
        {"green raised, 5-5-5", 4, 1, false, 0, 0x0000, 0x0020},
        {"blue raised to 31 keeps red and green", 5, 31, false, 0, 0x1234, 0x123F},
        {"blend with the brighten table of level 15", 6, 31, false, 0x4321, 0x1234, kind6},
        {"grey of white", 7, 9, false, 0, 0x7FFF, 0x7FFF},
        {"grey of black", 7, 9, false, 0x1111, 0x0000, 0x0000},
        {"grey of 5-6-5 green", 7, 9, true, 0, 0x07E0, 0x9CD3},
        {"kind 8 draws nothing", 8, 9, false, 0x1111, 0x7FFF, 0x1111},
        {"kind 255 draws nothing", 255, 9, false, 0x1111, 0x7FFF, 0x1111},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawOne(c.kind, c.level, c.rgb565, c.d, c.s), c.expected) << c.what;
}

// The pixel is widened without a sign before the comparison: 0xFFFF becomes 65535, which differs
// from -1. A comparison cut to 16 bits would make the two equal and drop white pixels.
TEST_F(EffectBlit, TheColourKeyIsComparedAsASigned32BitValue) {
    TestSurfaces surfaces;
    const int dest = surfaces.Add(3, 1);
    const int sprite = surfaces.Add(3, 1);
    surfaces.Fill16(dest, 0x1111);
    surfaces.Set16(sprite, 0, 0, 0x7C1F);
    surfaces.Set16(sprite, 1, 0, 0xFFFF);
    surfaces.Set16(sprite, 2, 0, 0x0000);
    surfaces.engine.colorKey = 0x7C1F;
    surfaces.DrawEffect(0, 0, &Tables(false), surfaces.GetSurfaceRecord(dest), sprite, 31, 0, 7);
    EXPECT_EQ(surfaces.Get16(dest, 0, 0), 0x1111);  // keyed out
    EXPECT_NE(surfaces.Get16(dest, 1, 0), 0x1111);
    surfaces.Fill16(dest, 0x1111);
    surfaces.engine.colorKey = -1;  // matches no pixel, not even 0xFFFF
    // Kind 1 writes the source's share whatever the destination held, so a column still at 0x1111
    // was skipped.
    surfaces.DrawEffect(0, 0, &Tables(false), surfaces.GetSurfaceRecord(dest), sprite, 31, 0, 1);
    for (int x = 0; x < 3; ++x) EXPECT_NE(surfaces.Get16(dest, x, 0), 0x1111) << x;
}

// Compares the whole destination with a plain coordinate rule for placements that are partly
// inside, just touching an edge, and far outside.
TEST_F(EffectBlit, ClipsAtEveryEdgeAndWritesNothingOutside) {
    TestSurfaces surfaces;
    const int dest = surfaces.Add(8, 6);
    const int sprite = surfaces.Add(12, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            surfaces.Set16(sprite, x, y, static_cast<uint16_t>(y * 32 + x + 1));
    SURFACEINFO* const d = surfaces.GetSurfaceRecord(dest);
    // Grey (kind 7) of every sprite pixel tells which source pixel landed where.
    struct Case {
        int x, y;
    };
    // At (-10, 0) only sprite columns 10 and 11 show; at (7, 5) only sprite pixel (0, 0) does; at
    // (-12, 0) the sprite ends just before column 0. The extreme positions catch clipping that
    // overflows when it negates a coordinate or subtracts it in 32 bits.
    for (const Case c :
         {Case{-10, 0}, Case{-2, -3}, Case{3, 2}, Case{-4, -4}, Case{7, 5}, Case{8, 0}, Case{0, 6},
          Case{-12, 0}, Case{-2000000000, 5}, Case{INT32_MIN, 0}, Case{0, INT32_MIN}}) {
        // The sprite's values stay at or below 300, whose greys are dark, so the white background
        // cannot be mistaken for a drawn pixel.
        surfaces.Fill16(dest, 0x7FFF);
        surfaces.DrawEffect(c.x, c.y, &Tables(false), d, sprite, 31, 0, 7);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // Widened to 64 bits because x - INT32_MIN does not fit an int. For the placement
                // (-2, -3), destination (0, 0) maps to sprite pixel (2, 3).
                const int64_t sx = x - int64_t{c.x}, sy = y - int64_t{c.y};
                const bool covered = sx >= 0 && sx < 12 && sy >= 0 && sy < 10;
                const uint16_t expected =
                    covered ? Tables(false).D[surfaces.Get16(sprite, sx, sy) >> 2] : 0x7FFF;
                ASSERT_EQ(surfaces.Get16(dest, x, y), expected) << c.x << "," << c.y;
            }
        ASSERT_TRUE(surfaces.GuardsIntact());
    }
}

// A draw of kind 1 at level 16 would turn the destination into 0x3DEE, so a 0 left at (0, 0) shows
// that nothing was written there.
TEST_F(EffectBlit, DrawsNothingWithoutPixelsOrAtOtherDepths) {
    TestSurfaces surfaces;
    const int dest = surfaces.Add(2, 2);
    const int sprite = surfaces.Add(2, 2);
    surfaces.Fill16(sprite, 0x7FFF);
    SURFACEINFO* const d = surfaces.GetSurfaceRecord(dest);
    SURFACEINFO* const s = surfaces.GetSurfaceRecord(sprite);
    // The pointer is taken out while width and height stay, so a blit that looked only at the size
    // would go through null. It is put back because the later draws need the pixels; the
    // destination gets the same treatment next.
    uint8_t* const kept = s->pixels;
    s->pixels = nullptr;  // an allocation that failed keeps its size
    surfaces.DrawEffect(0, 0, &Tables(false), d, sprite, 16, 0, 1);
    surfaces.DrawEffectZoomIn(0, 0, &Tables(false), d, sprite, 16, 2.0f, 0, 1);
    s->pixels = kept;
    uint8_t* const keptDest = d->pixels;
    d->pixels = nullptr;
    surfaces.DrawEffect(0, 0, &Tables(false), d, sprite, 16, 0, 1);
    surfaces.DrawEffectZoomIn(0, 0, &Tables(false), d, sprite, 16, 2.0f, 0, 1);
    d->pixels = keptDest;
    EXPECT_EQ(surfaces.Get16(dest, 0, 0), 0);
    // The surfaces stay 16-bit; only the engine's depth changes, and that alone must stop both the
    // plain and the enlarged draw. The depth is restored before the next check so that the level
    // is what refuses it.
    surfaces.engine.bitsPerPixel = 24;
    surfaces.DrawEffect(0, 0, &Tables(false), d, sprite, 16, 0, 1);
    surfaces.DrawEffectZoomIn(0, 0, &Tables(false), d, sprite, 16, 1.0f, 0, 1);
    surfaces.engine.bitsPerPixel = 16;
    EXPECT_EQ(surfaces.Get16(dest, 0, 0), 0);
    // Row 32 of bank B would be the first row of C, so an unchecked level would read brightened
    // pixels instead of failing visibly.
    surfaces.DrawEffect(0, 0, &Tables(false), d, sprite, 32, 0, 1);  // levels end at 31
    EXPECT_EQ(surfaces.Get16(dest, 0, 0), 0);
    EXPECT_TRUE(surfaces.GuardsIntact());
}

// For top-down records the destination row is found from the pitch argument. Source and
// destination are accessed as raw memory here, so the row layout itself is checked.
TEST_F(EffectBlit, TopDownRecordsUseThePitchForTheDestination) {
    TestSurfaces surfaces;
    surfaces.rowOrder = kRowsTopDown;
    const int dest = surfaces.Add(4, 2);  // two rows of 4, drawn as rows of pitch 4
    const int sprite = surfaces.Add(2, 2);
    SURFACEINFO* const s = surfaces.GetSurfaceRecord(sprite);
    // Multiples of 4 pick the entries 1, 2, 3 and 4, so each pixel has a table entry of its own.
    const uint16_t pixels[4] = {0x0004, 0x0008, 0x000C, 0x0010};  // top-down: row 0 first
    std::memcpy(s->pixels, pixels, sizeof pixels);
    surfaces.DrawEffect(1, 0, &Tables(false), surfaces.GetSurfaceRecord(dest), sprite, 0, 4, 0);
    const auto* d = reinterpret_cast<const uint16_t*>(surfaces.GetSurfaceRecord(dest)->pixels);
    EXPECT_EQ(d[1], 0x0000);  // kind 0 at level 0 keeps the destination
    surfaces.DrawEffect(1, 0, &Tables(false), surfaces.GetSurfaceRecord(dest), sprite, 31, 4, 7);
    EXPECT_EQ(d[1], Tables(false).D[1]);
    EXPECT_EQ(d[2], Tables(false).D[2]);
    // Row 1 begins at index 4, one pitch on, and the placement at x = 1 makes it 5: sprite pixel
    // (0, 1).
    EXPECT_EQ(d[5], Tables(false).D[3]);
    EXPECT_EQ(d[6], Tables(false).D[4]);
}

// The blend kinds run on a closed formula of the tables' entries; every pixel of each bank at
// every level and format, and a large sample of pixel pairs, must come out as the tables say.
TEST_F(EffectBlit, FastBlendEqualsTheTablesForEveryPixelLevelAndFormat) {
    // Drawing with kind 1, or with kind 0 and one side set to 0, isolates a bank, so a mismatch
    // names the bank, format, level and pixel. Random pairs then check that the two shares are
    // added correctly.
    for (const bool rgb565 : {false, true}) {
        const EFFECTTABLES& t = Tables(rgb565);
        TestSurfaces surfaces;
        surfaces.rgb565 = rgb565;
        // One row of 65536 pixels gives each 16-bit value its own column, so a single draw covers
        // them all.
        const int dest = surfaces.Add(65536, 1);
        const int sprite = surfaces.Add(65536, 1);
        SURFACEINFO* const d = surfaces.GetSurfaceRecord(dest);
        auto* const dp = reinterpret_cast<uint16_t*>(d->pixels);
        auto* const sp = reinterpret_cast<uint16_t*>(surfaces.GetSurfaceRecord(sprite)->pixels);
        // The fixed seed makes a failing pair come back on the next run.
        std::mt19937 random(1234);
        for (uint8_t level = 0; level < 32; ++level) {
            // Bank B alone: kind 1 over every source pixel.
            for (int p = 0; p < 65536; ++p) sp[p] = static_cast<uint16_t>(p), dp[p] = 0;
            surfaces.DrawEffect(0, 0, &t, d, sprite, level, 0, 1);
            for (int p = 0; p < 65536; ++p)
                ASSERT_EQ(dp[p], t.B[level][p >> 2]) << "B " << rgb565 << " " << +level << " " << p;
            // Bank A alone: kind 0 over every destination pixel with source 0 (B[L][0] = 0).
            for (int p = 0; p < 65536; ++p) sp[p] = 0, dp[p] = static_cast<uint16_t>(p);
            surfaces.DrawEffect(0, 0, &t, d, sprite, level, 0, 0);
            for (int p = 0; p < 65536; ++p)
                ASSERT_EQ(dp[p], t.A[level][p >> 2]) << "A " << rgb565 << " " << +level << " " << p;
            // Pairs.
            std::vector<uint16_t> before(65536);
            // The destination is copied while it is filled, since kind 0 reads it and writes the
            // sum over it.
            for (int p = 0; p < 65536; ++p) {
                sp[p] = static_cast<uint16_t>(random());
                before[p] = dp[p] = static_cast<uint16_t>(random());
            }
            surfaces.DrawEffect(0, 0, &t, d, sprite, level, 0, 0);
            for (int p = 0; p < 65536; ++p)
                ASSERT_EQ(dp[p], static_cast<uint16_t>(t.A[level][before[p] >> 2] +
                                                       t.B[level][sp[p] >> 2]))
                    << "pair " << rgb565 << " " << +level << " " << p;
        }
    }
}

// Rows of 12 pixels run 8 of them through the 8-pixel path whatever wider path the processor
// has: row k starts with the pixels 8k to 8k + 7, so every pixel takes that path once.
TEST_F(EffectBlit, NarrowRowsMatchTheTablesForEveryPixel) {
    // 65536 / 8 = 8192 rows, eight new source values in each.
    constexpr int kRows = 65536 / 8;
    for (const bool rgb565 : {false, true}) {
        const EFFECTTABLES& t = Tables(rgb565);
        TestSurfaces surfaces;
        surfaces.rgb565 = rgb565;
        const int dest = surfaces.Add(12, kRows);
        const int sprite = surfaces.Add(12, kRows);
        SURFACEINFO* const d = surfaces.GetSurfaceRecord(dest);
        // The two end levels, the lowest step, and the two levels around the middle.
        for (const uint8_t level : {0, 1, 15, 16, 31}) {
            for (const uint8_t kind : {0, 1}) {
                for (int y = 0; y < kRows; ++y)
                    for (int x = 0; x < 12; ++x) {
                        // Columns 8 to 11 repeat the start of the next row's values. In the last
                        // row they would be 65536 to 65539, which the cast wraps to 0 to 3.
                        const auto p = static_cast<uint16_t>(8 * y + x);
                        surfaces.Set16(sprite, x, y, p);
                        // The unsigned multiplication wraps by definition and scatters the bits,
                        // giving a repeatable destination value that does not simply follow the
                        // source.
                        surfaces.Set16(dest, x, y, static_cast<uint16_t>(~p * 2654435761u >> 7));
                    }
                std::vector<uint16_t> before(12 * kRows);
                for (int y = 0; y < kRows; ++y)
                    for (int x = 0; x < 12; ++x) before[y * 12 + x] = surfaces.Get16(dest, x, y);
                surfaces.DrawEffect(0, 0, &t, d, sprite, level, 0, kind);
                for (int y = 0; y < kRows; ++y)
                    for (int x = 0; x < 12; ++x) {
                        const uint16_t s = surfaces.Get16(sprite, x, y);
                        const uint16_t b = t.B[level][s >> 2];
                        const uint16_t expected =
                            kind == 1
                                ? b
                                : static_cast<uint16_t>(t.A[level][before[y * 12 + x] >> 2] + b);
                        ASSERT_EQ(surfaces.Get16(dest, x, y), expected)
                            << rgb565 << " " << +level << " " << +kind << " " << x << "," << y;
                    }
            }
        }
    }
}

// With a colour key the wide blend paths must leave the pixels under key pixels as they were,
// in every lane: rows of 1 to 40 pixels take the 16-, 8- and 1-pixel paths in every mix.
TEST_F(EffectBlit, FastBlendKeepsThePixelsUnderKeyPixels) {
    constexpr uint16_t kKey = 0x1234;
    std::mt19937 random(99);
    for (const bool rgb565 : {false, true}) {
        const EFFECTTABLES& t = Tables(rgb565);
        // Width 31, for example, can be split into one step of 16, one of 8 and seven single
        // pixels. Small widths also put the row's end close to the guards.
        for (int width = 1; width <= 40; ++width) {
            TestSurfaces surfaces;
            surfaces.rgb565 = rgb565;
            surfaces.engine.colorKey = kKey;
            const int dest = surfaces.Add(width, 3);
            const int sprite = surfaces.Add(width, 3);
            for (const uint8_t level : {0, 16, 31}) {
                for (const uint8_t kind : {0, 1}) {
                    std::vector<uint16_t> before;
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < width; ++x) {
                            // One random number supplies both pixels: about a third of the sources
                            // become the key, which mixes key and drawn pixels within a wide step.
                            const uint32_t r = random();
                            surfaces.Set16(sprite, x, y,
                                           r % 3 == 0 ? kKey : static_cast<uint16_t>(r >> 8));
                            surfaces.Set16(dest, x, y, static_cast<uint16_t>(r >> 12));
                            before.push_back(surfaces.Get16(dest, x, y));
                        }
                    surfaces.DrawEffect(0, 0, &t, surfaces.GetSurfaceRecord(dest), sprite, level, 0,
                                        kind);
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < width; ++x) {
                            // The key test uses the stored pixel and not the random number,
                            // because a random source can also happen to equal the key.
                            const uint16_t s = surfaces.Get16(sprite, x, y);
                            const uint16_t d = before[static_cast<size_t>(y * width + x)];
                            const uint16_t b = t.B[level][s >> 2];
                            const uint16_t expected =
                                s == kKey   ? d
                                : kind == 1 ? b
                                            : static_cast<uint16_t>(t.A[level][d >> 2] + b);
                            ASSERT_EQ(surfaces.Get16(dest, x, y), expected)
                                << rgb565 << " width " << width << " level " << +level << " kind "
                                << +kind << " at " << x << "," << y;
                        }
                }
            }
            ASSERT_TRUE(surfaces.GuardsIntact());
        }
    }
}

// The surface's format is left at its default while the tables are 5-6-5. A blit that chose its
// formula from the display would scale the channels at the wrong bit positions.
TEST_F(EffectBlit, TablesOfTheOtherFormatAreReadAsTheyAre) {
    // Tables built for 5-6-5 while the display answers 5-5-5: the blit reads the tables.
    TestSurfaces surfaces;
    const int dest = surfaces.Add(64, 1);
    const int sprite = surfaces.Add(64, 1);
    // The step of 997 spreads 64 values over the range without wrapping: the last is 65535 - 63 *
    // 997 = 2724.
    for (int x = 0; x < 64; ++x)
        surfaces.Set16(sprite, x, 0, static_cast<uint16_t>(0xFFFF - x * 997));
    surfaces.DrawEffect(0, 0, &Tables(true), surfaces.GetSurfaceRecord(dest), sprite, 9, 0, 1);
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(surfaces.Get16(dest, x, 0), Tables(true).B[9][surfaces.Get16(sprite, x, 0) >> 2]);
}

// Tables filled entry by entry with the builders, not by BuildEffectTables, count as not the
// formula: a blend entry changed anywhere is what the blits draw, plain and enlarged.
TEST_F(EffectBlit, TablesFilledByHandAreReadEntryForEntry) {
    // A block of its own, because the cached tables are shared by the other tests and must keep
    // their entries.
    auto tables = std::make_unique<EFFECTTABLES>();
    for (int level = 0; level < kEffectLevels; ++level)
        for (int i = 0; i < kEffectEntries; ++i) {
            // Both entries start as the plain pixel; ScalePixelPair then scales them in place, the
            // first as the destination's share and the second as the source's.
            tables->A[level][i] = tables->B[level][i] = static_cast<uint16_t>(i * 4);
            CSurfaceBase::ScalePixelPair(&tables->A[level][i], &tables->B[level][i],
                                         static_cast<uint8_t>(level), 0);
        }
    // Values that scaling would not give for these pixels, so a blit that computed the blend
    // instead of reading the entry would differ. Kind 0 must show both changes added: 0x0100 +
    // 0x0001 = 0x0101.
    tables->B[9][0x1234 >> 2] = 0x0001;
    tables->A[9][0x2468 >> 2] = 0x0100;
    TestSurfaces surfaces;
    const int dest = surfaces.Add(16, 1);
    const int sprite = surfaces.Add(16, 1);
    SURFACEINFO* const d = surfaces.GetSurfaceRecord(dest);
    surfaces.Fill16(sprite, 0x1234);
    surfaces.DrawEffect(0, 0, tables.get(), d, sprite, 9, 0, 1);
    EXPECT_EQ(surfaces.Row16(dest, 0), std::vector<uint16_t>(16, 0x0001));
    surfaces.Fill16(dest, 0x2468);
    surfaces.DrawEffect(0, 0, tables.get(), d, sprite, 9, 0, 0);
    EXPECT_EQ(surfaces.Row16(dest, 0), std::vector<uint16_t>(16, 0x0101));
    surfaces.Fill16(dest, 0);
    // 16 columns at 1.5 make 24, so the enlarged sprite covers the whole destination row and is
    // clipped at its right edge.
    surfaces.DrawEffectZoomIn(0, 0, tables.get(), d, sprite, 9, 1.5f, 0, 1);
    EXPECT_EQ(surfaces.Row16(dest, 0), std::vector<uint16_t>(16, 0x0001));
}

// Enlarging steps through destination columns, and a transparent source pixel leaves all of its
// enlarged columns as they were.
TEST_F(EffectBlit, EnlargedEffectStepsColumnsAndLeavesGapsForTransparentPixels) {
    TestSurfaces surfaces;
    surfaces.engine.colorKey = 0x0008;
    const int dest = surfaces.Add(8, 3);
    const int sprite = surfaces.Add(3, 1);
    surfaces.Set16(sprite, 0, 0, 0x0004);
    surfaces.Set16(sprite, 1, 0, 0x0008);  // transparent
    surfaces.Set16(sprite, 2, 0, 0x000C);
    surfaces.Fill16(dest, 0x7FFF);
    surfaces.DrawEffectZoomIn(0, 0, &Tables(false), surfaces.GetSurfaceRecord(dest), sprite, 31,
                              2.0f, 0, 1);
    const uint16_t a = Tables(false).B[31][1], c = Tables(false).B[31][3];
    // The columns are not shared out evenly: at factor 2 the first source pixel takes columns 0 to
    // 2, the transparent one 3 and 4, and the last only 5. That is still 3 x 2 = 6 columns, and
    // the one source row fills two rows.
    const std::vector<uint16_t> drawn = {a, a, a, 0x7FFF, 0x7FFF, c, 0x7FFF, 0x7FFF};
    EXPECT_EQ(surfaces.Row16(dest, 0), drawn);
    EXPECT_EQ(surfaces.Row16(dest, 1), drawn);
    EXPECT_EQ(surfaces.Row16(dest, 2), std::vector<uint16_t>(8, 0x7FFF));
    // Placed 3 columns left: destination column 0 shows enlarged column 3.
    surfaces.Fill16(dest, 0x7FFF);
    // With a key that matches nothing the middle pixel is drawn too, which shows its two columns.
    // Clipping must start inside the enlarged picture, so columns 3, 4 and 5 land on 0, 1 and 2
    // with the same uneven widths.
    surfaces.engine.colorKey = -1;
    surfaces.DrawEffectZoomIn(-3, 0, &Tables(false), surfaces.GetSurfaceRecord(dest), sprite, 31,
                              2.0f, 0, 1);
    const uint16_t b = Tables(false).B[31][2];
    EXPECT_EQ(surfaces.Row16(dest, 0),
              (std::vector<uint16_t>{b, b, c, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}));
    // Refused factors draw nothing.
    surfaces.Fill16(dest, 0x7FFF);
    // NaN compares false with every number, so a check that only asks whether the factor is too
    // large would let it through.
    for (const float f : {NAN, INFINITY, 4.0e6f})
        surfaces.DrawEffectZoomIn(0, 0, &Tables(false), surfaces.GetSurfaceRecord(dest), sprite, 31,
                                  f, 0, 1);
    EXPECT_EQ(surfaces.Row16(dest, 0), std::vector<uint16_t>(8, 0x7FFF));
    EXPECT_TRUE(surfaces.GuardsIntact());
}

}  // namespace
