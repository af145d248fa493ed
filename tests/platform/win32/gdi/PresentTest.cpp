// Presents onto a window DC: the pixels land in the client store and the test clock moves by its
// step.
#include "PlatformFixture.h"

using fixtures::PlatformTest;

namespace {

using PresentTest = PlatformTest;

TEST_F(PresentTest, PresentFillsTheClientStoreAndMovesTheClock) {
    const HWND window = MakeWindow(4, 3);
    const HDC dc = GetDC(window);
    dvtest::InstallTestClock(0xFFFFFFF8u);
    dvtest::SetClockStepPerPresent(16);
    EXPECT_EQ(PresentTwoByTwo(dc), 2);
    const dvtest::ClientImage image = dvtest::ReadClientPixels(window);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    EXPECT_EQ(image.At(0, 0), 0u);
    EXPECT_EQ(image.At(1, 1), 0x112233u);
    EXPECT_EQ(image.At(2, 2), 0xAABBCCu);
    EXPECT_EQ(dvtest::PresentCount(), 1u);
    EXPECT_EQ(GetTickCount(), 8u);

    // A DC of a destroyed window draws nothing and fails.
    DestroyWindow(window);
    EXPECT_EQ(PresentTwoByTwo(dc), 0);
    EXPECT_EQ(dvtest::PresentCount(), 1u);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
}

}  // namespace
