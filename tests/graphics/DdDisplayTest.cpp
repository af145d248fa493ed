// The DirectDraw display: its set-up in each mode and pixel format, each set-up step failing,
// the back buffer's record and pitch, flips, clearing, the windowed present, the memory flags,
// and the objects released once, also when the display is set up again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DdFixture.h"

namespace {

using dvplatform::DrawCall;
using dvplatform::PixelFormat;
using fixtures::DescriptionOf;
using fixtures::FillRecord;
using fixtures::Widened565;
using DdDisplayTest = fixtures::DdTest;

TEST_F(DdDisplayTest, SetUpInEachModeAndPixelFormat) {
    enum Format { k555, k565, k8, k32, kNone };
    struct Case {
        const char* name;
        bool fullScreen;
        Format format;  // the display's fixed format (kNone: the display's own 5-6-5)
        bool setDisplayMode;
        uint8_t bits;  // bitsPerPixel of the record
        LONG result;
        bool rgb565;
    };
    // clang-format off
    const Case cases[] = {
        {"full screen 5-6-5",             true,  k565,  false, 16, 1,  true},
        {"full screen 5-5-5",             true,  k555,  false, 16, 1,  false},
        {"full screen 8 bits",            true,  k8,    false, 16, -2, false},
        {"full screen 32 bits",           true,  k32,   false, 16, -2, false},
        {"window 5-6-5",                  false, k565,  false, 16, 1,  true},
        {"window 5-5-5",                  false, k555,  false, 16, 1,  false},
        {"window 8 bits",                 false, k8,    false, 16, -2, false},
        {"window 32 bits",                false, k32,   false, 16, -2, false},
        {"window 5-5-5, display mode",    false, k555,  true,  16, 1,  false},
        {"window 32 bits, display mode",  false, k32,   true,  16, -2, false},
        // The desktop takes the record's depth only when the record asks for the mode.
        {"window, 32-bit record",         false, kNone, false, 32, 1,  true},
        {"window, 32-bit record, mode",   false, kNone, true,  32, -2, false},
    };
    // clang-format on
    const PixelFormat formats[] = {PixelFormat::kRgb555, PixelFormat::kRgb565,
                                   PixelFormat::kIndexed8, PixelFormat::kXrgb32};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        if (c.format != kNone) dvtest::SetDisplayFormat(formats[c.format]);
        engine.fullScreen = c.fullScreen;
        engine.setDisplayMode = c.setDisplayMode;
        engine.bitsPerPixel = c.bits;
        engine.viewRect = RECT{1, 2, 3, 4};
        EXPECT_EQ(Create(), c.result);
        const std::vector<dvtest::MessageBoxEntry> shown = dvtest::MessageBoxLog();
        if (c.result != 1) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, "Unknown RGB Type.");
            EXPECT_EQ(shown[0].caption, "DirectDraw");
            EXPECT_EQ(shown[0].owner, window);
            EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK));
            EXPECT_FALSE(display->HasPrimarySurface());
            EXPECT_EQ(display->GetSurfaceRecord(0), nullptr);
            continue;
        }
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(display->IsRgb565(), c.rgb565);
        // The pitch is the back buffer's, in 16-bit pixels, in both modes.
        EXPECT_EQ(display->GetPitchBytes(), 1280);
        EXPECT_EQ(display->GetPitchPixels(), 640);
        const RECT view = engine.viewRect;
        if (c.fullScreen) {
            EXPECT_TRUE(view.left == 0 && view.top == 0 && view.right == 640 && view.bottom == 480);
        } else {
            EXPECT_TRUE(view.left == 1 && view.top == 2 && view.right == 3 && view.bottom == 4);
        }
        // The primary has the display mode's size: the game's full screen, the desktop's in a
        // window (whose size a mode set in a window keeps).
        const DDSURFACEDESC2 primary = DescriptionOf(state().primary);
        EXPECT_EQ(primary.dwWidth, c.fullScreen ? 640u : DWORD(GetSystemMetrics(SM_CXSCREEN)));
        EXPECT_EQ(primary.dwHeight, c.fullScreen ? 480u : DWORD(GetSystemMetrics(SM_CYSCREEN)));
        // Every index reaches the back buffer's record.
        SURFACEINFO* const record = display->GetSurfaceRecord(3);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record, display->GetSurfaceRecord(0));
        EXPECT_EQ(record->width, 640);
        EXPECT_EQ(record->height, 480);
        EXPECT_EQ(record->byteSize, 1280 * 480);
        EXPECT_EQ(record->rowOrder, kRowsTopDown);
        EXPECT_EQ(record->pixels, display->GetPixels(7));
        // The back-surface table reports the size at both indexes.
        EXPECT_EQ(display->GetSurfaceWidth(1), 640);
        EXPECT_EQ(display->GetSurfaceHeight(1), 480);
    }
}

