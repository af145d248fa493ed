// Message boxes headless: logged with owner, text and caption, answered at once; held open by
// a test, a box keeps the thread's messages running while its owner takes no input.
#include <algorithm>

#include "PlatformFixture.h"

using fixtures::PlatformTest;
using fixtures::RecordedMessage;

using MessageBoxTest = PlatformTest;

TEST_F(MessageBoxTest, BoxesAreLoggedAndAnswerTheirDefaultButton) {
    const HWND owner = MakeWindow();
    // The Korean text checks that bytes outside ASCII reach the log unchanged.
    EXPECT_EQ(MessageBoxA(owner, "윈도우 핸들값이 NULL입니다.", "DirectSound", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Quit?", "Game", MB_YESNO | MB_ICONQUESTION), IDYES);
    // A null text is logged as an empty string, while a null caption becomes "Error".
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OKCANCEL), IDOK);
    const auto log = dvtest::MessageBoxLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].owner, owner);
    EXPECT_EQ(log[0].text, "윈도우 핸들값이 NULL입니다.");
    EXPECT_EQ(log[0].caption, "DirectSound");
    EXPECT_EQ(log[1].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(log[2].text, "");
    EXPECT_EQ(log[2].caption, "Error");

    // From here the set answer takes the place of the default button, which for MB_OKCANCEL was
    // IDOK above.
    dvtest::SetMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDCANCEL);
    dvtest::ClearMessageBoxLog();
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());
}

TEST_F(MessageBoxTest, WhileOpenTheQueueRunsAndTheOwnerTakesNoInput) {
    // The clock is installed before the timer is set, so the timer counts in test time: advancing
    // by 50 in the callback makes the 50 ms timer due without any waiting.
    dvtest::InstallTestClock(1000);
    const HWND owner = MakeWindow(200, 100);
    const HWND child = MakeWindow(50, 50, nullptr, WS_CHILD | WS_VISIBLE, owner);
    const HWND other = MakeWindow(200, 100);
    ShowWindow(owner, SW_SHOW);
    ShowWindow(other, SW_SHOW);
    // Both windows are painted now, so a WM_PAINT seen while the box is open must come from the
    // InvalidateRect in the callback.
    UpdateWindow(owner);
    UpdateWindow(other);
    SetTimer(owner, 7, 50, nullptr);
    bool open = false;
    std::vector<RecordedMessage> whileOpen;
    // Only messages arriving between the opening callback and the return of MessageBoxA are
    // recorded. Returning false leaves the message to its usual handling.
    handler_ = [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
        if (open) whileOpen.push_back({window, message, wParam, lParam});
        return false;
    };
    // Queues one thing of each sort while the box is open: a posted message, a repaint, a due
    // timer and input for three windows. The box's loop must then deliver all but the input for
    // the owner and its child.
    dvtest::OnMessageBoxOpen([&](HWND boxOwner) {
        EXPECT_EQ(boxOwner, owner);
        open = true;
        PostMessageA(other, WM_APP, 1, 2);
        InvalidateRect(owner, nullptr, TRUE);
        dvtest::AdvanceTestClock(50);
        // Keys and clicks for the owner and its child are dropped; another window gets its own.
        dvtest::InjectKey(owner, 'A', true);
        dvtest::InjectMouse(owner, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
        dvtest::InjectMouse(child, WM_MOUSEMOVE, 1, 1);
        dvtest::InjectKey(other, 'B', true);
    });
    EXPECT_EQ(MessageBoxA(owner, "text", "caption", MB_OKCANCEL), IDOK);
    // Stops the recording, so the key sent after the box closed cannot count as one that arrived
    // during it.
    open = false;

    const auto arrived = [&](HWND window, UINT message) {
        return std::any_of(whileOpen.begin(), whileOpen.end(), [&](const RecordedMessage& m) {
            return m.window == window && m.message == message;
        });
    };
    EXPECT_TRUE(arrived(other, WM_APP));
    EXPECT_TRUE(arrived(owner, WM_PAINT));
    EXPECT_TRUE(arrived(owner, WM_TIMER));
    EXPECT_TRUE(arrived(owner, WM_ENTERIDLE));
    EXPECT_TRUE(arrived(other, WM_KEYDOWN));
    EXPECT_FALSE(arrived(owner, WM_KEYDOWN));
    EXPECT_FALSE(arrived(owner, WM_LBUTTONDOWN));
    EXPECT_FALSE(arrived(child, WM_MOUSEMOVE));

    // Closed, the box leaves its owner enabled again.
    dvtest::InjectKey(owner, 'C', true);
    MSG message{};
    // The filter takes WM_KEYDOWN alone, so other messages still waiting do not get in the way.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(message.hwnd, owner);
    EXPECT_EQ(message.wParam, WPARAM{'C'});
}

// A quit gives the answer of backing out: IDCANCEL where there is a Cancel button, IDNO for Yes
// and No, and IDOK when OK is the only button.
TEST_F(MessageBoxTest, AQuitWhileOpenClosesTheBoxAndStaysForTheOuterLoop) {
    const struct {
        UINT type;
        int answer;
    } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The callback is installed anew for each case.
        dvtest::OnMessageBoxOpen([](HWND) { PostQuitMessage(3); });
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer);
        MSG message{};
        // PM_REMOVE matters here: a quit left in the queue would still be waiting when the next
        // case opens its box.
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, UINT{WM_QUIT});
        EXPECT_EQ(message.wParam, 3u);
    }
}
