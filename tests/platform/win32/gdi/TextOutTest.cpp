// TextOutA on the DCs of the layer: a 16-bit memory DC gets the renderer's pixels of the
// default state in its target's format (5-5-5 or 5-6-5), a window DC its client store, and
// unusable DCs fail.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "PlatformTesting.h"
#include "win32/gdi/DeviceContext.h"
#include "win32/gdi/Text.h"

namespace {

using dvplatform::kDefaultTextState;
using dvplatform::PixelLayout;
using dvplatform::PixelStore;
using dvplatform::RenderText;

const std::string kText = "12, 0, -7";

HBITMAP Section(int width, int height, int bits, void** pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as the engine's surfaces
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, pixels, nullptr, 0);
}

// A 16-bit memory DC over rows of its own: a DIB section (5-5-5), or memory whose target says
// 5-6-5, as a DirectDraw surface's DC does.
struct SixteenBitCase {
    const char* name;
    bool rgb565;
    PixelLayout layout;
    uint16_t white;
};

TEST(GdiTextOut, DrawsTheDefaultStateInTheTargetsOwn16BitFormat) {
    constexpr int kWidth = 40, kHeight = 20;  // rows of 80 bytes, no padding
    const SixteenBitCase cases[] = {
        {"5-5-5 section", false, PixelLayout::Rgb555, 0x7FFF},
        {"5-6-5 surface", true, PixelLayout::Rgb565, 0xFFFF},
    };
    for (const SixteenBitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HDC dc = CreateCompatibleDC(nullptr);
        std::vector<uint16_t> surface(kWidth * kHeight, 0);
        void* bits = surface.data();
        HBITMAP bitmap = nullptr;
        HGDIOBJ old = nullptr;
        if (c.rgb565) {
            // Bottom-up, as the engine's surfaces are.
            dvplatform::DeviceContext* const record = dvplatform::FindDc(dc);
            ASSERT_NE(record, nullptr);
            record->memoryTarget = dvplatform::DcTarget{
                reinterpret_cast<uint8_t*>(surface.data()) + (kHeight - 1) * kWidth * 2,
                -kWidth * 2,
                kWidth,
                kHeight,
                16,
                true};
        } else {
            bitmap = Section(kWidth, kHeight, 16, &bits);
            ASSERT_NE(bitmap, nullptr);
            old = SelectObject(dc, bitmap);
        }
        ASSERT_TRUE(TextOutA(dc, 2, 1, kText.data(), static_cast<int>(kText.size())));

        std::vector<uint16_t> expected(kWidth * kHeight, 0);
        const PixelStore store{
            reinterpret_cast<uint8_t*>(expected.data()) + (kHeight - 1) * kWidth * 2, kWidth,
            kHeight, -kWidth * 2, c.layout};
        ASSERT_TRUE(RenderText(store, 2, 1, kText.data(), static_cast<int>(kText.size()),
                               kDefaultTextState));
        EXPECT_EQ(std::memcmp(bits, expected.data(), expected.size() * 2), 0);
        // Top-left of the cell box, one row below the top: white in the target's format.
        EXPECT_EQ(expected[(kHeight - 2) * kWidth + 2], c.white);
        if (c.rgb565) {
            // The copies and reads of gdi32 know 5-5-5 alone: they refuse a 5-6-5 target.
            EXPECT_EQ(GetPixel(dc, 2, 1), CLR_INVALID);
            EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 1, 1, SRCCOPY));
        } else {
            SelectObject(dc, old);
            DeleteObject(bitmap);
        }
        DeleteDC(dc);
    }
}

TEST(GdiTextOut, DrawsIntoAWindowsClientStore) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "DravikTextOutTest";
    RegisterClassExA(&windowClass);
    const HWND window = CreateWindowExA(0, "DravikTextOutTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 30,
                                        20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const HDC dc = GetDC(window);
    dvtest::ClientImage expected = dvtest::ReadClientPixels(window);
    ASSERT_EQ(expected.width, 30);
    const PixelStore store{reinterpret_cast<uint8_t*>(expected.pixels.data()), expected.width,
                           expected.height, expected.width * 4, PixelLayout::Xrgb32};
    ASSERT_TRUE(
        RenderText(store, -3, 4, kText.data(), static_cast<int>(kText.size()), kDefaultTextState));
    ASSERT_TRUE(TextOutA(dc, -3, 4, kText.data(), static_cast<int>(kText.size())));
    const dvtest::ClientImage shown = dvtest::ReadClientPixels(window);
    EXPECT_EQ(shown.pixels, expected.pixels);
    EXPECT_EQ(shown.At(0, 4), 0xFFFFFFu);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    // The DC of a destroyed window has nothing to draw on.
    EXPECT_FALSE(TextOutA(dc, 0, 0, "a", 1));
}

TEST(GdiTextOut, FailsWithoutAUsableDC) {
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "a", 1));
    EXPECT_FALSE(TextOutA(reinterpret_cast<HDC>(0x1234), 0, 0, "a", 1));
    const HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(TextOutA(dc, 0, 0, nullptr, 1));
    EXPECT_FALSE(TextOutA(dc, 0, 0, "a", -1));
    DeleteDC(dc);
    EXPECT_FALSE(TextOutA(dc, 0, 0, "a", 1));
}

}  // namespace