TEST_F(DdDisplayTest, EachFailingStepShowsItsMessageAndLeavesNoSurface) {
    struct Case {
        bool fullScreen;
        DrawCall call;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {true,  DrawCall::kDirectDrawCreateEx,  "DirectDrawCreateEx"},
        {true,  DrawCall::kSetCooperativeLevel, "SetCooperativeLevel Failed"},
        {true,  DrawCall::kSetDisplayMode,      "SetDisplayMode"},
        {true,  DrawCall::kCreateSurface,       "CreateSurface Failed"},
        {true,  DrawCall::kGetAttachedSurface,  "GetAttachedSurface Failed"},
        {true,  DrawCall::kLock,                "Unknown RGB Type."},
        {false, DrawCall::kDirectDrawCreateEx,  "DirectDrawCreateEx"},
        {false, DrawCall::kSetCooperativeLevel, "SetCooperativeLevel Failed"},
        {false, DrawCall::kSetDisplayMode,      "SetDisplayMode Failed"},
        {false, DrawCall::kCreateSurface,       "CreateSurface Failed"},
        {false, DrawCall::kCreateClipper,       "CreateClipper Failed"},
        {false, DrawCall::kLock,                "Unknown RGB Type."},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.fullScreen ? "full screen" : "window");
        Restart();
        engine.fullScreen = c.fullScreen;
        engine.setDisplayMode = 1;
        dvtest::FailDrawCall(c.call, DDERR_GENERIC);
        EXPECT_EQ(Create(), -2);
        const std::vector<dvtest::MessageBoxEntry> shown = dvtest::MessageBoxLog();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].caption, c.call == DrawCall::kDirectDrawCreateEx ? "" : "DirectDraw");
        EXPECT_EQ(shown[0].owner, window);
        // Nothing is left to draw into or present, and every operation says so.
        EXPECT_FALSE(display->HasPrimarySurface());
        EXPECT_EQ(state().primary, nullptr);
        EXPECT_EQ(state().backBuffer, nullptr);
        EXPECT_EQ(display->GetSurfaceRecord(0), nullptr);
        EXPECT_EQ(display->GetPixels(0), nullptr);
        EXPECT_EQ(display->GetBackBufferDC(0), nullptr);
        EXPECT_TRUE(FAILED(display->Present(nullptr, 0, 0, 0)));
        display->ClearSurface(0);
        display->ReleaseBackBufferDC(nullptr);
        display->UnlockBackBuffer();
        // Once the call works again, the display can be set up anew.
        dvtest::ClearDrawFailures();
        EXPECT_EQ(display->CreateSurface(640, 480, 0, 0), 1);
        EXPECT_TRUE(display->HasPrimarySurface());
    }
}

TEST_F(DdDisplayTest, AnIndexBeyondTheTableMakesNothing) {
    display = std::make_unique<CDdDisplay>(&engine);
    EXPECT_EQ(display->CreateSurface(640, 480, 0, 2), -1);
    EXPECT_EQ(state().directDraw, nullptr);
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());
}

// Full screen, each present flips: the window covering the display shows what was drawn, and
// the back buffer's record moves on to the next buffer of the chain of three.
TEST_F(DdDisplayTest, PresentFlipsFullScreen) {
    engine.fullScreen = 1;
    ASSERT_EQ(Create(64, 32), 1);
    const uint8_t* addresses[4] = {};
    for (int frame = 0; frame < 4; ++frame) {
        SURFACEINFO* const record = display->GetSurfaceRecord(0);
        ASSERT_NE(record, nullptr);
        addresses[frame] = record->pixels;
        const auto value = static_cast<uint16_t>(0x0821 * (frame + 1));
        FillRecord(record, display->GetPitchPixels(), value);
        ASSERT_EQ(display->Present(nullptr, 0, 0, 0), DD_OK);
        const dvtest::ClientImage shown = dvtest::ReadClientPixels(window);
        ASSERT_EQ(shown.width, 64);
        EXPECT_EQ(shown.At(0, 0), Widened565(value));
        EXPECT_EQ(shown.At(63, 31), Widened565(value));
    }
    EXPECT_NE(addresses[0], addresses[1]);
    EXPECT_NE(addresses[1], addresses[2]);
    EXPECT_NE(addresses[0], addresses[2]);
    EXPECT_EQ(addresses[3], addresses[0]);
}

