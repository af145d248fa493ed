// The frame procedure: pacing of one record, the frame rate, the two message handlers, the
// DirectInput keyboard's activation and loss, and the status line.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "EngineContainer.h"
#include "FrameTestSupport.h"
#include "InputHub.h"
#include "PlatformTesting.h"

using fixtures::FrameEngine;
using fixtures::SmallRecord;
using fixtures::TestClock;

namespace {

TEST(FramePacing, CatchingUpStopsAfterTheFrameRateOfCalls) {
    TestClock clock;
    FrameEngine engine(SmallRecord(true, false));
    CFrameControl& frames = engine.frames();
    FRAMETIMING timing{};
    frames.SetFrameRateOf(&timing, 3);  // period 333 ms
    timing.measuredTime = 5000;         // deficit 4667 ms, far longer than the calls below
    EXPECT_TRUE(frames.IsFrameDue(&timing));
    EXPECT_TRUE(timing.catchingUp);
    EXPECT_EQ(timing.deficit, 4667);
    EXPECT_EQ(timing.framesToSkip, 14);
    // Calls counted 0 to 3 are due, from the fifth on none is.
    for (int call = 0; call < 4; ++call) EXPECT_TRUE(frames.IsFrameDue(&timing)) << call;
    EXPECT_FALSE(frames.IsFrameDue(&timing));
    EXPECT_FALSE(frames.IsFrameDue(&timing));
    clock.Advance(4668);
    EXPECT_TRUE(frames.IsFrameDue(&timing));
    EXPECT_FALSE(timing.catchingUp);
    EXPECT_EQ(timing.deficit, 0);
}

TEST(FramePacing, ARecordWithoutAPeriodCountsAsOneMillisecond) {
    TestClock clock;
    FrameEngine engine(SmallRecord(true, false));
    FRAMETIMING timing{};
    timing.measuredTime = 5;
    EXPECT_TRUE(engine.frames().IsFrameDue(&timing));
    EXPECT_TRUE(timing.catchingUp);
    EXPECT_EQ(timing.deficit, 5);
    EXPECT_EQ(timing.framesToSkip, 5);
}

struct RateCase {
    uint16_t fps;
    uint16_t storedFps;  // the record's rate afterwards
    int32_t period;
};

TEST(FrameRate, PeriodIsAThousandDividedByTheRateAndAtLeastOne) {
    TestClock clock;
    FrameEngine engine(SmallRecord(true, false));
    const RateCase cases[] = {
        {80, 80, 12},
        {1, 1, 1000},
        {999, 999, 1},
        {1000, 1000, 1},
        {1001, 1001, 1},
        {65535, 65535, 1},
        // A rate of 0 has no period: it is refused, rate and period stay.
        {0, 65535, 1},
    };
    FRAMETIMING timing{};
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.fps);
        engine.frames().SetFrameRateOf(&timing, c.fps);
        EXPECT_EQ(engine.record().fps, c.storedFps);
        EXPECT_EQ(timing.period, c.period);
    }
    engine.core().SetFrameRate(50);  // through the root's routing
    EXPECT_EQ(engine.record().fps, 50);
    engine.core().SetFrameRate(0);
    EXPECT_EQ(engine.record().fps, 50);
}

// One row of a message handler's table.
struct MessageCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LONG result;  // GameProc; for GameProcMFC 1 is true and 0 false
    bool frame;
    bool defWindowProc;
    bool quit;
};

constexpr UINT kIgnored = 0x07E8;

