// Timers through the queue, with the test clock.
#include "PlatformFixture.h"

using fixtures::PlatformTest;

using TimersTest = PlatformTest;

namespace {
// This is shared by the whole file because a timer procedure is a plain function and cannot
// capture. A test that uses it has to clear it first.
std::vector<DWORD> g_procCalls;
void CALLBACK RecordTimer(HWND, UINT, UINT_PTR, DWORD now) {
    g_procCalls.push_back(now);
}
}  // namespace

TEST_F(TimersTest, TickCountFollowsTheTestClockAndWraps) {
    dvtest::InstallTestClock(0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    // The start is 16 below the wrap, so adding 32 gives 0x10. The sleep then adds 100, which is
    // 0x64, and gives 0x74.
    dvtest::AdvanceTestClock(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    Sleep(100);  // passes at once and moves the clock
    EXPECT_EQ(GetTickCount(), 0x74u);
    dvtest::SetTestClock(0x50);  // below: the count wrapped again
    EXPECT_EQ(GetTickCount(), 0x50u);
    dvtest::UninstallTestClock();
    const DWORD a = GetTickCount();
    // Unsigned subtraction gives the elapsed time even if the real count wraps between the two
    // calls.
    EXPECT_LE(static_cast<DWORD>(GetTickCount() - a), 1000u);
}

TEST_F(TimersTest, GetMessageMovesTheTestClockToTheNextTimerAcrossTheWrap) {
    dvtest::InstallTestClock(0xFFFFFF00u);
    const HWND window = MakeWindow();
    ASSERT_EQ(SetTimer(window, 5, 100, nullptr), 5u);
    ASSERT_EQ(SetTimer(window, 6, 300, nullptr), 6u);
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // not due yet
    std::vector<std::pair<UINT_PTR, DWORD>> fired;
    for (int i = 0; i < 4; ++i) {
        // No time passes by itself under the test clock. Each call with nothing due moves the
        // clock to the next timer.
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        ASSERT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
        fired.push_back({msg.wParam, GetTickCount()});
    }
    // Timer 5 fires each 0x64 ms and timer 6 after 0x12C ms. From 0xFFFFFF00 both the third beat
    // of 5 and the first of 6 fall on 0x2C, past the wrap, and 5 is reported first.
    const std::vector<std::pair<UINT_PTR, DWORD>> expected{
        {5, 0xFFFFFF64u}, {5, 0xFFFFFFC8u}, {5, 0x2Cu}, {6, 0x2Cu}};
    EXPECT_EQ(fired, expected);
    ASSERT_TRUE(KillTimer(window, 5));
    EXPECT_FALSE(KillTimer(window, 5));
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, 6u);
    // With timer 5 gone the clock jumps a full period of timer 6: 0x2C + 0x12C = 0x158.
    EXPECT_EQ(GetTickCount(), 0x158u);
    KillTimer(window, 6);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
}

TEST_F(TimersTest, LateLoopGetsOneTimerMessageAndPeekDoesNotReset) {
    dvtest::InstallTestClock(1000);
    const HWND window = MakeWindow();
    SetTimer(window, 1, 50, nullptr);
    // Ten periods of 50 ms pass here, but missed beats do not pile up: one message is delivered.
    dvtest::AdvanceTestClock(500);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Setting it again restarts it; destroying the window kills it.
    SetTimer(window, 1, 50, nullptr);
    DestroyWindow(window);
    dvtest::AdvanceTestClock(100);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(TimersTest, TimerProcIsCalledByDispatch) {
    dvtest::InstallTestClock(0);
    g_procCalls.clear();
    // A null window with id 0 lets SetTimer choose the id, which is needed later for KillTimer.
    const UINT_PTR id = SetTimer(nullptr, 0, 5, RecordTimer);  // at least 10 ms
    ASSERT_NE(id, 0u);
    MSG msg{};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.wParam, id);
    EXPECT_EQ(GetTickCount(), 10u);
    DispatchMessageA(&msg);
    EXPECT_EQ(g_procCalls, std::vector<DWORD>{10u});
    EXPECT_TRUE(KillTimer(nullptr, id));
}
