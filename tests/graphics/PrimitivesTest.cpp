#include <climits>
#include <functional>
#include <set>
#include <utility>

#include "SurfaceFixture.h"

namespace {

const uint8_t kWhite[3] = {255, 255, 255};
using Pixels = std::set<std::pair<int, int>>;

// The pixels of a 16-bit record that differ from 0.
Pixels Coloured16(TestSurfaces& t, int index) {
    Pixels set;
    const SURFACEINFO* r = t.GetSurfaceRecord(index);
    for (int y = 0; y < r->height; ++y)
        for (int x = 0; x < r->width; ++x)
            if (t.Get16(index, x, y)) set.insert({x, y});
    return set;
}

Pixels Coloured24(TestSurfaces& t, int index) {
    Pixels set;
    const SURFACEINFO* r = t.GetSurfaceRecord(index);
    for (int y = 0; y < r->height; ++y)
        for (int x = 0; x < r->width; ++x)
            if (t.Get24(index, x, y)) set.insert({x, y});
    return set;
}

Pixels Where(int width, int height, const std::function<bool(int, int)>& inside) {
    Pixels set;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inside(x, y)) set.insert({x, y});
    return set;
}

TEST(DrawLine, ColoursAHorizontalThenAVerticalRunWithoutTheEndPoint) {
    struct Case {
        RECT ends;
        std::function<bool(int, int)> expected;
    };
    const Case cases[] = {
        {{10, 5, 20, 5}, [](int x, int y) { return y == 5 && x >= 10 && x < 20; }},
        {{20, 5, 10, 5}, [](int x, int y) { return y == 5 && x >= 10 && x < 20; }},
        {{5, 10, 5, 20}, [](int x, int y) { return x == 5 && y >= 10 && y < 20; }},
        {{0, 0, 10, 10}, [](int x, int y) { return (y == 0 && x < 10) || (x == 10 && y < 10); }},
        {{-5, 3, 40, 3}, [](int, int y) { return y == 3; }},    // right clipped: no vertical run
        {{32, 0, 40, 9}, [](int, int) { return false; }},       // left at the width
        {{0, 31, 32, 31}, [](int, int y) { return y == 31; }},  // right equal to the width
    };
    for (const Case& c : cases) {
        TestSurfaces t;
        const int record = t.Add(32, 32);
        t.DrawLine(c.ends, kWhite, record);
        EXPECT_EQ(Coloured16(t, record), Where(32, 32, c.expected))
            << c.ends.left << "," << c.ends.top << " " << c.ends.right << "," << c.ends.bottom;
        EXPECT_TRUE(t.GuardsIntact());
    }
}

// Vertical runs in both row orders and at three bytes per pixel, clipped at the top and bottom.
TEST(DrawLine, VerticalRunsFollowTheRowOrderAndStayInsideTheRecord) {
    const RECT ends{3, -4, 3, 40};
    TestSurfaces bottomUp;
    const int a = bottomUp.Add(8, 8);
    bottomUp.DrawLine(ends, kWhite, a);
    EXPECT_EQ(Coloured16(bottomUp, a), Where(8, 8, [](int x, int) { return x == 3; }));
    EXPECT_TRUE(bottomUp.GuardsIntact());

    TestSurfaces deep(24);
    const int b = deep.Add(8, 8);
    deep.DrawLine(RECT{3, 2, 3, 5}, kWhite, b);
    EXPECT_EQ(Coloured24(deep, b),
              Where(8, 8, [](int x, int y) { return x == 3 && y >= 2 && y < 5; }));
    EXPECT_TRUE(deep.GuardsIntact());

    // Top-down: picture row y is stored row y, so the run lands mirrored in the bottom-up view.
    TestSurfaces topDown;
    topDown.rowOrder = kRowsTopDown;
    const int c = topDown.Add(8, 8);
    topDown.DrawLine(RECT{3, 1, 3, 4}, kWhite, c);
    EXPECT_EQ(Coloured16(topDown, c),
              Where(8, 8, [](int x, int y) { return x == 3 && y >= 4 && y < 7; }));
    EXPECT_TRUE(topDown.GuardsIntact());
}

