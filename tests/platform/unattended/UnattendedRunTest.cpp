// Unattended runs: DRAVIK_QUIT_AFTER_FRAMES and DRAVIK_QUIT_AFTER_MS close the first window once,
// values that are no count are refused with a warning, and DRAVIK_SCREENSHOT writes the first
// window's client area when it is destroyed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PlatformFixture.h"
#include "win32/kernel/Settings.h"

using fixtures::PlatformTest;

namespace {

// Runs the platform with its unattended settings and watches what they do to windows, messages and
// files. Each test puts a variable in the environment first and then calls
// dvtest::ResetPlatform(), which reads it; windows are made after that. A quit setting shows up as
// a WM_CLOSE message in the queue, and the screenshot as a file on disk. TearDown clears the
// variables, as the environment is shared by the whole process.
class UnattendedRunTest : public PlatformTest {
  protected:
    void TearDown() override {
        unsetenv("DRAVIK_QUIT_AFTER_FRAMES");
        unsetenv("DRAVIK_QUIT_AFTER_MS");
        unsetenv("DRAVIK_SCREENSHOT");
        PlatformTest::TearDown();
    }
};

TEST_F(UnattendedRunTest, QuitAfterFramesClosesTheFirstWindowOnce) {
    setenv("DRAVIK_QUIT_AFTER_FRAMES", "2", 1);
    dvtest::ResetPlatform();
    ASSERT_NE(RegisterClassExA(&windowClass_), 0);
    const HWND first = MakeWindow(4, 4);
    const HWND second = MakeWindow(4, 4);
    // The presents go to the second window while the close is expected at the first: frames count
    // whichever window shows them.
    const HDC dc = GetDC(second);
    MSG msg{};
    PresentTwoByTwo(dc);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    PresentTwoByTwo(dc);
    // This third present is past the limit of 2 and must not queue a second WM_CLOSE.
    PresentTwoByTwo(dc);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, first);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    ReleaseDC(second, dc);
}

TEST_F(UnattendedRunTest, QuitAfterValuesThatAreNoCountAreRefusedAloud) {
    // Zero, a negative number, a word, a number with text after it, and a number too large for 64
    // bits.
    const char* const values[] = {"0", "-2", "ten", "3 frames", "99999999999999999999"};
    for (const char* name : {"DRAVIK_QUIT_AFTER_FRAMES", "DRAVIK_QUIT_AFTER_MS"}) {
        for (const char* value : values) {
            SCOPED_TRACE(testing::Message() << name << "=" << value);
            setenv(name, value, 1);
            testing::internal::CaptureStderr();
            // The capture encloses the reset because the variables are read, and the warnings
            // written, during it.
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

TEST_F(UnattendedRunTest, QuitAfterTimeClosesTheFirstWindowOnTheTestClock) {
    setenv("DRAVIK_QUIT_AFTER_MS", "500", 1);
    dvtest::ResetPlatform();
    ASSERT_NE(RegisterClassExA(&windowClass_), 0);
    dvtest::InstallTestClock(1000);
    const HWND window = MakeWindow(4, 4);
    MSG msg{};
    // Looking for a message does not move the test clock: it still stands at 1000, short of 1500,
    // so no close is due.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // GetMessageA waits for the moment instead of giving up, and the clock jumps there.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    // The clock started at 1000 and jumped by the 500 ms of the setting.
    EXPECT_EQ(GetTickCount(), 1500u);
    // The close comes once; with nothing left to wait for, the call returns -1 instead of
    // blocking.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);

    // With no window when the moment comes, it passes and nothing waits for it any more.
    dvtest::ResetPlatform();
    // The variable is still set, so the reset has armed the 500 ms again, this time with no window
    // made.
    dvtest::InstallTestClock(0);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(GetTickCount(), 500u);
}

TEST_F(UnattendedRunTest, ScreenshotIsWrittenWhenTheFirstWindowIsDestroyed) {
    // The process id keeps test runs at the same time from sharing a file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("dravik_screenshot_" + std::to_string(getpid()) + ".png");
    // A file left by an earlier run would make the later existence checks meaningless.
    std::filesystem::remove(file);
    setenv("DRAVIK_SCREENSHOT", file.c_str(), 1);
    dvtest::ResetPlatform();
    ASSERT_NE(RegisterClassExA(&windowClass_), 0);
    const HWND window = MakeWindow(4, 3);
    const HDC dc = GetDC(window);
    PresentTwoByTwo(dc);
    ReleaseDC(window, dc);
    EXPECT_FALSE(std::filesystem::exists(file));
    DestroyWindow(window);
    ASSERT_TRUE(std::filesystem::exists(file));
    char signature[8] = {};
    std::ifstream(file, std::ios::binary).read(signature, sizeof(signature));
    // A PNG file starts with the byte 0x89, so the letters are at offsets 1 to 3.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(file);
}

}  // namespace
