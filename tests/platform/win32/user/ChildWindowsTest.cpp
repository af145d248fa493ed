// Child windows on their parent: what a child draws appears in its parent's pixels (and its
// top-level window's) at its place, and stays above what the parent draws.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "PlatformObjects.h"
#include "ScriptedInput.h"

using fixtures::PlatformTest;

namespace {

class ChildWindows : public PlatformTest {
  protected:
    // Fills a window's whole client area with one colour (0x00RRGGBB) through its DC.
    static void Paint(HWND window, uint32_t colour) {
        RECT client{};
        GetClientRect(window, &client);
        fixtures::SectionDC section(client.right, -client.bottom, 32);
        auto* bits = static_cast<uint32_t*>(section.bits);
        std::fill(bits, bits + size_t(client.right) * client.bottom, colour);
        HDC dc = GetDC(window);
        BitBlt(dc, 0, 0, client.right, client.bottom, section.dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
    }

    // Whether the rectangle [x0, x1) x [y0, y1) of a window's pixels is all one colour.
    static bool AllOf(HWND window, int x0, int y0, int x1, int y1, uint32_t colour) {
        const dvtest::ClientImage image = dvtest::ReadClientPixels(window);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.At(x, y) != colour) return false;
        return true;
    }
};

TEST_F(ChildWindows, DrawnPixelsAppearInTheParentAtTheChildsPlace) {
    const HWND parent = MakeWindow(200, 120, nullptr, WS_OVERLAPPEDWINDOW);
    const HWND child = MakeWindow(50, 40, nullptr, WS_CHILD | WS_VISIBLE, parent);  // at (10, 20)
    const HWND inner = MakeWindow(20, 10, nullptr, WS_CHILD | WS_VISIBLE, child);   // at (10, 20)
    ASSERT_NE(inner, nullptr);
    Paint(parent, 0x000000FF);
    Paint(child, 0x00FF0000);
    // The child's rows above its own child, which stays above it.
    EXPECT_TRUE(AllOf(parent, 10, 20, 60, 40, 0x00FF0000));
    EXPECT_TRUE(AllOf(parent, 60, 0, 200, 120, 0x000000FF)) << "the rest stays the parent's";

    Paint(inner, 0x0000FF00);
    EXPECT_TRUE(AllOf(child, 10, 20, 30, 30, 0x0000FF00));
    EXPECT_TRUE(AllOf(parent, 20, 40, 40, 50, 0x0000FF00)) << "on up to the top-level window";

    // The parent drawn over its children leaves them above.
    Paint(parent, 0x00FFFFFF);
    EXPECT_TRUE(AllOf(parent, 10, 20, 20, 40, 0x00FF0000));
    EXPECT_TRUE(AllOf(parent, 20, 40, 40, 50, 0x0000FF00));
    EXPECT_TRUE(AllOf(parent, 60, 0, 200, 120, 0x00FFFFFF));
}

TEST_F(ChildWindows, HiddenChildrenStayOffAndMovedOnesGoWithTheirPixels) {
    const HWND parent = MakeWindow(200, 120, nullptr, WS_OVERLAPPEDWINDOW);
    const HWND child = MakeWindow(50, 40, nullptr, WS_CHILD, parent);
    Paint(parent, 0x000000FF);
    Paint(child, 0x00FF0000);
    EXPECT_TRUE(AllOf(parent, 0, 0, 200, 120, 0x000000FF)) << "not shown yet";

    ShowWindow(child, SW_SHOW);
    EXPECT_TRUE(AllOf(parent, 10, 20, 60, 60, 0x00FF0000)) << "shown with what it holds";

    SetWindowPos(child, nullptr, 120, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(AllOf(parent, 120, 70, 170, 110, 0x00FF0000));

    // A child partly outside its parent shows the part inside.
    SetWindowPos(child, nullptr, 180, -10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(AllOf(parent, 180, 0, 200, 30, 0x00FF0000));

    ShowWindow(child, SW_HIDE);
    Paint(parent, 0x000000FF);
    Paint(child, 0x0000FF00);
    EXPECT_TRUE(AllOf(parent, 0, 0, 200, 120, 0x000000FF));
}

// A display reports keys to the top-level window; they reach the child that has the focus, and
// the top-level window itself when the focus is elsewhere.
TEST_F(ChildWindows, KeysGoToTheFocusedChild) {
    const HWND parent = MakeWindow(200, 120, nullptr, WS_OVERLAPPEDWINDOW);
    const HWND child = MakeWindow(50, 40, nullptr, WS_CHILD | WS_VISIBLE, parent);
    const HWND other = MakeWindow(200, 120, nullptr, WS_OVERLAPPEDWINDOW);
    ASSERT_NE(child, nullptr);
    for (const auto& [focus, target] :
         {std::pair{child, child}, std::pair{other, parent}, std::pair{parent, parent}}) {
        SetFocus(focus);
        messages_.clear();
        DvTestQueueKey('A', true, parent);
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        const std::vector<fixtures::RecordedMessage> keys = Received(WM_KEYDOWN);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].window, target);
        DvTestQueueKey('A', false, parent);
    }
}

}  // namespace
