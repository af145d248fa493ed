// Presents onto a window DC: the pixels land in the client store, the test clock moves by its
// step, DRAVIK_QUIT_AFTER_FRAMES closes the first window, and values that are no count are
// refused with a warning.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PlatformFixture.h"
#include "win32/kernel/Settings.h"

namespace {

class PresentTest : public PlatformTest {
  protected:
    void TearDown() override {
        unsetenv("DRAVIK_QUIT_AFTER_FRAMES");
        unsetenv("DRAVIK_QUIT_AFTER_MS");
        unsetenv("DRAVIK_SCREENSHOT");
        PlatformTest::TearDown();
    }

    // Presents a 2 x 2 top-down 32-bit picture at (1, 1).
    static int Present(HDC dc) {
        static const uint32_t pixels[4] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 2;
        info.bmiHeader.biHeight = -2;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        return SetDIBitsToDevice(dc, 1, 1, 2, 2, 0, 0, 0, 2, pixels, &info, DIB_RGB_COLORS);
    }
};

TEST_F(PresentTest, PresentFillsTheClientStoreAndMovesTheClock) {
    const HWND window = MakeWindow(4, 3);
    const HDC dc = GetDC(window);
    dvtest::InstallTestClock(0xFFFFFFF8u);
    dvtest::SetClockStepPerPresent(16);
    EXPECT_EQ(Present(dc), 2);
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
    EXPECT_EQ(Present(dc), 0);
    EXPECT_EQ(dvtest::PresentCount(), 1u);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
}

TEST_F(PresentTest, QuitAfterFramesClosesTheFirstWindowOnce) {
    setenv("DRAVIK_QUIT_AFTER_FRAMES", "2", 1);
    dvtest::ResetPlatform();
    ASSERT_NE(RegisterClassExA(&windowClass_), 0);
    const HWND first = MakeWindow(4, 4);
    const HWND second = MakeWindow(4, 4);
    const HDC dc = GetDC(second);
    MSG msg{};
    Present(dc);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    Present(dc);
    Present(dc);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, first);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ReleaseDC(second, dc);
}

TEST_F(PresentTest, QuitAfterValuesThatAreNoCountAreRefusedAloud) {
    const char* const values[] = {"0", "-2", "ten", "3 frames", "99999999999999999999"};
    for (const char* name : {"DRAVIK_QUIT_AFTER_FRAMES", "DRAVIK_QUIT_AFTER_MS"}) {
        for (const char* value : values) {
            SCOPED_TRACE(testing::Message() << name << "=" << value);
            setenv(name, value, 1);
            testing::internal::CaptureStderr();
            dvtest::ResetPlatform();
            const std::string warnings = testing::internal::GetCapturedStderr();
            EXPECT_NE(warnings.find(std::string("ignoring ") + name + "=" + value),
                      std::string::npos)
                << warnings;
            EXPECT_EQ(dvplatform::CurrentSettings().quitAfterFrames, 0);
            EXPECT_EQ(dvplatform::CurrentSettings().quitAfterMs, 0);
            unsetenv(name);
        }
    }
}

TEST_F(PresentTest, QuitAfterTimeClosesTheFirstWindowOnTheTestClock) {
    setenv("DRAVIK_QUIT_AFTER_MS", "500", 1);
    dvtest::ResetPlatform();
    ASSERT_NE(RegisterClassExA(&windowClass_), 0);
    dvtest::InstallTestClock(1000);
    const HWND window = MakeWindow(4, 4);
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // GetMessageA waits for the moment instead of giving up, and the clock jumps there.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(GetTickCount(), 1500u);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);

    // With no window when the moment comes, it passes and nothing waits for it any more.
    dvtest::ResetPlatform();
    dvtest::InstallTestClock(0);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(GetTickCount(), 500u);
}

TEST_F(PresentTest, ScreenshotIsWrittenWhenTheFirstWindowIsDestroyed) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("dravik_screenshot_" + std::to_string(getpid()) + ".png");
    std::filesystem::remove(file);
    setenv("DRAVIK_SCREENSHOT", file.c_str(), 1);
    dvtest::ResetPlatform();
    ASSERT_NE(RegisterClassExA(&windowClass_), 0);
    const HWND window = MakeWindow(4, 3);
    const HDC dc = GetDC(window);
    Present(dc);
    ReleaseDC(window, dc);
    EXPECT_FALSE(std::filesystem::exists(file));
    DestroyWindow(window);
    ASSERT_TRUE(std::filesystem::exists(file));
    char signature[8] = {};
    std::ifstream(file, std::ios::binary).read(signature, sizeof(signature));
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(file);
}

}  // namespace