// A top-down record whose rows lie a device pitch apart (the pitch flag clear): every
// primitive at 16 bits finds picture row y at y pitches from the start and leaves the pixels
// between the end of a row and the next row alone.
TEST(Primitives, TopDownRowsLieAPitchApart) {
    constexpr int kPitch = 6, kWidth = 4, kHeight = 4;
    struct Case {
        const char* name;
        std::function<void(TestSurfaces&, int)> draw;
        std::function<bool(int, int)> expected;
    };
    const Case cases[] = {
        {"line",
         [](TestSurfaces& t, int r) {
             t.DrawLine(RECT{1, 0, 1, 9}, kWhite, r);
         },
         [](int x, int) { return x == 1; }},
        {"box",
         [](TestSurfaces& t, int r) {
             t.DrawBox(r, RECT{0, 0, 3, 2}, 255, 255, 255, 1, 0);
         },
         [](int x, int y) {
             return y <= 2 && (y == 0 || y == 2 || x == 0 || x == 3) && !(x == 3 && y == 2);
         }},
        {"fill",
         [](TestSurfaces& t, int r) {
             t.FillBox(r, RECT{2, 1, 9, 3}, 255, 255, 255, 0);
         },
         [](int x, int y) { return x >= 2 && y >= 1 && y < 3; }},
        {"thick line",
         [](TestSurfaces& t, int r) {
             t.DrawThickLine(RECT{0, 0, 0, 2}, kWhite, 1, r, nullptr, 0, 0, 0);
         },
         [](int x, int y) { return x == 1 && y >= 1 && y <= 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSurfaces t;
        t.engine.surfaceMemory = 0;
        t.pitchPixels = kPitch;
        t.rowOrder = kRowsTopDown;
        const int record = t.Add(kPitch, kHeight);
        t.GetSurfaceRecord(record)->width = kWidth;  // the rest of each row is past the picture
        c.draw(t, record);
        const auto* pixels = reinterpret_cast<const uint16_t*>(t.GetPixels(record));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kPitch; ++x)
                EXPECT_EQ(pixels[y * kPitch + x] != 0, x < kWidth && c.expected(x, y))
                    << x << ", " << y;
        EXPECT_TRUE(t.GuardsIntact());
    }
}

TEST(DrawLine, UsesTheFormatAndTheDepth) {
    TestSurfaces t;
    const int record = t.Add(4, 4);
    const uint8_t colour[3] = {0x10, 0x20, 0x30};
    t.DrawLine(RECT{0, 0, 1, 0}, colour, record);
    EXPECT_EQ(t.Get16(record, 0, 0), (2 << 10) | (4 << 5) | 6);  // 5-5-5 in software mode
    TestSurfaces deep(24);
    const int deepRecord = deep.Add(4, 4);
    deep.DrawLine(RECT{0, 0, 1, 0}, colour, deepRecord);
    EXPECT_EQ(deep.Get24(deepRecord, 0, 0), 0x102030u);  // red is the third byte
    TestSurfaces flat(8);
    const int flatRecord = flat.Add(4, 4);
    flat.DrawLine(RECT{0, 0, 4, 0}, colour, flatRecord);
    EXPECT_EQ(*flat.At(flatRecord, 0, 0), 0);
}

TEST(DrawBox, DrawsRingsInwardsAndLeavesTheCornerPixel) {
    TestSurfaces t;
    const int record = t.Add(16, 16);
    t.DrawBox(record, RECT{0, 0, 10, 10}, 255, 255, 255, 1, 0);
    EXPECT_EQ(Coloured16(t, record), Where(16, 16, [](int x, int y) {
                  return (x <= 10 && y <= 10 && (x == 0 || y == 0 || x == 10 || y == 10)) &&
                         !(x == 10 && y == 10);
              }));
    const int empty = t.Add(16, 16);
    t.DrawBox(empty, RECT{0, 0, 10, 10}, 255, 255, 255, 0, 0);
    EXPECT_TRUE(Coloured16(t, empty).empty());
}

// Any thickness, however large, gives what drawing every ring would give.
TEST(DrawBox, LargeThicknessesDrawWhatEveryRingWouldDraw) {
    struct Case {
        RECT rect;
        int thickness;
    };
    // clang-format off
    const Case cases[] = {
        {{2, 3, 9, 8}, 3},
        {{2, 3, 9, 8}, 40},
        {{-50, -40, 60, 45}, 200},
        {{9, 8, 2, 3}, 6},
        {{-30, 5, -20, 9}, 60},
        {{14, -3, 25, 4}, 35},
    };
    // clang-format on
    for (const Case& c : cases) {
        TestSurfaces t;
        const int fast = t.Add(12, 10);
        const int slow = t.Add(12, 10);
        t.GetSurfaceRecord(fast)->x = t.GetSurfaceRecord(slow)->x = 1;
        t.DrawBox(fast, c.rect, 255, 255, 255, c.thickness, 0);
        SURFACEINFO* const s = t.GetSurfaceRecord(slow);
        const RECT& r = c.rect;
        for (int i = 0; i < c.thickness; ++i) {
            t.DrawSegment(s, RECT{r.left + i, r.top + i, r.right - i, r.top + i}, 0x7FFF, 0);
            t.DrawSegment(s, RECT{r.left + i, r.bottom - i, r.right - i, r.bottom - i}, 0x7FFF, 0);
            t.DrawSegment(s, RECT{r.left + i, r.top + i, r.left + i, r.bottom - i}, 0x7FFF, 0);
            t.DrawSegment(s, RECT{r.right - i, r.top + i, r.right - i, r.bottom - i}, 0x7FFF, 0);
        }
        EXPECT_EQ(Coloured16(t, fast), Coloured16(t, slow)) << c.rect.left << " " << c.thickness;
    }
    TestSurfaces t;  // ends, whatever the size
    const int record = t.Add(8, 8);
    t.DrawBox(record, RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 255, 255, 255, INT_MAX, 0);
    t.DrawBox(record, RECT{0, 0, 4, 4}, 255, 255, 255, INT_MAX, 0);
    EXPECT_TRUE(t.GuardsIntact());
}

TEST(FillBox, FillsTheClippedRectangleWithExclusiveEdges) {
    struct Case {
        RECT rect;
        std::function<bool(int, int)> expected;
    };
    const Case cases[] = {
        {{-5, -5, 10, 10}, [](int x, int y) { return x < 10 && y < 10; }},
        {{10, 10, -5, -5}, [](int x, int y) { return x < 10 && y < 10; }},
        {{5, 5, 5, 20}, [](int, int) { return false; }},
        {{16, 0, 30, 4}, [](int, int) { return false; }},
        {{12, 14, 16, 99}, [](int x, int y) { return x >= 12 && y >= 14; }},
    };
    for (const Case& c : cases) {
        TestSurfaces t;
        const int record = t.Add(16, 16);
        t.FillBox(record, c.rect, 255, 0, 0, 0);
        EXPECT_EQ(Coloured16(t, record), Where(16, 16, c.expected)) << c.rect.left;
        EXPECT_TRUE(t.GuardsIntact());
    }
    TestSurfaces t;
    const int moved = t.Add(8, 8);
    t.GetSurfaceRecord(moved)->x = 4;  // the origin is subtracted
    t.FillBox(moved, RECT{4, 0, 6, 1}, 255, 0, 0, 0);
    EXPECT_EQ(Coloured16(t, moved), (Pixels{{0, 0}, {1, 0}}));
    EXPECT_EQ(t.Get16(moved, 0, 0), 0x7C00);
    TestSurfaces deep(24);
    const int deepRecord = deep.Add(4, 4);
    deep.FillBox(deepRecord, RECT{0, 0, 4, 4}, 255, 0, 0, 0);
    EXPECT_TRUE(Coloured24(deep, deepRecord).empty());
}

TEST(DrawThickLine, StepsStampsOfThePenSize) {
    TestSurfaces t;
    const int record = t.Add(16, 8);
    t.DrawThickLine(RECT{0, 0, 10, 0}, kWhite, 2, record, nullptr, 0, 0, 0);
    EXPECT_EQ(Coloured16(t, record),
              Where(16, 8, [](int x, int y) { return y == 1 && x >= 1 && x <= 12; }));
    const int none = t.Add(16, 8);
    t.DrawThickLine(RECT{0, 0, 10, 0}, kWhite, 0, none, nullptr, 0, 0, 0);
    EXPECT_TRUE(Coloured16(t, none).empty());
    // Far end points: the stamps before the record are skipped and the draw ends.
    const int far = t.Add(16, 8);
    t.DrawThickLine(RECT{INT_MAX, 0, 0, 0}, kWhite, 1, far, nullptr, 0, 0, 0);
    EXPECT_EQ(Coloured16(t, far), Where(16, 8, [](int x, int y) { return y == 1 && x >= 1; }));
    t.DrawThickLine(RECT{0, 0, INT_MAX, INT_MAX / 2}, kWhite, 1, far, nullptr, 0, 0, 0);
    t.DrawThickLine(RECT{3, INT_MAX, 0, 0}, kWhite, 1, far, nullptr, 0, 0, 0);
    EXPECT_TRUE(t.GuardsIntact());
}

// A rising line starts g x n rows below its first point also without a pattern (the pattern
// size still counts), at 16 bits as at 24.
TEST(DrawThickLine, ARisingLineStartsAPatternHeightLower) {
    struct Case {
        uint8_t bits;
        int patternSize;
        int firstRow;  // of the first stamp, from (x1 + 1, y1 + 1)
    };
    for (const Case c : {Case{16, 3, 17}, Case{24, 3, 17}, Case{16, 0, 11}}) {
        TestSurfaces t(c.bits);
        const int record = t.Add(8, 20);
        // From (0, 10) up to (0, 4) with n = 2: dy = -3, four stamps two rows apart upwards.
        t.DrawThickLine(RECT{0, 10, 0, 4}, kWhite, 2, record, nullptr, c.patternSize, 0, 0);
        const Pixels expected = Where(8, 20, [&](int x, int y) {
            return (x == 1 || x == 2) && y <= c.firstRow && y >= c.firstRow - 6 &&
                   (c.firstRow - y) % 2 == 0;
        });
        EXPECT_EQ(c.bits == 16 ? Coloured16(t, record) : Coloured24(t, record), expected)
            << int{c.bits} << " bits, pattern size " << c.patternSize;
        EXPECT_TRUE(t.GuardsIntact());
    }
}

TEST(DrawThickLine, PatternStampsAreDrawnDownwardsOrUpwardsFromTheirPoint) {
    const uint8_t pattern[4] = {1, 0, 0, 1};
    TestSurfaces t(24);
    const int flat = t.Add(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) t.Set24(flat, x, y, 0x010101);  // kept where uncoloured
    t.DrawThickLine(RECT{0, 0, 0, 0}, kWhite, 3, flat, pattern, 2, 0, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool coloured =
                (x >= 1 && x <= 3 && y >= 1 && y <= 3) || (x >= 4 && x <= 6 && y >= 4 && y <= 6);
            ASSERT_EQ(t.Get24(flat, x, y), coloured ? 0xFFFFFFu : 0x010101u) << x << "," << y;
        }
    // Rising: two stamps from (1, 10) and (1, 7), each drawn upwards.
    const int rising = t.Add(12, 12);
    t.DrawThickLine(RECT{0, 3, 0, 0}, kWhite, 3, rising, pattern, 2, 0, 0);
    EXPECT_EQ(Coloured24(t, rising), Where(12, 12, [](int x, int y) {
                  const bool left = x >= 1 && x <= 3, right = x >= 4 && x <= 6;
                  return (left && y >= 5 && y <= 10) || (right && y >= 2 && y <= 7);
              }));
    EXPECT_TRUE(t.GuardsIntact());
}

TEST(DrawThickLine, ShadedStampsRaisePixelsByTheLevelStep) {
    const uint8_t pattern[4] = {1, 2, 0, 3};
    const uint8_t grey[3] = {0x40, 0x40, 0x40};
    TestSurfaces t(24);
    const int record = t.Add(4, 4);
    t.DrawThickLine(RECT{0, 0, 0, 0}, grey, 1, record, pattern, 2, 1, 2);
    EXPECT_EQ(t.Get24(record, 1, 1), 0x202020u);  // 0 becomes inc x v
    EXPECT_EQ(t.Get24(record, 2, 1), 0x404040u);
    EXPECT_EQ(t.Get24(record, 1, 2), 0u);
    EXPECT_EQ(t.Get24(record, 2, 2), 0x606060u);
    t.DrawThickLine(RECT{0, 0, 0, 0}, grey, 1, record, pattern, 2, 1, 2);
    EXPECT_EQ(t.Get24(record, 1, 1), 0x404040u);  // raised by inc
    EXPECT_EQ(t.Get24(record, 2, 2), 0x404040u);  // held at inc x l
    const int unchanged = t.Add(4, 4);
    t.DrawThickLine(RECT{0, 0, 0, 0}, grey, 1, unchanged, pattern, 2, 1, 0);  // no levels
    EXPECT_TRUE(Coloured24(t, unchanged).empty());
    // A byte that reaches its maximum exactly keeps it: green 1 with a step of 0 stays 1 (only
    // a byte above the maximum becomes step x levels, here 0).
    const uint8_t blueish[3] = {0x00, 0x01, 0x40};
    const int full = t.Add(4, 4);
    t.Set24(full, 1, 1, 0x000120);  // green 1, blue 0x20: a multiple of the step 0x000020
    t.DrawThickLine(RECT{0, 0, 0, 0}, blueish, 1, full, pattern, 2, 1, 2);
    EXPECT_EQ(t.Get24(full, 1, 1), 0x000140u);
    EXPECT_TRUE(t.GuardsIntact());
}

TEST(DrawCircle, Samples4096PointsAtThreeBytesPerPixel) {
    TestSurfaces t(24);
    const int record = t.Add(16, 16);
    t.DrawCircle(10, 10, 5, 0x00FF00, record);
    EXPECT_EQ(t.Get24(record, 10, 15), 0x00FF00u);  // angle 0
    EXPECT_EQ(t.Get24(record, 10, 10), 0u);
    t.DrawCircle(0, 0, 40, 0x00FF00, record);  // mostly outside
    EXPECT_TRUE(t.GuardsIntact());
    TestSurfaces wide;
    const int wideRecord = wide.Add(16, 16);
    wide.DrawCircle(8, 8, 5, 0x7FFF, wideRecord);
    EXPECT_TRUE(Coloured16(wide, wideRecord).empty());
}

}  // namespace
