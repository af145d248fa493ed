// TextOutA on the DCs of the layer: a memory DC's 16-bit DIB section gets the renderer's 5-5-5
// pixels of the default state, a window DC its client store, and unusable DCs fail.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "../../platform/win32/Text.h"
#include "PlatformTesting.h"

namespace {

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

TEST(GdiTextOut, DrawsTheDefaultStateIntoA16BitSection) {
    constexpr int kWidth = 40, kHeight = 20;  // rows of 80 bytes, no padding
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = Section(kWidth, kHeight, 16, &bits);
    ASSERT_NE(bitmap, nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    ASSERT_TRUE(TextOutA(dc, 2, 1, kText.data(), static_cast<int>(kText.size())));

    std::vector<uint16_t> expected(kWidth * kHeight, 0);
    const DvPixelStore store{
        reinterpret_cast<uint8_t*>(expected.data()) + (kHeight - 1) * kWidth * 2, kWidth, kHeight,
        -kWidth * 2, DvPixelLayout::Rgb555};
    ASSERT_TRUE(
        DvDrawText(store, 2, 1, kText.data(), static_cast<int>(kText.size()), kDvDefaultTextState));
    EXPECT_EQ(std::memcmp(bits, expected.data(), expected.size() * 2), 0);
    // Top-left of the cell box, one row below the section's top: white in 5-5-5.
    EXPECT_EQ(expected[(kHeight - 2) * kWidth + 2], 0x7FFF);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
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
    const DvPixelStore store{reinterpret_cast<uint8_t*>(expected.pixels.data()), expected.width,
                             expected.height, expected.width * 4, DvPixelLayout::Xrgb32};
    ASSERT_TRUE(DvDrawText(store, -3, 4, kText.data(), static_cast<int>(kText.size()),
                           kDvDefaultTextState));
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
