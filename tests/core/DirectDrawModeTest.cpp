// The engine in DirectDraw mode: creation makes the DirectDraw display and sprite table, the
// root's operations draw into the back buffer (also after a failed set-up, where they draw
// nothing), and one demo frame gives the same pixels in the window as in software mode.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "CoreTestSupport.h"
#include "DdDisplay.h"
#include "DdSpriteTable.h"
#include "EngineContainer.h"
#include "PlatformFixture.h"
#include "SoftDisplay.h"
#include "TestClock.h"

namespace {

using fixtures::EngineCore;

constexpr int kWidth = 64, kHeight = 48;

// The demo's sprites: w x h pictures in 5-5-5, the key 0 where (x + y) % 5 == 0, rows top
// first, or bottom first as the software display's bottom-up records keep them.
std::vector<uint16_t> Picture(int w, int h, int seed, bool topFirst) {
    std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int row = topFirst ? y : h - 1 - y;
            pixels[static_cast<size_t>(row) * w + x] =
                (x + y) % 5 == 0
                    ? 0
                    : static_cast<uint16_t>((seed * 977 + x * 1151 + y * 2039) & 0x7FFF);
        }
    return pixels;
}

class DirectDrawMode : public fixtures::PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        window = MakeWindow(kWidth, kHeight);
        record = fixtures::HostRecord();
        record.screenWidth = kWidth;
        record.screenHeight = kHeight;
        record.hWnd = window;
        record.windowRect = RECT{0, 0, kWidth, kHeight};
        record.surfaceMemory = 1;
        record.useDirectDraw = 1;
    }
    // Back-buffer pixel (x, y) of an engine in DirectDraw mode.
    static uint16_t Back(EngineCore& engine, int x, int y) {
        CSurfaceBase* const display = engine.core.GetContainer()->GetDisplay();
        const SURFACEINFO* const back = display->GetSurfaceRecord(0);
        uint16_t value;
        std::memcpy(&value, back->pixels + (y * engine.core.GetSurfacePitch(0) + x) * 2, 2);
        return value;
    }
    static LONG AddSprite(EngineCore& engine, int w, int h, int seed, int* index = nullptr) {
        std::vector<uint16_t> pixels = Picture(w, h, seed, true);
        return engine.core.AddSprite(w, h, reinterpret_cast<uint8_t*>(pixels.data()), index, 1);
    }

    HWND window = nullptr;
    _ENGINE record{};
};

TEST_F(DirectDrawMode, CreationMakesTheDirectDrawComponentsAndDestructionReleasesThemOnce) {
    IDirectDraw7* dd = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* back = nullptr;
    {
        EngineCore engine(&record);
        ASSERT_TRUE(engine.created);
        CEngineContainer* const container = engine.core.GetContainer();
        ASSERT_NE(dynamic_cast<CDdDisplay*>(container->GetDisplay()), nullptr);
        ASSERT_NE(dynamic_cast<CDdSpriteTable*>(container->GetSpriteTable()), nullptr);
        EXPECT_EQ(engine.record().surfaceCount, 0);
        EXPECT_TRUE(engine.core.HasPrimarySurface());
        EXPECT_TRUE(engine.core.IsRgb565());
        EXPECT_TRUE(engine.core.IsBackSurface(4));
        // With the pitch flag the pitch is the back buffer's width; without it the measured
        // pitch of the back buffer, in pixels.
        EXPECT_EQ(engine.core.GetSurfacePitch(0), kWidth);
        engine.record().surfaceMemory = 2;
        EXPECT_EQ(engine.core.GetSurfacePitch(3), kWidth);
        EXPECT_EQ(engine.core.GetBackSurfaceSize(1).x, kWidth);

        DEVICESTATE* const state = container->GetDisplay()->GetDeviceState();
        dd = state->directDraw;
        primary = state->primary;
        back = state->backBuffer;
        dd->AddRef();
        primary->AddRef();
        back->AddRef();
        ASSERT_EQ(AddSprite(engine, 4, 4, 1), 1);  // a sprite surface, released by the table
    }
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(primary->Release(), 0u);
    EXPECT_EQ(dd->Release(), 0u);
}