// Sends each case's message through `send` (the procedure under test, given the engine, the
// case and a DC of the window) on a fresh engine with frame updates on and then off, and
// checks its result, whether a frame ran, whether DefWindowProcA was called and whether a
// quit message was posted.
template <size_t N, typename Send>
void CheckMessageTable(const MessageCase (&cases)[N], Send send) {
    TestClock clock;
    for (const bool update : {true, false}) {
        FrameEngine engine(SmallRecord(false, false));
        engine.core().SetUpdateFrame(update);
        const HDC dc = GetDC(engine.window());
        for (const MessageCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (update ? "" : ", no update"));
            const int statusLines = engine.view().statusLines;
            const uint64_t defCalls = fixtures::DefWindowProcCalls();
            EXPECT_EQ(send(engine, c, dc), c.result);
            EXPECT_EQ(engine.view().statusLines > statusLines, c.frame && update);
            EXPECT_EQ(fixtures::DefWindowProcCalls() > defCalls, c.defWindowProc);
            EXPECT_EQ(fixtures::TakeQuitMessage(), c.quit);
        }
        ReleaseDC(engine.window(), dc);
    }
}

TEST(GameProc, HandlesEachMessageAsItsTableSays) {
    const MessageCase cases[] = {
        {"WM_DESTROY", WM_DESTROY, 0, 0, false, false, true},
        {"WM_SIZE", WM_SIZE, 0, 0, false, false, false},
        {"WM_ACTIVATE", WM_ACTIVATE, WA_ACTIVE, 1, false, false, false},
        {"WM_ACTIVATE inactive", WM_ACTIVATE, WA_INACTIVE, 1, false, false, false},
        {"WM_KEYDOWN", WM_KEYDOWN, VK_LEFT, 0, true, false, false},
        {"WM_KEYUP", WM_KEYUP, VK_LEFT, 0, true, false, false},
        {"WM_MOUSEMOVE", WM_MOUSEMOVE, 0, 0, true, false, false},
        {"WM_RBUTTONDOWN", WM_RBUTTONDOWN, 0, 0, false, false, true},
        {"0x07E8", kIgnored, 0, 0, false, false, false},
        {"WM_NULL", WM_NULL, 0, 0, true, true, false},
        {"WM_TIMER", WM_TIMER, 1, 0, true, true, false},
    };
    CheckMessageTable(cases, [](FrameEngine& engine, const MessageCase& c, HDC) {
        return engine.core().GameProc(engine.window(), c.message, c.wParam, 0);
    });
}

TEST(GameProc, SizeStoresTheClientRectangle) {
    TestClock clock;
    FrameEngine engine(SmallRecord(false, false));
    RECT client{};
    ASSERT_TRUE(GetClientRect(engine.window(), &client));
    engine.record().windowRect = RECT{5, 6, 7, 8};
    engine.record().viewRect = RECT{1, 2, 3, 4};
    engine.core().GameProc(engine.window(), WM_SIZE, 0, 0);
    const RECT window = engine.record().windowRect;
    const RECT view = engine.record().viewRect;
    EXPECT_EQ(std::memcmp(&window, &client, sizeof client), 0);
    EXPECT_EQ(view.left, 0);
    EXPECT_EQ(view.top, 0);
    EXPECT_EQ(view.right, client.right - client.left);
    EXPECT_EQ(view.bottom, client.bottom - client.top);
}

TEST(GameProcMFC, HandlesEachMessageAsItsTableSays) {
    const MessageCase cases[] = {
        {"WM_ACTIVATE", WM_ACTIVATE, WA_ACTIVE, 1, false, false, false},
        {"WM_KEYDOWN", WM_KEYDOWN, VK_LEFT, 0, true, false, false},
        {"WM_KEYUP", WM_KEYUP, VK_LEFT, 0, true, false, false},
        {"WM_MOUSEMOVE", WM_MOUSEMOVE, 0, 0, true, false, false},
        {"WM_RBUTTONDOWN", WM_RBUTTONDOWN, 0, 0, false, false, true},
        {"0x07E8", kIgnored, 0, 0, false, false, false},
        {"WM_DESTROY", WM_DESTROY, 0, 1, true, false, false},
        {"WM_SIZE", WM_SIZE, 0, 1, true, false, false},
        {"WM_PAINT", WM_PAINT, 0, 1, true, false, false},
    };
    // The result is a bool: 1 in the table for true, 0 for false.
    CheckMessageTable(cases, [](FrameEngine& engine, const MessageCase& c, HDC dc) {
        return engine.core().GameProcMFC(engine.window(), c.message, c.wParam, 0, dc) ? LONG{1}
                                                                                      : LONG{0};
    });
}

