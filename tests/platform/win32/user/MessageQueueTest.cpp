// The message queue: posted and sent messages, quit, painting, input and waiting.
#include "PlatformFixture.h"

using fixtures::PlatformTest;

using MessageQueueTest = PlatformTest;

TEST_F(MessageQueueTest, PostedMessagesArriveInOrderAndSentOnesAtOnce) {
    const HWND window = MakeWindow();
    // Creating the window already sent it messages, so the record is cleared to let the size check
    // below count just what this test sends.
    messages_.clear();
    // Returning true makes *result the answer of the call, so a wParam of 21 comes back from
    // SendMessageA as 42. Returning false leaves the message to default handling, which is how the
    // other messages in this test end up with 0.
    handler_ = [](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
        if (message != WM_USER + 1) return false;
        *result = static_cast<LRESULT>(wParam * 2);
        return true;
    };
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 21, 0), 42);
    // Nothing has been taken from the queue yet, so the one recorded message shows that
    // SendMessageA ran the window procedure before it returned.
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(SendMessageA(nullptr, WM_USER + 1, 21, 0), 0);

    ASSERT_TRUE(PostMessageA(window, WM_USER + 2, 1, 0));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 3, 2, 0));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 4, 3, 0));  // a thread message
    MSG msg{};
    // PM_NOREMOVE leaves WM_USER + 2 at the head of the queue. It stays there while the two
    // younger messages are picked out below, and GetMessageA finally takes it.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    // A filter picks the matching message out of order.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // A window filter of -1 matches just messages posted without a window, so WM_USER + 4 is
    // returned although WM_USER + 2 is older and still waiting.
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 4));
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_EQ(messages_.back().message, static_cast<UINT>(WM_USER + 2));
    // The range filter, the thread filter and GetMessageA have each removed one of the three
    // posted messages, so the queue must now be empty.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Posting to a handle that names no window fails at once instead of queueing a message nobody
    // could receive.
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x8), WM_USER, 0, 0));
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
    const HWND window = MakeWindow();
    PostMessageA(window, WM_USER, 0, 0);
    // The quit request does not overtake the message posted before it: the first GetMessageA still
    // returns TRUE with WM_USER, and the second one reports the quit.
    PostQuitMessage(7);
    MSG msg{};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    // WM_QUIT ignores the filter range.
    EXPECT_EQ(GetMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST), FALSE);
    // A return of FALSE still fills in msg, and wParam carries the exit code given to
    // PostQuitMessage.
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    // Taking WM_QUIT uses up the request, so a later loop on the same thread would not end at
    // once.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, CloseDestroysThroughDefWindowProcAndTheLoopEnds) {
    const HWND window = MakeWindow();
    // The handler returns false even for WM_DESTROY, so it only adds the quit request. WM_CLOSE
    // passes through it to the default procedure, which is what destroys the window.
    handler_ = [](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_DESTROY) PostQuitMessage(0);
        return false;
    };
    dvtest::InjectClose(window);
    MSG msg{};
    // The cap keeps the test from looping on if no quit arrives: the tenth message ends the loop
    // without being dispatched. A result of -1 ends it as well, so the check for WM_QUIT
    // afterwards proves which way the loop ended.
    int loops = 0;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && ++loops < 10) DispatchMessageA(&msg);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Received(WM_CLOSE).size(), 1u);
}