// In a window the view goes to the window's client area: the window rectangle is in client
// coordinates, the primary in the screen's.
TEST_F(DdDisplayTest, PresentBlitsTheViewOntoTheClientArea) {
    engine.windowRect = RECT{0, 0, 200, 100};
    engine.viewRect = RECT{0, 0, 200, 100};
    ASSERT_EQ(Create(200, 100), 1);
    SURFACEINFO* const record = display->GetSurfaceRecord(0);
    ASSERT_NE(record, nullptr);
    FillRecord(record, display->GetPitchPixels(), 0xF800);  // red in 5-6-5
    const uint16_t blue = 0x001F;
    std::memcpy(record->pixels, &blue, 2);  // the top-left pixel
    ASSERT_EQ(display->Present(nullptr, 0, 0, 0), DD_OK);
    const dvtest::ClientImage shown = dvtest::ReadClientPixels(window);
    ASSERT_EQ(shown.width, 200);
    EXPECT_EQ(shown.At(0, 0), 0x0000FFu);
    EXPECT_EQ(shown.At(1, 0), 0xFF0000u);
    EXPECT_EQ(shown.At(199, 99), 0xFF0000u);
}

TEST_F(DdDisplayTest, ClearFillsTheBackBufferWithZero) {
    engine.clearColor = 0x0426;
    ASSERT_EQ(Create(), 1);
    SURFACEINFO* const record = display->GetSurfaceRecord(0);
    ASSERT_NE(record, nullptr);
    std::memset(record->pixels, 0x5A, static_cast<size_t>(record->byteSize));
    display->ClearSurface(1);
    for (int32_t i = 0; i < record->byteSize; ++i) ASSERT_EQ(record->pixels[i], 0) << i;
}

TEST_F(DdDisplayTest, TheMemoryFlagsReachTheDescriptions) {
    constexpr DWORD kAsked = DDSCAPS_SYSTEMMEMORY | DDSCAPS_LOCALVIDMEM;
    engine.surfaceMemory = 0x05;
    engine.fullScreen = 1;
    ASSERT_EQ(Create(), 1);
    EXPECT_EQ(DescriptionOf(state().primary).ddsCaps.dwCaps & kAsked, kAsked);
    display.reset();

    engine.fullScreen = 0;
    ASSERT_EQ(Create(), 1);
    EXPECT_EQ(DescriptionOf(state().backBuffer).ddsCaps.dwCaps & kAsked, kAsked);
    // The windowed primary is the desktop's: it asks for no memory.
    EXPECT_EQ(DescriptionOf(state().primary).ddsCaps.dwCaps & DDSCAPS_LOCALVIDMEM, 0u);
}

TEST_F(DdDisplayTest, TheBackBuffersDeviceContextDrawsText) {
    engine.setDisplayMode = 0;
    ASSERT_EQ(Create(64, 32), 1);
    const HDC dc = display->GetBackBufferDC(0);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(TextOutA(dc, 0, 0, "8", 1));
    display->ReleaseBackBufferDC(dc);
    const SURFACEINFO* const record = display->GetSurfaceRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(record->pixels)[0], 0xFFFF);  // the white box
}

// Each object goes once: the display releases its own references and no more, so the
// references a test keeps are the last ones. Set up again, the display lets the old objects
// go first, so a new object can take exclusive mode even while the old one lives on.
TEST_F(DdDisplayTest, ObjectsAreReleasedOnceAlsoWhenSetUpAgain) {
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "window");
        engine.fullScreen = fullScreen;
        ASSERT_EQ(Create(), 1);
        IDirectDraw7* const dd = state().directDraw;
        IDirectDrawSurface7* const primary = state().primary;
        IDirectDrawSurface7* const back = state().backBuffer;
        dd->AddRef();
        primary->AddRef();
        back->AddRef();
        // Made again while the old object lives (the test holds it and its surfaces).
        ASSERT_EQ(display->CreateSurface(640, 480, 0, 0), 1);
        EXPECT_NE(state().directDraw, dd);
        EXPECT_TRUE(dvtest::MessageBoxLog().empty());
        display.reset();
        EXPECT_EQ(back->Release(), 0u);
        EXPECT_EQ(primary->Release(), 0u);
        EXPECT_EQ(dd->Release(), 0u);
    }
}

}  // namespace