// An engine with the DirectInput keyboard, made before its window is shown (as the host makes
// it); the window is then shown and its activation sent to the engine.
class KeyboardEngine : public FrameEngine {
  public:
    KeyboardEngine() : FrameEngine(Record()) {
        ShowWindow(window(), SW_SHOW);
        core().GameProc(window(), WM_ACTIVATE, WA_ACTIVE, 0);
    }
    CInputHub& hub() { return *core().GetContainer()->GetInputHub(); }

  private:
    static _ENGINE Record() {
        _ENGINE record = SmallRecord(false, false);
        record.useDirectInput = 1;
        return record;
    }
};

// Only the low word of WM_ACTIVATE's wParam is the activation; the high word is the minimised
// flag, so 0x10000 is an inactive window.
TEST(KeyboardActivation, OnlyTheLowWordOfWParamCounts) {
    const struct {
        WPARAM wParam;
        bool acquired;
    } cases[] = {{WA_ACTIVE, true},    {0x10000, false}, {WA_CLICKACTIVE, true},
                 {WA_INACTIVE, false}, {0x10002, true},  {0x10000, false}};
    TestClock clock;
    for (const bool mfc : {false, true}) {
        KeyboardEngine engine;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.wParam << (mfc ? " MFC" : ""));
            if (mfc) {
                EXPECT_TRUE(
                    engine.core().GameProcMFC(engine.window(), WM_ACTIVATE, c.wParam, 0, nullptr));
            } else {
                EXPECT_EQ(engine.core().GameProc(engine.window(), WM_ACTIVATE, c.wParam, 0), 1);
            }
            EXPECT_EQ(engine.hub().IsAcquired(), c.acquired);
        }
    }
}

constexpr const char* kKeyboardLostText =
    "키보드버퍼를 얻어오는데 실패했습니다. 프로그램을 종료합니다.";

// A keyboard lost while acquired, whose acquisition is refused every time: the Win32 handler
// tells the user once and ends the program; the MFC handler never polls.
TEST(KeyboardLost, OneMessageThenTheProgramEnds) {
    TestClock clock;
    dvtest::ClearMessageBoxLog();
    KeyboardEngine engine;
    engine.core().SetUpdateFrame(true);
    ASSERT_TRUE(engine.hub().IsAcquired());
    dvtest::LoseInputDevices();
    dvtest::FailInputCall(dvtest::InputCall::kAcquire, DIERR_OTHERAPPHASPRIO);

    EXPECT_FALSE(engine.core().GameProcMFC(engine.window(), WM_KEYDOWN, VK_UP, 0, nullptr));
    EXPECT_TRUE(engine.core().GameProcMFC(engine.window(), WM_TIMER, 1, 0, nullptr));
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());

    const int frames = engine.view().statusLines;
    engine.core().GameProc(engine.window(), WM_TIMER, 1, 0);
    const std::vector<dvtest::MessageBoxEntry> log = dvtest::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].owner, engine.window());
    EXPECT_EQ(log[0].text, kKeyboardLostText);
    EXPECT_EQ(log[0].caption, "다이렉트 인풋 ");
    EXPECT_TRUE(fixtures::TakeQuitMessage());
    EXPECT_EQ(engine.view().statusLines, frames + 1);  // the frame still runs

    engine.core().GameProc(engine.window(), WM_TIMER, 1, 0);
    EXPECT_EQ(dvtest::MessageBoxLog().size(), 1u);
    EXPECT_FALSE(fixtures::TakeQuitMessage());
    dvtest::ClearInputFailures();
}

// A keyboard lost once and acquired again within the attempts of a poll: nothing is shown,
// the program goes on, and the keyboard reads as before.
TEST(KeyboardLost, AKeyboardAcquiredAgainShowsNothing) {
    TestClock clock;
    dvtest::ClearMessageBoxLog();
    KeyboardEngine engine;
    dvtest::LoseInputDevices();
    dvtest::FailInputCall(dvtest::InputCall::kAcquire, DIERR_INPUTLOST, 2);
    engine.core().GameProc(engine.window(), WM_TIMER, 1, 0);
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());
    EXPECT_FALSE(fixtures::TakeQuitMessage());
    EXPECT_TRUE(engine.hub().IsAcquired());
    EXPECT_GE(engine.hub().Poll(engine.window(), true), 0);
    dvtest::ClearInputFailures();
}