TEST_F(MessageQueueTest, PaintIsReportedWhileInvalidAndAfterPostedMessages) {
    const HWND window = MakeWindow(100, 50);
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // hidden: nothing to paint
    ShowWindow(window, SW_SHOW);
    // This is posted after the window became invalid and is still returned first, because WM_PAINT
    // is reported only when no posted message is waiting.
    PostMessageA(window, WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    // Removing WM_PAINT does not validate: it stays until painted.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));

    RECT painted{};
    // This handler stays installed for the UpdateWindow step further down, and each paint
    // overwrites the captured rectangle. The BeginPaint and EndPaint pair is what validates the
    // window; a handler that returned true without it would leave WM_PAINT coming back.
    handler_ = [&](HWND wnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != WM_PAINT) return false;
        PAINTSTRUCT paint;
        EXPECT_NE(BeginPaint(wnd, &paint), nullptr);
        painted = paint.rcPaint;
        EndPaint(wnd, &paint);
        return true;
    };
    // The first WM_PAINT was taken and never dispatched. Dispatching the second one is enough,
    // since both report the same invalid area.
    DispatchMessageA(&msg);
    EXPECT_EQ(painted.right, 100);
    EXPECT_EQ(painted.bottom, 50);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    // A part invalidated again, clipped to the client area; UpdateWindow paints at once.
    const RECT part{90, 40, 200, 200};
    // The part reaches to 200, 200 but the client area ends at 100, 50, so the rectangle to paint
    // becomes 90, 40 to 100, 50.
    InvalidateRect(window, &part, FALSE);
    messages_.clear();
    // No message is fetched or dispatched here, so the recorded WM_PAINT must have gone straight
    // to the window procedure.
    UpdateWindow(window);
    EXPECT_EQ(Received(WM_PAINT).size(), 1u);
    EXPECT_EQ(painted.left, 90);
    EXPECT_EQ(painted.right, 100);
    EXPECT_EQ(painted.bottom, 50);

    // DefWindowProcA validates as well.
    handler_ = nullptr;
    InvalidateRect(window, nullptr, TRUE);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, GetMessageGivesUpWhenNothingCanCome) {
    MSG msg{};
    // With no window, timer or posted message a blocking wait would never end, so the call returns
    // -1 instead. Loops must therefore test for a result above 0, not merely for non-zero.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    const HWND window = MakeWindow();
    EXPECT_EQ(GetMessageA(&msg, window, 0, 0), -1);  // a hidden window: nothing to paint
    // A filter on a handle that is no window, and a null message pointer in the next call, are
    // answered with -1 too.
    EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(0x1234), 0, 0), -1);
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST_F(MessageQueueTest, InjectedKeysBecomeKeyMessagesAndCharacters) {
    const HWND window = MakeWindow();
    dvtest::InjectKey(window, 'A', true);
    dvtest::InjectKey(window, 'A', false);
    dvtest::InjectKey(window, VK_LEFT, true);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    // Bits 16 to 23 of lParam hold the scan code.
    EXPECT_EQ((msg.lParam >> 16) & 0xFF, 0x1E);  // scan code of A
    // The release of A is already injected, yet the key still reads as down: the key state follows
    // the messages taken from the queue, not the moment of injection.
    EXPECT_EQ(GetKeyState('A') & 0x8000, 0x8000);
    // The character lands ahead of the waiting WM_KEYUP, so the next peek sees WM_CHAR. Shift is
    // not down, hence the lower case letter.
    TranslateMessage(&msg);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
    // Bit 31 of lParam is set on a release. LPARAM{1} keeps the shift from overflowing a 32-bit
    // int.
    EXPECT_NE(msg.lParam & (LPARAM{1} << 31), 0);
    EXPECT_EQ(GetKeyState('A') & 0x8000, 0);
    EXPECT_TRUE(TranslateMessage(&msg));  // a key message, though it gives no character
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_LEFT));
    // The mask is one bit wider than the one used for A, to include bit 24, the extended key flag:
    // 0x100 plus scan code 0x4B gives 0x14B.
    EXPECT_EQ((msg.lParam >> 16) & 0x1FF, 0x14B);  // extended scan code
    EXPECT_TRUE(TranslateMessage(&msg));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // no character for arrows
}

TEST_F(MessageQueueTest, InjectedMouseFocusAndResize) {
    const HWND first = MakeWindow();
    const HWND second = MakeWindow();
    dvtest::InjectMouse(first, WM_LBUTTONDOWN, 12, 34, MK_LBUTTON);
    dvtest::InjectFocus(second, true);
    dvtest::InjectResize(first, 320, 240);
    MSG msg{};
    // One peek follows all three injections. The mouse message it returns, the active window and
    // the new client size are then checked without fetching anything more.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
    // The position is packed into lParam, x in the low word and y in the high word.
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 12);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 34);
    EXPECT_EQ(GetActiveWindow(), second);
    ASSERT_EQ(Received(WM_ACTIVATE).size(), 1u);
    EXPECT_EQ(Received(WM_ACTIVATE)[0].window, second);
    RECT client{};
    GetClientRect(first, &client);
    EXPECT_EQ(client.right, 320);
    dvtest::InjectFocus(second, false);
    // The result does not matter here. The call gives the queue its chance to take in the lost
    // focus before the active window is read.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(MessageQueueTest, PeekingWithAWindowFilterSkipsOtherWindows) {
    const HWND first = MakeWindow();
    const HWND second = MakeWindow();
    PostMessageA(first, WM_USER, 1, 0);
    PostMessageA(second, WM_USER, 2, 0);
    MSG msg{};
    // The message for the first window is older but does not match the filter. It stays queued,
    // which the last check relies on: only destroying that window makes it disappear.
    ASSERT_TRUE(PeekMessageA(&msg, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // Destroying a window drops what was posted to it.
    DestroyWindow(first);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}