// A set-up that fails leaves no surface: the engine is not created, and every drawing,
// presenting and sprite operation gives nothing or a failure.
TEST_F(DirectDrawMode, AfterAFailedSetUpNothingDraws) {
    dvtest::FailDrawCall(dvplatform::DrawCall::kCreateSurface);
    EngineCore engine(&record);
    EXPECT_FALSE(engine.created);
    ASSERT_EQ(fixtures::MessageBoxes().size(), 1u);
    EXPECT_EQ(fixtures::MessageBoxes()[0].text, "CreateSurface Failed");
    CEngineObject& core = engine.core;
    EXPECT_FALSE(core.HasPrimarySurface());
    EXPECT_FALSE(core.IsBackSurface(0));
    EXPECT_EQ(core.GetBackBufferDCOf(0), nullptr);
    dvtest::ClearDrawFailures();
    ASSERT_EQ(AddSprite(engine, 4, 4, 1), 1);
    const int pair[2] = {0, 0};
    const uint8_t rgb[3] = {255, 0, 0};
    core.ClearSurface(0);
    core.Blt(0, 0, 0, 0);
    core.Blt_UnCheckColorKey(0, 0, 0, 0);
    core.EffectBlt(0, 0, pair, 5, 1);
    core.EffectBltZoomIn(0, 0, pair, 5, 2.0f, 0);
    EXPECT_FALSE(core.BltZoomIn(0, 0, nullptr, 2.0f, 0, 0));
    EXPECT_FALSE(core.BltZoomOut(0, 0, 2, 0, 0));
    core.DrawBox(RECT{0, 0, 8, 8}, 255, 0, 0, 1, 0, 0);
    core.FillBox(RECT{0, 0, 8, 8}, 255, 0, 0, 0, 0);
    core.DrawLine(RECT{0, 0, 8, 8}, rgb, 0);
    core.DrawThickLine(RECT{0, 0, 8, 8}, rgb, 2, 0, nullptr, 0, 0, 0);
    EXPECT_FALSE(core.CopySurfaceToSprite(0, 0));
    EXPECT_TRUE(FAILED(core.BltClipped(0, 0, 0)));
    EXPECT_TRUE(FAILED(core.BltFast(0, 0, 0)));
    core.Flip(0, 0, 0);
    fixtures::TestClock clock;
    core.SetUpdateFrame(true);
    core.GameProc(window, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(dvtest::ReadClientPixels(window).At(kWidth - 1, kHeight - 1), 0u);
}

// A back surface added in this mode has a record of its own; blits still reach the whole back
// buffer through the back buffer's record.
TEST_F(DirectDrawMode, AnAddedBackSurfaceLeavesBlitsOnTheBackBuffer) {
    EngineCore engine(&record);
    ASSERT_TRUE(engine.created);
    EXPECT_EQ(engine.core.AddBackSurface(8, 8, 0), 1);
    EXPECT_EQ(engine.record().surfaceCount, 1);
    ASSERT_EQ(AddSprite(engine, 4, 4, 3), 1);
    engine.core.Blt_UnCheckColorKey(kWidth - 4, kHeight - 4, 0, 0);
    const std::vector<uint16_t> picture = Picture(4, 4, 3, true);
    EXPECT_EQ(Back(engine, kWidth - 1, kHeight - 1), picture[15]);
    EXPECT_EQ(Back(engine, kWidth - 3, kHeight - 4), picture[1]);
}

// The sprite operations act on the DirectDraw sprite table, counted as in software mode; a copy
// between surfaces has nothing to do with one back buffer.
TEST_F(DirectDrawMode, SpriteOperationsActOnTheSpriteTable) {
    EngineCore engine(&record);
    ASSERT_TRUE(engine.created);
    CEngineObject& core = engine.core;
    ASSERT_EQ(AddSprite(engine, 4, 4, 1), 1);
    ASSERT_EQ(AddSprite(engine, 2, 2, 2), 1);
    int index = 7;
    ASSERT_EQ(AddSprite(engine, 3, 3, 3, &index), 1);
    EXPECT_EQ(core.GetSpriteCount(), 3);
    EXPECT_EQ(core.GetCurrentSprite(), 2);
    core.SetChangeSprite(0, 1);
    EXPECT_EQ(core.GetSpriteSize(0).x, 2);
    core.DeleteSprite(7, 1);
    EXPECT_EQ(core.GetSpriteCount(), 2);
    EXPECT_EQ(core.GetSpriteBuffer(7), nullptr);
    core.CopySurface(1, 0);
    core.DeleteAllSprite();
    EXPECT_EQ(core.GetSpriteCount(), 0);
    EXPECT_EQ(core.GetSpriteBuffer(1), nullptr);
}

// The clipped blit copies the part of the sprite on the screen; positions at the ends of the
// 32-bit range give a refused rectangle, not an overflow.
TEST_F(DirectDrawMode, TheClippedBlitClipsAtTheScreenAndAtTheEndsOfTheRange) {
    EngineCore engine(&record);
    ASSERT_TRUE(engine.created);
    ASSERT_EQ(AddSprite(engine, 4, 3, 5), 1);
    engine.core.ClearSurface(0);
    EXPECT_EQ(engine.core.BltClipped(-2, -1, 0), DD_OK);
    const std::vector<uint16_t> picture = Picture(4, 3, 5, true);
    EXPECT_EQ(Back(engine, 0, 0), picture[1 * 4 + 2]);
    EXPECT_EQ(Back(engine, 1, 1), picture[2 * 4 + 3]);
    EXPECT_EQ(Back(engine, 2, 0), 0);
    EXPECT_EQ(engine.core.BltClipped(kWidth - 2, kHeight - 1, 0), DD_OK);
    EXPECT_EQ(Back(engine, kWidth - 1, kHeight - 1), picture[1]);
    for (const int x : {INT_MIN, INT_MAX})
        for (const int y : {INT_MIN, 0, INT_MAX})
            EXPECT_TRUE(FAILED(engine.core.BltClipped(x, y, 0))) << x << ", " << y;
}

// The copy into a sprite reads the display's pixels of the surface (GetPixels), not its
// record's: a display whose pixels lie elsewhere gives those.
TEST(CopySurfaceToSprite, ReadsTheDisplaysPixels) {
    class CPixelsElsewhere : public CSoftDisplay {
      public:
        using CSoftDisplay::CSoftDisplay;
        uint8_t* GetPixels(int) override { return elsewhere.data(); }
        std::vector<uint8_t> elsewhere = std::vector<uint8_t>(4 * 4 * 3, 0x42);
    };
    _ENGINE record = fixtures::HostRecord();
    record.bitsPerPixel = 24;
    EngineCore engine(&record);
    auto* const display = new CPixelsElsewhere(&engine.record());
    engine.Put(kDisplay, display);
    display->SetEngine(&engine.record(), engine.core.GetContainer());
    ASSERT_EQ(display->AllocSurface(4, 4, 0), 1);
    std::vector<uint8_t> pixels(2 * 2 * 3, 0);
    int index = 0;
    ASSERT_EQ(engine.core.AddSprite(2, 2, pixels.data(), &index, 1), 1);
    EXPECT_TRUE(engine.core.CopySurfaceToSprite(0, 0));
    EXPECT_EQ(engine.core.GetSpriteBuffer(0)[0], 0x42);
    EXPECT_EQ(engine.core.GetSpriteBuffer(0)[11], 0x42);
}

// One frame of a game (clear, a keyed sprite, two effect blits, boxes and lines, the status
// line), drawn in software mode and in DirectDraw mode on a 5-5-5 display with a clear colour
// of 0, shows the same pixels in the window.
TEST_F(DirectDrawMode, TheDemoFrameLooksTheSameInBothModes) {
    const auto drawFrame = [](CEngineObject& core) {
        const int first[2] = {0, 1}, second[2] = {0, 2};
        const uint8_t yellow[3] = {255, 255, 0}, cyan[3] = {0, 200, 255};
        core.ClearSurface(0);
        core.Blt(3, 4, 0, 0);
        core.EffectBlt(20, 2, first, 12, 1);
        core.EffectBlt(30, 20, second, 20, 0);
        core.DrawBox(RECT{2, 26, 30, 44}, 255, 0, 128, 2, 0, 0);
        core.DrawLine(RECT{40, 5, 60, 30}, yellow, 0);
        core.FillBox(RECT{44, 34, 60, 46}, 0, 128, 255, 0, 0);
        core.DrawThickLine(RECT{5, 44, 40, 30}, cyan, 2, 0, nullptr, 0, 0, 0);
    };
    std::vector<uint32_t> shown[2];
    for (const bool directDraw : {false, true}) {
        SCOPED_TRACE(directDraw ? "DirectDraw" : "software");
        dvtest::SetDisplayFormat(dvplatform::PixelFormat::kRgb555);
        fixtures::TestClock clock;
        _ENGINE mode = record;
        mode.useDirectDraw = directDraw;
        mode.clearColor = 0;
        EngineCore engine(&mode);
        ASSERT_TRUE(engine.created);
        ASSERT_FALSE(engine.core.IsRgb565());
        const int sizes[3][2] = {{12, 10}, {16, 12}, {20, 14}};
        for (int i = 0; i < 3; ++i) {
            std::vector<uint16_t> pixels = Picture(sizes[i][0], sizes[i][1], i, directDraw);
            ASSERT_EQ(engine.core.AddSprite(sizes[i][0], sizes[i][1],
                                            reinterpret_cast<uint8_t*>(pixels.data()), nullptr, 1),
                      1);
        }
        engine.core.SetUpdateFrame(true);
        // Two frames: DirectDraw mode writes the previous frame's status line on its back
        // buffer before presenting.
        for (int frame = 0; frame < 2; ++frame) {
            drawFrame(engine.core);
            engine.core.GameProc(window, WM_MOUSEMOVE, 0, 0);
        }
        const dvtest::ClientImage image = dvtest::ReadClientPixels(window);
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        shown[directDraw] = image.pixels;
    }
    ASSERT_EQ(shown[0].size(), shown[1].size());
    int differing = 0;
    for (size_t i = 0; i < shown[0].size(); ++i)
        if (shown[0][i] != shown[1][i] && differing++ < 8)
            ADD_FAILURE() << "pixel (" << i % kWidth << ", " << i / kWidth << "): " << std::hex
                          << shown[0][i] << " in software mode, " << shown[1][i]
                          << " in DirectDraw mode";
    EXPECT_EQ(differing, 0);
    // The frame is not empty: the sprite's corner pixel and the filled box are there.
    EXPECT_NE(shown[0][static_cast<size_t>(4) * kWidth + 4], 0u);
    EXPECT_NE(shown[0][static_cast<size_t>(40) * kWidth + 50], 0u);
}

}  // namespace
