// A whole engine: creation with back surface 0, its failure at the surface limit, and a frame
// (clear, keyed and opaque blits, present) read back from the window's client pixels.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include <Dravik.h>

#include "HostRecord.h"
#include "PlatformTesting.h"

namespace {

class EngineCreation : public ::testing::Test {
  protected:
    void SetUp() override {
        dvtest::ResetPlatform();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "EngineCreation";
        ASSERT_NE(RegisterClassExA(&wc), 0);
        window = CreateWindowExA(0, "EngineCreation", "engine", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { dvtest::ResetPlatform(); }

    HWND window = nullptr;
};

uint32_t Xrgb(uint16_t p) {
    const auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
    return (widen((p >> 10) & 31) << 16) | (widen((p >> 5) & 31) << 8) | widen(p & 31);
}

TEST_F(EngineCreation, DefaultEngineHasBackSurfaceZeroAtTheScreenSize) {
    CDravik engine;
    ASSERT_TRUE(engine.DV_CreateEngine(nullptr, window));
    EXPECT_TRUE(engine.DV_IsCreateEngine());
    EXPECT_TRUE(engine.DV_IsBackSurface(0));
    const POINT size = engine.DV_GetBackSurfaceSize(0);
    EXPECT_EQ(size.x, 640);
    EXPECT_EQ(size.y, 480);
    EXPECT_EQ(engine.DV_GetCurrentBackSurface(), 1);
    EXPECT_EQ(engine.DV_GetFirstSurfaceNULL(), 1);
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());
}

TEST_F(EngineCreation, FailsAtBackSurfaceZeroWithALimitOfZero) {
    _ENGINE record{};
    record.hWnd = window;
    record.bitsPerPixel = 16;
    record.screenWidth = 64;
    record.screenHeight = 48;
    record.maxSprites = 4;
    record.maxSurfaces = 0;
    CDravik engine;
    EXPECT_FALSE(engine.DV_CreateEngine(&record, nullptr));
    EXPECT_TRUE(engine.DV_IsCreateEngine());
    const auto log = dvtest::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].owner, window);
    EXPECT_EQ(log[0].text, "BackSurface를 더이상 생성할수 없습니다. 최대갯수 초과입니다.");
    EXPECT_EQ(log[0].caption, "BackSurface생성 에러");
    // The half-made engine answers without crashing.
    EXPECT_FALSE(engine.DV_IsBackSurface(0));
    engine.DV_ClearSurface(0);
    engine.DV_Flip(0, 0, 0);
}

// A sprite or surface table that cannot be had fails the creation; sizes beyond what any
// allocation could give (a table over 2 GB) are refused without trying.
TEST_F(EngineCreation, FailsWhenATableCannotBeHad) {
    struct Case {
        int32_t maxSprites, maxSurfaces;
        bool created;
    };
    // clang-format off
    const Case cases[] = {
        {INT32_MAX, 5, false},
        {1 << 25, 5, false},
        {10, INT32_MAX, false},
        {10, 1 << 25, false},
        {1 << 16, 5, true},
        {0, 5, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        _ENGINE record = fixtures::HostRecord();
        record.hWnd = window;
        record.maxSprites = c.maxSprites;
        record.maxSurfaces = c.maxSurfaces;
        CDravik engine;
        EXPECT_EQ(engine.DV_CreateEngine(&record, nullptr), c.created)
            << c.maxSprites << " sprites, " << c.maxSurfaces << " surfaces";
        EXPECT_TRUE(engine.DV_IsCreateEngine());
    }
}

TEST_F(EngineCreation, SurfaceLimitMessages) {
    CDravik engine;
    ASSERT_TRUE(engine.DV_CreateEngine(nullptr, window));
    EXPECT_EQ(engine.DV_CreateSurface(8, 8, 2, 0), -1);  // a limit of 2 surfaces
    EXPECT_EQ(engine.DV_CreateSurface(8, 8, -1, 0), -1);
    EXPECT_EQ(engine.DV_AddBackSurface(8, 8, 0), 1);
    EXPECT_EQ(engine.DV_AddBackSurface(8, 8, 0), -1);
    EXPECT_EQ(engine.DV_GetCurrentBackSurface(), 2);
    const auto log = dvtest::MessageBoxLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, "최대갯수 초과입니다.");
    EXPECT_EQ(log[0].caption, "CreateSurface에러");
    EXPECT_EQ(log[1].text, "BackSurface를 더이상 생성할수 없습니다. 최대갯수 초과입니다.");
    EXPECT_EQ(log[1].caption, "BackSurface생성 에러");
}

TEST_F(EngineCreation, AFrameShowsInTheWindowTheRightWayUp) {
    CDravik engine;
    ASSERT_TRUE(engine.DV_CreateEngine(nullptr, window));
    // A 4 x 3 sprite, rows stored bottom row first: picture row 0 is red with a key pixel,
    // row 1 green, row 2 blue with two key pixels.
    const uint16_t R = 0x7C00, G = 0x03E0, B = 0x001F, K = 0;
    std::vector<uint16_t> pixels{B, K, K, B, G, G, G, G, R, R, K, R};
    auto* bytes = reinterpret_cast<unsigned char*>(pixels.data());
    ASSERT_EQ(engine.DV_AddSprite(4, 3, bytes, nullptr, true), 1);
    engine.DV_ClearSurface(0);
    engine.DV_Blt(POINT{10, 20}, 0, 0);
    engine.DV_Blt_UnCheckColorKey(POINT{20, 20}, 0, 0);
    engine.DV_Blt(POINT{638, 478}, 0, 0);  // only its top-left 2 x 2 shows
    const uint64_t presents = dvtest::PresentCount();
    engine.DV_Flip(0, 0, 0);
    engine.DV_Flip(0, 0, 0);
    EXPECT_EQ(dvtest::PresentCount(), presents + 2);

    const dvtest::ClientImage image = dvtest::ReadClientPixels(window);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    const uint32_t clear = Xrgb(0x0426);
    struct Probe {
        int x, y;
        uint16_t pixel;
    };
    // clang-format off
    const Probe probes[] = {
        // keyed at (10, 20): the key pixels keep the clear colour
        {10, 20, R}, {12, 20, 0x0426}, {13, 20, R},
        {10, 21, G},
        {10, 22, B}, {11, 22, 0x0426},
        // opaque at (20, 20): the key pixels written as 0
        {22, 20, 0},
        {21, 22, 0}, {23, 22, B},
        // nothing around the sprites
        {9, 20, 0x0426}, {10, 23, 0x0426},
        // the top-left 2 x 2 at the corner
        {638, 478, R}, {639, 478, R},
        {638, 479, G}, {639, 479, G},
    };
    // clang-format on
    for (const Probe& p : probes) EXPECT_EQ(image.At(p.x, p.y), Xrgb(p.pixel)) << p.x << "," << p.y;
    EXPECT_EQ(image.At(0, 0), clear);
}

}  // namespace
