/*
 * Checks which source pixels the enlarging and shrinking sprite draws pick, where they clip and
 * when they refuse. The size and column-map helpers are pinned first with fixed numbers. The
 * fixtures then draw small numbered sprites, so a destination value tells which source pixel it
 * came from. Further tests cover 1- and 3-byte pixels, rows stored from the top with a pitch, and
 * the corner copies. The last test runs a plain model of the stepping rule beside the draws and
 * compares whole destination blocks over random cases.
 */
#include <cmath>
#include <memory>
#include <random>

#include "EffectTables.h"
#include "ZoomSteps.h"
#include "SurfaceFixture.h"

namespace {

// The size is the product cut down to a whole number. A finite factor of zero or below gives 0, an
// empty picture, while -1 marks a refusal: a factor that is not finite or a product that is too
// large. Callers must keep the two apart, since an empty picture still counts as a successful
// draw.
TEST(ZoomSteps, EnlargedSizesAreExactProductsAndHugeFactorsAreRefused) {
    struct Case {
        int32_t size;
        float factor;
        int64_t expected;
    };
    const Case cases[] = {
        {10, 0.7f, 6},  // 10 x 0.699999988 = 6.99999988, not the float product 7
        {3, 2.0f, 6},
        {4, 1.5f, 6},
        {8, 0.5f, 4},
        {5, 0.0f, 0},
        {5, -2.0f, 0},
        {0, 3.0f, 0},
        {1, 1048576.0f, 1048576},
        {2, 1048576.0f, -1},
        {1, 1.0e30f, -1},
        {2147483647, 1.0e-9f, 2},
        {7, NAN, -1},
        {7, INFINITY, -1},
        {7, -INFINITY, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dvzoom::ZoomedSize(c.size, c.factor), c.expected) << c.size << " x " << c.factor;
}

TEST(ZoomSteps, TheAccumulatorGivesTheSourceColumns) {
    struct Case {
        float factor;
        int width;
        std::vector<int32_t> columns;
    };
    // clang-format off
    const Case cases[] = {
        {2.0f, 3, {0, 0, 0, 1, 1, 2}},
        {1.5f, 4, {0, 0, 1, 1, 2, 3}},
        {1.0f, 4, {0, 0, 1, 2}},  // the first column twice, the last not at all
        {0.5f, 8, {0, 1, 2, 3}},  // below 1 every step takes the next column
        {0.7f, 10, {0, 1, 2, 3, 4, 5}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The smallest count among the cases is 4, so the tail of count - 2 below is never
        // negative.
        const int64_t count = dvzoom::ZoomedSize(c.width, c.factor);
        std::vector<int32_t> map(static_cast<size_t>(count));
        dvzoom::BuildStepMap(map.data(), 0, count, c.factor, c.width);
        EXPECT_EQ(map, c.columns) << c.factor;
        // Hidden columns are stepped through: starting at 2 gives the tail of the same map.
        std::vector<int32_t> tail(static_cast<size_t>(count - 2));
        // A clipped draw depends on this: the steps before the first visible column must still
        // run, because the sum they leave decides where the next move falls. Starting afresh at
        // column 2 would give 0 0 0 1 at factor 2 instead of 0 1 1 2.
        dvzoom::BuildStepMap(tail.data(), 2, count - 2, c.factor, c.width);
        EXPECT_EQ(tail, std::vector<int32_t>(c.columns.begin() + 2, c.columns.end())) << c.factor;
    }
}

// Googletest builds a new fixture object for each test, so surfaces and engine settings such as
// the colour key do not carry over from one test to the next.
class ZoomIn : public ::testing::Test {
  protected:
    // A sprite whose pixel (x, y) is 0x100 x (y + 1) + x + 1.
    int AddNumbered(int width, int height) {
        // Pixel (2, 1) becomes 0x203, row in the high byte and column in the low one, both counted
        // from 1. No numbered pixel is 0, so it cannot be mistaken for an untouched destination
        // pixel. The two bytes stay separate only while width and height are below 256.
        const int sprite = surfaces.Add(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                surfaces.Set16(sprite, x, y, static_cast<uint16_t>(0x100 * (y + 1) + x + 1));
        return sprite;
    }
    // The rectangle carries the sprite's unscaled size, and the factor alone does the enlarging.
    // The result tells whether the draw was accepted, not whether it changed a pixel.
    bool Draw(int x, int y, const RECT* source, int sprite, int dest, float factor) {
        const SURFACEINFO* s = surfaces.GetSurfaceRecord(sprite);
        return surfaces.DrawZoomIn(BLITRECT{x, y, s->width, s->height}, source, sprite,
                                   surfaces.GetSurfaceRecord(dest), factor, 0);
    }
    TestSurfaces surfaces;
};

TEST_F(ZoomIn, EnlargesRowsAndColumnsByTheSteppingRule) {
    const int dest = surfaces.Add(8, 3);
    const int sprite = AddNumbered(3, 1);
    ASSERT_TRUE(Draw(0, 0, nullptr, sprite, dest, 2.0f));
    // Three columns by 2 give six, stepped 0 0 0 1 1 2, and the last two destination pixels stay
    // 0. The single source row gives two rows, so row 2 stays empty.
    const std::vector<uint16_t> row = {0x101, 0x101, 0x101, 0x102, 0x102, 0x103, 0, 0};
    EXPECT_EQ(surfaces.Row16(dest, 0), row);
    EXPECT_EQ(surfaces.Row16(dest, 1), row);
    EXPECT_EQ(surfaces.Row16(dest, 2), std::vector<uint16_t>(8, 0));

    TestSurfaces& t = surfaces;
    const int big = t.Add(8, 8);
    const int square = AddNumbered(8, 8);
    ASSERT_TRUE(Draw(0, 0, nullptr, square, big, 0.5f));  // the top-left 4 x 4, unscaled
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(t.Get16(big, x, y), x < 4 && y < 4 ? t.Get16(square, x, y) : 0) << x << y;
    ASSERT_TRUE(Draw(0, 0, nullptr, square, big, 1.0f));  // first row and column twice
    EXPECT_EQ(t.Get16(big, 0, 0), 0x101);
    EXPECT_EQ(t.Get16(big, 1, 1), 0x101);
    // At factor 1 the eight columns map to 0 0 1 2 3 4 5 6, and the rows likewise, so the last
    // pixel shows sprite pixel (6, 6) and the sprite's own last row and column never appear.
    EXPECT_EQ(t.Get16(big, 7, 7), 0x707);
    EXPECT_TRUE(t.GuardsIntact());
}

TEST_F(ZoomIn, ClipsAtEveryEdgeAndStepsHiddenRowsAndColumns) {
    const int sprite = AddNumbered(5, 4);
    // The enlarged sprite is 10 x 8 and the destination 6 x 5. The placements cut it at the top
    // left, cut it at the bottom right, leave only its last column (-9), leave only its last row
    // (-7), and put it exactly at the far corner, where nothing shows but the draw still succeeds.
    for (const POINT at : {POINT{-3, -2}, POINT{4, 3}, POINT{-9, 0}, POINT{0, -7}, POINT{6, 5}}) {
        TestSurfaces& t = surfaces;
        const int reference = t.Add(30, 30);
        const int dest = t.Add(6, 5);
        // The reference is large enough to hold the whole enlargement, at 10..19 by 10..17, so no
        // clipping takes part in it.
        ASSERT_TRUE(Draw(10, 10, nullptr, sprite, reference, 2.0f));
        ASSERT_TRUE(Draw(at.x, at.y, nullptr, sprite, dest, 2.0f));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // Moves a destination pixel to the place of the same enlarged pixel in the
                // reference. With the sprite at (-3, -2), destination pixel (0, 0) is enlarged
                // pixel (3, 2), found at (13, 12).
                const int rx = x - at.x + 10, ry = y - at.y + 10;
                const bool inside = rx >= 10 && rx < 20 && ry >= 10 && ry < 18;
                ASSERT_EQ(t.Get16(dest, x, y), inside ? t.Get16(reference, rx, ry) : 0)
                    << at.x << "," << at.y << " at " << x << "," << y;
            }
        ASSERT_TRUE(t.GuardsIntact());
    }
}

// A position past the right edge is an error, but one exactly on it, or far off to the left, is a
// valid draw with nothing visible. The same split holds for factors: -1 gives an empty picture and
// succeeds, while NaN, infinity and an oversized product fail.
TEST_F(ZoomIn, RefusesMissingPixelsPlacementsBeyondTheRecordAndBadFactors) {
    const int dest = surfaces.Add(4, 4);
    const int sprite = AddNumbered(2, 2);
    EXPECT_FALSE(Draw(5, 0, nullptr, sprite, dest, 2.0f));  // x beyond the width
    EXPECT_TRUE(Draw(4, 0, nullptr, sprite, dest, 2.0f));   // at the width: nothing visible
    EXPECT_TRUE(Draw(-100, 0, nullptr, sprite, dest, 2.0f));
    EXPECT_TRUE(Draw(0, 0, nullptr, sprite, dest, -1.0f));
    for (const float f : {NAN, INFINITY, 1.0e7f})
        EXPECT_FALSE(Draw(0, 0, nullptr, sprite, dest, f));
    SURFACEINFO* const s = surfaces.GetSurfaceRecord(sprite);
    // The pointer is put back after the refused draw, so the record refers to its own pixels again
    // when the fixture is torn down.
    uint8_t* const kept = s->pixels;
    s->pixels = nullptr;
    EXPECT_FALSE(Draw(0, 0, nullptr, sprite, dest, 2.0f));
    s->pixels = kept;
    // Checked once after all the draws above: neither the refused nor the empty ones may leave a
    // pixel behind.
    EXPECT_EQ(surfaces.Row16(dest, 0), std::vector<uint16_t>(4, 0));
    EXPECT_EQ(surfaces.Row16(dest, 3), std::vector<uint16_t>(4, 0));
}

TEST_F(ZoomIn, ASourceRectangleSelectsAPartOfTheSpriteClippedToIt) {
    const int dest = surfaces.Add(6, 2);
    const int sprite = AddNumbered(4, 2);
    const RECT part{2, 1, 100, 50};  // reaches far past the sprite
    ASSERT_TRUE(Draw(0, 0, &part, sprite, dest, 2.0f));
    // The rectangle is cut to columns 2 and 3 of row 1, a 2 x 1 picture with pixels 0x203 and
    // 0x204. Stepping starts anew at the rectangle's left edge, so its first column is the one
    // shown three times.
    const std::vector<uint16_t> row = {0x203, 0x203, 0x203, 0x204, 0, 0};
    EXPECT_EQ(surfaces.Row16(dest, 0), row);
    EXPECT_EQ(surfaces.Row16(dest, 1), row);
    // Starts right of the 4-pixel sprite, so clipping leaves nothing. That is an empty draw, not a
    // refusal.
    const RECT outside{7, 0, 9, 2};
    EXPECT_TRUE(Draw(0, 0, &outside, sprite, dest, 2.0f));
    EXPECT_TRUE(surfaces.GuardsIntact());
}

TEST(ZoomInBytes, ThreeAndOneBytePixelsUseTheirOwnSizeAndKey) {
    // 24 bits: a 2 x 2 sprite by 2 shows source row 0 in three rows and row 1 in the fourth;
    // a pixel is transparent when its first two bytes equal the key.
    TestSurfaces t(24);
    t.rowOrder = kRowsTopDown;  // rows run from the top only at 16 bits per pixel
    // Stored low byte first, the key's bytes are 01 02. Pixel 0x110201 matches it whatever its
    // third byte holds.
    t.engine.colorKey = 0x0201;
    const int dest = t.Add(4, 4);
    const int sprite = t.Add(2, 2);
    t.Set24(sprite, 0, 0, 0x110201);  // transparent
    t.Set24(sprite, 1, 0, 0x220000);
    t.Set24(sprite, 0, 1, 0x330000);
    t.Set24(sprite, 1, 1, 0x440201);  // transparent
    ASSERT_TRUE(
        t.DrawZoomIn(BLITRECT{0, 0, 2, 2}, nullptr, sprite, t.GetSurfaceRecord(dest), 2.0f, 0));
    // Two columns by 2 step as 0 0 0 1, so column 0 shows the transparent sprite pixel and column
    // 3 its right neighbour.
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(t.Get24(dest, 0, y), 0u);
        EXPECT_EQ(t.Get24(dest, 3, y), 0x220000u);
    }
    EXPECT_EQ(t.Get24(dest, 0, 3), 0x330000u);
    EXPECT_EQ(t.Get24(dest, 3, 3), 0u);
    EXPECT_TRUE(t.GuardsIntact());

    TestSurfaces b(8);
    b.engine.colorKey = 7;
    const int dest8 = b.Add(5, 3);
    const int sprite8 = b.Add(2, 1);
    *b.At(sprite8, 0, 0) = 9;
    *b.At(sprite8, 1, 0) = 7;
    ASSERT_TRUE(
        b.DrawZoomIn(BLITRECT{1, 1, 2, 1}, nullptr, sprite8, b.GetSurfaceRecord(dest8), 2.0f, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)  // columns s0 s0 s0 s1, s1 transparent, in rows 1 and 2
            EXPECT_EQ(*b.At(dest8, x, y), y > 0 && x >= 1 && x <= 3 ? 9 : 0) << x << y;
    EXPECT_TRUE(b.GuardsIntact());
}

class ZoomOut : public ZoomIn {
  protected:
    // Unlike the enlarging factor, this one is a whole number that divides: factor 2 keeps every
    // second pixel.
    bool Shrink(int x, int y, int sprite, int dest, uint8_t factor) {
        const SURFACEINFO* s = surfaces.GetSurfaceRecord(sprite);
        return surfaces.DrawZoomOut(BLITRECT{x, y, s->width, s->height}, sprite,
                                    surfaces.GetSurfaceRecord(dest), factor, 0);
    }
};

TEST_F(ZoomOut, TakesEveryNthPixelOfEveryNthRow) {
    const int dest = surfaces.Add(6, 6);
    const int sprite = AddNumbered(5, 5);
    ASSERT_TRUE(Shrink(0, 0, sprite, dest, 2));
    // 5 / 2 is cut to 2, so only source columns and rows 0 and 2 are drawn. Column 4 would also be
    // a multiple of 2 but falls outside the 2 x 2 result.
    EXPECT_EQ(surfaces.Row16(dest, 0), (std::vector<uint16_t>{0x101, 0x103, 0, 0, 0, 0}));
    EXPECT_EQ(surfaces.Row16(dest, 1), (std::vector<uint16_t>{0x301, 0x303, 0, 0, 0, 0}));
    EXPECT_EQ(surfaces.Row16(dest, 2), std::vector<uint16_t>(6, 0));
    EXPECT_TRUE(Shrink(0, 0, sprite, dest, 10));  // nothing left, still true
    surfaces.engine.colorKey = 0x202;
    ASSERT_TRUE(Shrink(1, 1, sprite, dest, 0));  // 0 is taken as 1, with the key
    EXPECT_EQ(surfaces.Get16(dest, 1, 1), 0x101);
    // Sprite pixel (1, 1) is 0x202, the key, and lands on (2, 2). The first draw covered only (0,
    // 0) to (1, 1), so a 0 is still there.
    EXPECT_EQ(surfaces.Get16(dest, 2, 2), 0);  // the keyed pixel leaves what was there
    EXPECT_EQ(surfaces.Get16(dest, 5, 5), 0x505);
    EXPECT_FALSE(Shrink(7, 0, sprite, dest, 2));
    EXPECT_TRUE(surfaces.GuardsIntact());
}

TEST_F(ZoomOut, HiddenRowsStartTheDrawFurtherDown) {
    const int dest = surfaces.Add(4, 4);
    const int sprite = AddNumbered(12, 12);
    // Hidden destination pixels count by the factor in the source: 4 hidden rows skip 8 source
    // rows and 2 hidden columns skip 4. Of the 6 shrunken rows two remain visible, so row 2 stays
    // empty.
    ASSERT_TRUE(Shrink(-2, -4, sprite, dest, 2));  // starts with source row 8, column 4
    EXPECT_EQ(surfaces.Get16(dest, 0, 0), 0x905);
    EXPECT_EQ(surfaces.Get16(dest, 1, 1), 0xB07);
    EXPECT_EQ(surfaces.Get16(dest, 0, 2), 0);
    EXPECT_TRUE(surfaces.GuardsIntact());
}

TEST(ZoomOutBytes, OneAndThreeBytePixelsStayInsideTheirRecords) {
    for (const uint8_t depth : {8, 24}) {
        TestSurfaces t(depth);
        const int dest = t.Add(3, 3);
        const int sprite = t.Add(6, 6);
        // Only the first byte of each pixel is set. The largest value, 16 * 5 + 5 + 1 = 86, fits
        // in it.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) *t.At(sprite, x, y) = static_cast<uint8_t>(16 * y + x + 1);
        ASSERT_TRUE(t.DrawZoomOut(BLITRECT{1, 1, 6, 6}, sprite, t.GetSurfaceRecord(dest), 2, 0));
        EXPECT_EQ(*t.At(dest, 1, 1), 1) << +depth;
        EXPECT_EQ(*t.At(dest, 2, 1), 3) << +depth;
        // The 3 x 3 result at (1, 1) is cut to 2 x 2. Its last visible pixel is source pixel (2,
        // 2), holding 16 * 2 + 2 + 1.
        EXPECT_EQ(*t.At(dest, 2, 2), 16 * 2 + 3) << +depth;
        EXPECT_EQ(*t.At(dest, 0, 0), 0) << +depth;
        EXPECT_TRUE(t.GuardsIntact()) << +depth;
    }
}

TEST(ShrinkSurface24, ShrinksOnlyTheTopLeftPartOfThreeByteRecords) {
    TestSurfaces t(24);
    const int record = t.Add(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) t.Set24(record, x, y, 0x10000u * (y + 1) + x + 1);
    // The record is both source and destination. Its top-left 2 x 2 takes the pixels (0, 0), (2,
    // 0), (0, 2) and (2, 2), and the record keeps its size, so the other twelve pixels must stay
    // as they were.
    t.ShrinkSurface24(t.GetSurfaceRecord(record), 2);
    const uint32_t expected[4][4] = {{0x10001, 0x10003, 0x10003, 0x10004},
                                     {0x30001, 0x30003, 0x20003, 0x20004},
                                     {0x30001, 0x30002, 0x30003, 0x30004},
                                     {0x40001, 0x40002, 0x40003, 0x40004}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(t.Get24(record, x, y), expected[y][x]) << x << y;

    TestSurfaces wide(16);  // 2-byte records are left alone
    const int other = wide.Add(4, 4);
    wide.Fill16(other, 0x1234);
    // This is the pixel a shrink by 2 would move to (1, 1). With a uniform fill alone, a shrink
    // that wrongly ran would go unnoticed.
    wide.Set16(other, 2, 2, 0x4321);
    wide.ShrinkSurface24(wide.GetSurfaceRecord(other), 2);
    EXPECT_EQ(wide.Get16(other, 1, 1), 0x1234);
    EXPECT_TRUE(t.GuardsIntact() && wide.GuardsIntact());
}

TEST(CopyRect24, CopiesTheTopLeftCornerAtTheRecordsDepthClippedToBoth) {
    for (const uint8_t depth : {16, 24}) {
        TestSurfaces t(depth);
        const int surface = t.Add(3, 3);
        const int sprite = t.Add(2, 2);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) *t.At(surface, x, y) = static_cast<uint8_t>(10 * y + x + 1);
        // The pointer is used again after another surface is added below, so it relies on records
        // staying where they are.
        const SURFACEINFO* s = t.GetSurfaceRecord(surface);
        // Here the sprite is the destination: the pixels passed in, described by a width and a
        // height, are copied into its record.
        ASSERT_TRUE(t.CopyRect24(BLITRECT{0, 0, 2, 2}, s->pixels, 3, 3, sprite));
        EXPECT_EQ(*t.At(sprite, 0, 0), 1) << +depth;
        EXPECT_EQ(*t.At(sprite, 1, 0), 2) << +depth;
        EXPECT_EQ(*t.At(sprite, 0, 1), 11) << +depth;
        EXPECT_EQ(*t.At(sprite, 1, 1), 12) << +depth;
        // A sprite larger than the surface gets the surface's part only.
        const int large = t.Add(5, 4);
        ASSERT_TRUE(t.CopyRect24(BLITRECT{0, 0, 5, 4}, s->pixels, 3, 3, large));
        EXPECT_EQ(*t.At(large, 2, 2), 23) << +depth;
        EXPECT_EQ(*t.At(large, 3, 2), 0) << +depth;
        EXPECT_EQ(*t.At(large, 0, 3), 0) << +depth;
        // A position equal to the width is already refused here, whereas the zoom draws accept it
        // as an empty draw.
        EXPECT_FALSE(t.CopyRect24(BLITRECT{3, 0, 2, 2}, s->pixels, 3, 3, sprite));
        EXPECT_TRUE(t.GuardsIntact()) << +depth;
    }
}

TEST(BltStub, DrawsNothingAndReturnsTrue) {
    TestSurfaces t;
    const int dest = t.Add(2, 2);
    const int sprite = t.Add(2, 2);
    // The fill differs from the empty destination, so a pixel that was drawn after all would show.
    t.Fill16(sprite, 0x7FFF);
    EXPECT_TRUE(t.BltStub(BLITRECT{0, 0, 2, 2}, sprite, t.GetSurfaceRecord(dest), 9));
    EXPECT_EQ(t.Row16(dest, 0), std::vector<uint16_t>(2, 0));
}

}  // namespace

namespace {

// Records whose rows run from the top: source rows are the sprite's width apart from the first
// stored row and destination rows a pitch apart.
TEST(ZoomTopDown, RowsRunFromTheTopWithThePitch) {
    TestSurfaces t;
    t.rowOrder = kRowsTopDown;
    const int dest = t.Add(6, 3);  // drawn as 3 rows of pitch 6, 4 pixels wide
    const int sprite = t.Add(2, 2);
    SURFACEINFO* const d = t.GetSurfaceRecord(dest);
    // The narrower width leaves two pixels at the end of each row that belong to the pitch but not
    // to the picture. The zeros at those places in the expected rows show that no draw writes
    // there.
    d->width = 4;
    d->byteSize = 6 * 3 * 2;
    const uint16_t pixels[4] = {1, 2, 3, 4};  // rows 0 and 1, top first
    // Written in storage order, so the stored bytes themselves fix the top row as the first one.
    std::memcpy(t.GetSurfaceRecord(sprite)->pixels, pixels, sizeof pixels);
    ASSERT_TRUE(t.DrawZoomIn(BLITRECT{1, 0, 2, 2}, nullptr, sprite, d, 1.5f, 6));
    const auto* out = reinterpret_cast<const uint16_t*>(d->pixels);
    // 1.5 x 2 = 3 enlarged columns and rows: s0 s0 s1, clipped to the 4-pixel width.
    EXPECT_EQ(std::vector<uint16_t>(out, out + 18),
              (std::vector<uint16_t>{0, 1, 1, 2, 0, 0, 0, 1, 1, 2, 0, 0, 0, 3, 3, 4, 0, 0}));
    // Clears all 18 pixels, padding included, so the second expectation shows the shrinking draw
    // alone.
    std::memset(d->pixels, 0, 36);
    ASSERT_TRUE(t.DrawZoomOut(BLITRECT{2, 1, 2, 2}, sprite, d, 1, 6));
    EXPECT_EQ(std::vector<uint16_t>(out, out + 18),
              (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 3, 4, 0, 0}));
    EXPECT_FALSE(t.DrawZoomOut(BLITRECT{0, 0, 2, 2}, sprite, d, 1, 3));  // pitch below width
    EXPECT_TRUE(t.GuardsIntact());
}

}  // namespace

namespace {

// Source positions 0 .. count - 1 of an enlargement by `factor`, stepped one at a time.
std::vector<int64_t> Steps(int64_t count, float factor) {
    // The same float additions, comparison and subtraction as the rule, in the same order. A
    // division or a double would round differently for factors such as 3.3f and could move a step.
    // The index is not limited to the picture here; Expected does that.
    std::vector<int64_t> steps;
    float accumulator = 0.0f;
    int64_t index = 0;
    for (int64_t k = 0; k < count; ++k) {
        steps.push_back(index);
        accumulator = accumulator + 1.0f;
        if (accumulator > factor) {
            ++index;
            accumulator = accumulator - factor;
        }
    }
    return steps;
}

// One random enlargement: a sprite (its pixels in a block of their own, so that a read past
// them is an address error), a destination of random pixels, bottom-up or top-down with a pitch.
struct Enlargement {
    Enlargement(std::mt19937& random, bool rgb565) : random(random) {
        t.rgb565 = rgb565;
        width = Uniform(1, 80);
        height = Uniform(1, 12);
        destWidth = Uniform(1, 120);
        destHeight = Uniform(1, 24);
        static constexpr float kFactors[] = {0.6f, 1.0f, 1.25f, 1.5f, 2.0f,
                                             2.5f, 3.3f, 4.0f,  7.75f};
        factor = kFactors[Uniform(0, 8)];
        topDown = Uniform(0, 3) == 0;
        stride = topDown ? destWidth + Uniform(0, 9) : destWidth;
        // In about one round in five the key is -1. Compared as a 32-bit value it equals no 16-bit
        // pixel, so every pixel is drawn.
        t.engine.colorKey = Uniform(0, 4) == 0 ? -1 : Uniform(0, 0xFFFF);
        t.rowOrder = topDown ? kRowsTopDown : kRowsBottomUp;
        // A 1-pixel side at factor 0.6 enlarges to 0; taking at least 1 keeps a usable size for
        // choosing the placement.
        const int64_t zoomedWidth = std::max<int64_t>(dvzoom::ZoomedSize(width, factor), 1);
        const int64_t zoomedHeight = std::max<int64_t>(dvzoom::ZoomedSize(height, factor), 1);
        // The range runs from wholly hidden on the left to destWidth + 1, the first refused
        // position. It includes destWidth itself, which is accepted with nothing visible.
        x = Uniform(static_cast<int>(-zoomedWidth) - 3, destWidth + 1);
        y = Uniform(static_cast<int>(-zoomedHeight) - 3, destHeight + 1);

        sprite = t.Add(width, height);
        pixels.resize(static_cast<size_t>(width) * height);
        // About a quarter of the pixels get the key, so runs mix drawn and skipped pixels. When
        // the key is -1 these become 0xFFFF and are drawn like any other.
        for (uint16_t& p : pixels)
            p = Uniform(0, 3) == 0 ? static_cast<uint16_t>(t.engine.colorKey)
                                   : static_cast<uint16_t>(random());
        // The record now points into the vector, which must not be resized from here on.
        t.GetSurfaceRecord(sprite)->pixels = reinterpret_cast<uint8_t*>(pixels.data());
        // The surface is made as wide as the pitch and then narrowed, which leaves up to 9 padding
        // pixels a row in the top-down case. Random contents show any stray write, and also a
        // keyed pixel that failed to keep what was below it.
        dest = t.Add(stride, destHeight);
        d = t.GetSurfaceRecord(dest);
        d->width = destWidth;
        for (int64_t i = 0; i < int64_t{stride} * destHeight; ++i)
            Stored(i) = static_cast<uint16_t>(random());
    }
    // Both ends are included, and low must not exceed high.
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    uint16_t& Stored(int64_t i) { return reinterpret_cast<uint16_t*>(d->pixels)[i]; }
    // Takes the padding along with the picture, so a write between the rows also breaks the
    // comparison.
    std::vector<uint16_t> Snapshot() {
        std::vector<uint16_t> all;
        for (int64_t i = 0; i < int64_t{stride} * destHeight; ++i) all.push_back(Stored(i));
        return all;
    }
    // Index in its block of picture row `row`, column `column` of the sprite or the destination.
    int64_t SpriteAt(int64_t column, int64_t row) const {
        return (topDown ? row : height - 1 - row) * width + column;
    }
    int64_t DestAt(int64_t column, int64_t row) const {
        return (topDown ? row : destHeight - 1 - row) * stride + column;
    }
    // The destination after enlarging the window {wx, wy, ww, wh} of the sprite, each visible
    // pixel's source s changing the destination pixel d to change(d, s) unless s is the key.
    template <typename Change>
    std::vector<uint16_t> Expected(std::vector<uint16_t> before, int wx, int wy, int ww, int wh,
                                   Change change) const {
        // An empty window gives sizes of 0, so each pixel is skipped below before ww - 1 or wh - 1
        // is used.
        const int64_t zoomedWidth = dvzoom::ZoomedSize(ww, factor);
        const int64_t zoomedHeight = dvzoom::ZoomedSize(wh, factor);
        const std::vector<int64_t> columns = Steps(zoomedWidth, factor);
        const std::vector<int64_t> rows = Steps(zoomedHeight, factor);
        for (int64_t r = 0; r < destHeight; ++r)
            for (int64_t c = 0; c < destWidth; ++c) {
                const int64_t zr = r - y, zc = c - x;
                // Steps are computed for the whole enlargement and hidden ones merely skipped
                // here, so clipping cannot shift the model's source positions.
                if (zr < 0 || zr >= zoomedHeight || zc < 0 || zc >= zoomedWidth) continue;
                const uint16_t s = pixels[SpriteAt(wx + std::min<int64_t>(columns[zc], ww - 1),
                                                   wy + std::min<int64_t>(rows[zr], wh - 1))];
                uint16_t& out = before[DestAt(c, r)];
                // The key is widened to 32 bits, not cut to 16. Otherwise -1 would match the pixel
                // 0xFFFF.
                if (s != static_cast<uint32_t>(t.engine.colorKey)) out = change(out, s);
            }
        return before;
    }