TEST(StatusLine, TheLongestLineFits) {
    TestClock clock;
    FrameEngine engine(SmallRecord(false, false));
    engine.view().scroll = POINT{INT_MIN, INT_MIN};
    engine.core().SetFrameRate(65535);
    engine.core().SetUpdateFrame(true);
    engine.core().GameProc(engine.window(), WM_MOUSEMOVE, 0, 0);
    EXPECT_STREQ(CFrameControl::GetStatusLine(), "65535, -2147483648, -2147483648");
}

// A message box keeps dispatching messages while it is open, so a frame message can arrive
// while an engine call has its box open: the frame runs, unless the box was opened by a frame
// that is still running, whose work would otherwise be nested in itself.
TEST(FrameReentry, AFrameMessageWhileABoxIsOpenRunsOnlyOutsideAFrame) {
    struct Case {
        const char* name;
        LONG (*open)(FrameEngine&);  // opens the box; its result is the call's
        LONG result;
        int statusLines;  // frames that ran, the one that opened the box included
    };
    const Case cases[] = {
        {"PlayMusic with sound off",
         [](FrameEngine& e) { return e.core().PlayMusic("a.wav", 1, 0); }, 1, 1},
        {"AddBackSurface past the last",
         [](FrameEngine& e) { return e.core().AddBackSurface(8, 8, 0); }, -1, 1},
        {"a frame's own work",
         [](FrameEngine& e) {
             e.view().duringFrame = [&e] {
                 e.view().duringFrame = nullptr;
                 MessageBoxA(e.window(), "box", "caption", MB_OK);
             };
             return e.core().GameProc(e.window(), WM_TIMER, 1, 0);
         },
         0, 1},
    };
    TestClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dvtest::ClearMessageBoxLog();
        FrameEngine engine(SmallRecord(false, false));
        engine.core().SetUpdateFrame(true);
        // Every back surface is taken, and stays so.
        engine.record().surfaceCount = engine.record().maxSurfaces;
        dvtest::OnMessageBoxOpen([&engine](HWND owner) {
            EXPECT_EQ(owner, engine.window());
            engine.core().GameProc(engine.window(), WM_TIMER, 1, 0);
        });
        EXPECT_EQ(c.open(engine), c.result);
        EXPECT_EQ(engine.view().statusLines, c.statusLines);
        EXPECT_EQ(dvtest::MessageBoxLog().size(), 1u);
        EXPECT_EQ(engine.record().surfaceCount, engine.record().maxSurfaces);
        // A frame after the box runs as any other.
        engine.core().GameProc(engine.window(), WM_TIMER, 1, 0);
        EXPECT_EQ(engine.view().statusLines, c.statusLines + 1);
    }
}

}  // namespace

namespace {

TEST(ActorRegistry, SelectActorTakesSlotsZeroTo254Only) {
    TestClock clock;
    FrameEngine engine(SmallRecord(false, false));
    CEngineObject& core = engine.core();
    EXPECT_EQ(core.GetCurrentActorIndex(), -1);  // after the timer set-up
    EXPECT_EQ(core.GetCurrentActor(), nullptr);
    // Empty slots: the index is taken and the current actor is null. Outside 0 to 254
    // nothing changes.
    // clang-format off
    const struct {
        int index;
        int expected;
    } cases[] = {
        {3, 3},
        {-1, 3},
        {255, 3},
        {254, 254},
        {0, 0},
        {100000, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        core.SelectActor(c.index);
        EXPECT_EQ(core.GetCurrentActorIndex(), c.expected);
        EXPECT_EQ(core.GetCurrentActor(), nullptr);
    }
}

}  // namespace