    std::mt19937& random;
    TestSurfaces t;
    int width, height, destWidth, destHeight, stride, x, y, sprite, dest;
    float factor;
    bool topDown;
    std::vector<uint16_t> pixels;
    SURFACEINFO* d;
};

// The enlarged draws' fast paths (8- and 16-column gathers, keyed copies, formula blends)
// against the stepping rule applied pixel by pixel, over random pictures, keys, factors,
// placements, source rectangles and row orders.
TEST(EnlargedFastPaths, EqualTheSteppingRulePixelByPixel) {
    std::unique_ptr<EFFECTTABLES> built[2];  // 5-5-5, 5-6-5
    for (const uint8_t rgb565 : {0, 1}) {
        built[rgb565] = std::make_unique<EFFECTTABLES>();
        CSurfaceBase::BuildEffectTables(built[rgb565].get(), rgb565);
    }
    std::mt19937 random(2718);
    for (int round = 0; round < 600; ++round) {
        const bool rgb565 = round % 2 == 1;
        Enlargement e(random, rgb565);
        const std::vector<uint16_t> before = e.Snapshot();
        const auto copy = [](uint16_t, uint16_t s) { return s; };

        // DrawZoomIn, with a source rectangle every third round (clipped to the sprite).
        RECT part{e.Uniform(-3, e.width + 2), e.Uniform(-3, e.height + 2), 0, 0};
        // May give an empty or inverted rectangle. With left at its highest, width + 2, the range
        // is width + 1 to width + 4, so it is never reversed.
        part.right = e.Uniform(part.left - 1, e.width + 4);
        part.bottom = e.Uniform(part.top - 1, e.height + 4);
        const RECT* source = round % 3 == 0 ? &part : nullptr;
        int wx = 0, wy = 0, ww = e.width, wh = e.height;
        if (source) {
            wx = std::max<int>(part.left, 0);
            wy = std::max<int>(part.top, 0);
            // The right and bottom edges are exclusive here, so a rectangle from 2 to 5 covers
            // three columns.
            ww = std::min<int>(part.right, e.width) - wx;
            wh = std::min<int>(part.bottom, e.height) - wy;
            // A rectangle with nothing left inside the sprite changes no pixel, yet the draw must
            // still report success if its placement is valid.
            if (ww <= 0 || wh <= 0) wx = wy = ww = wh = 0;
        }
        // Only the far edges decide; a negative position of any size is accepted.
        const bool placed = e.x <= e.destWidth && e.y <= e.destHeight;
        ASSERT_EQ(e.t.DrawZoomIn(BLITRECT{e.x, e.y, e.width, e.height}, source, e.sprite, e.d,
                                 e.factor, e.stride),
                  placed);
        const std::vector<uint16_t> zoomed =
            placed ? e.Expected(before, wx, wy, ww, wh, copy) : before;
        ASSERT_EQ(e.Snapshot(), zoomed) << "round " << round;

        // DrawEffectZoomIn of a blend kind or the grey, over what the zoom left.
        const EFFECTTABLES& tables = *built[rgb565 ? 1 : 0];
        static constexpr uint8_t kKinds[] = {0, 1, 7};
        const uint8_t kind = kKinds[e.Uniform(0, 2)];
        const uint8_t level = static_cast<uint8_t>(e.Uniform(0, 31));
        // The expected blend comes straight from the tables, which the draw must match bit for
        // bit. The index drops the two lowest bits, so pixels 0x1234 and 0x1237 share entry 0x48D.
        // Kind 0 adds the scaled destination and source, kind 1 replaces the destination with the
        // scaled source, and kind 7 uses the grey table and ignores the level.
        const auto effect = [&](uint16_t d, uint16_t s) {
            const uint16_t b = tables.B[level][s >> 2];
            return kind == 0   ? static_cast<uint16_t>(tables.A[level][d >> 2] + b)
                   : kind == 1 ? b
                               : tables.D[s >> 2];
        };
        e.t.DrawEffectZoomIn(e.x, e.y, &tables, e.d, e.sprite, level, e.factor, e.stride, kind);
        // This draw takes no source rectangle, so the window is the whole sprite. It starts from
        // the zoomed picture, which the earlier assertion has already confirmed.
        ASSERT_EQ(e.Snapshot(),
                  placed ? e.Expected(zoomed, 0, 0, e.width, e.height, effect) : zoomed)
            << "round " << round << " kind " << +kind;
        ASSERT_TRUE(e.t.GuardsIntact());
    }
}

}  // namespace
