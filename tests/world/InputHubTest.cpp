// The input hub: direction bits by input kind, key messages through the frame procedure into
// the key array, the DirectInput keyboard's set-up with each step failing, polls of a keyboard
// that is not acquired, the device state read into a buffer of its own, and every DirectInput
// object released once with the engine.
#include <gtest/gtest.h>

#include <dinput.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "EngineContainer.h"
#include "HostRecord.h"
#include "InputHub.h"
#include "PlatformObjects.h"
#include "PlatformTesting.h"

namespace {

// An engine of the sample hosts' record on a window of the program, with the DirectInput
// keyboard when asked; the window is shown (and so active) before the engine is made when
// asked.
class InputEngine {
  public:
    InputEngine(const bool directInput, const bool shownFirst) {
        if (shownFirst) ShowWindow(m_window.get(), SW_SHOW);
        _ENGINE record = fixtures::HostRecord();
        record.useDirectInput = directInput ? 1 : 0;
        record.hWnd = m_window.get();
        m_created = m_core.CreateEngine(&record, record.hWnd);
    }
    ~InputEngine() { m_core.DestroyEngine(); }
    InputEngine(const InputEngine&) = delete;
    InputEngine& operator=(const InputEngine&) = delete;

    bool created() const { return m_created; }
    CEngineObject& core() { return m_core; }
    CInputHub& hub() { return *m_core.GetContainer()->GetInputHub(); }
    HWND window() const { return m_window.get(); }

  private:
    fixtures::TestWindow m_window;
    CEngineObject m_core;
    bool m_created = false;
};

class InputHub : public ::testing::Test {
  protected:
    void SetUp() override { dvtest::ResetPlatform(); }
    void TearDown() override {
        dvtest::ResetPlatform();
        // Every engine of a test has gone with its DirectInput objects.
        EXPECT_EQ(dvtest::LiveInputObjects(), 0);
    }
    static void Pump() {
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
};

TEST_F(InputHub, DirectionBitsOfEveryKind) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, uint8_t>> keys;  // key byte values
        uint32_t bits[7];                                     // kinds 0 to 6
    };
    const Case cases[] = {
        {"no key", {}, {0, 0, 0, 0, 0, 0, 0}},
        {"up", {{VK_UP, 1}}, {0, 1, 1, 0, 0, 0, 0}},
        {"down", {{VK_DOWN, 1}}, {0, 2, 2, 0, 0, 0, 0}},
        {"left and up", {{VK_LEFT, 1}, {VK_UP, 1}}, {0, 5, 5, 0, 0, 0, 0}},
        {"right", {{VK_RIGHT, 1}}, {0, 8, 8, 0, 0, 0, 0}},
        // Opposite directions are not cancelled.
        {"up and down", {{VK_UP, 1}, {VK_DOWN, 1}}, {0, 3, 3, 0, 0, 0, 0}},
        {"all four",
         {{VK_UP, 1}, {VK_DOWN, 1}, {VK_LEFT, 1}, {VK_RIGHT, 1}},
         {0, 15, 15, 0, 0, 0, 0}},
        // Only a byte of exactly 1 is down: DirectInput's 0x80 is not.
        {"up as 0x80", {{VK_UP, 0x80}, {VK_LEFT, 2}}, {0, 0, 0, 0, 0, 0, 0}},
        // Keys of DirectInput's layout at the arrows' codes (DIK_UP is 0xC8) are no arrows.
        {"DirectInput's up", {{DIK_UP, 1}, {DIK_LEFT, 1}}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInputHub hub(nullptr, nullptr);
        for (const auto& [key, value] : c.keys) hub.GetKeyBuffer()[key] = value;
        for (uint8_t kind = 0; kind < 7; ++kind)
            EXPECT_EQ(hub.GetInputBits(kind), c.bits[kind]) << "kind " << int{kind};
        EXPECT_EQ(hub.GetInputBits(255), 0u);
    }
}

// The root's key operations reach the hub's array, from both message handlers.
TEST_F(InputHub, KeyMessagesReachTheKeyArray) {
    InputEngine engine(false, false);
    ASSERT_TRUE(engine.created());
    CEngineObject& core = engine.core();
    CInputHub& hub = engine.hub();
    EXPECT_EQ(core.GetKeyBuffer(), hub.GetKeyBuffer());
    EXPECT_TRUE(std::all_of(hub.GetKeyBuffer(), hub.GetKeyBuffer() + 256,
                            [](uint8_t key) { return key == 0; }));
    const HWND window = engine.window();
    core.GameProc(window, WM_KEYDOWN, VK_LEFT, 0);
    core.GameProc(window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(hub.GetInputBits(1), 5u);
    core.GameProc(window, WM_KEYUP, VK_LEFT, 0);
    EXPECT_EQ(hub.GetInputBits(1), 1u);
    // The low byte of wParam is the key.
    core.GameProcMFC(window, WM_KEYDOWN, 0x1200 | VK_RIGHT, 0, nullptr);
    EXPECT_EQ(hub.GetInputBits(2), 9u);
    core.GameProcMFC(window, WM_KEYUP, VK_UP, 0, nullptr);
    EXPECT_EQ(hub.GetInputBits(2), 8u);
    core.ClearKeys();
    EXPECT_EQ(hub.GetInputBits(1), 0u);
    EXPECT_EQ(core.GetKeyBuffer()[VK_RIGHT], 0);
}

// An entry 5 of another class is no hub: the key operations find nothing and change nothing.
TEST_F(InputHub, AnEntryOfAnotherClassIsNoHub) {
    InputEngine engine(false, false);
    COMPONENTTABLE* const table = engine.core().GetComponents();
    CEngineObject* const hub = table->components[kInputHub];
    CEngineObject standIn;
    table->components[kInputHub] = &standIn;
    EXPECT_EQ(engine.core().GetContainer()->GetInputHub(), nullptr);
    engine.core().KeyDown(VK_UP);
    EXPECT_EQ(engine.core().GetKeyBuffer(), nullptr);
    table->components[kInputHub] = hub;
    EXPECT_EQ(engine.hub().GetInputBits(1), 0u);
}

// A set-up that fails at any step gives that step's result and keeps nothing: the hub works
// from window messages alone, as without DirectInput at all.
TEST_F(InputHub, AKeyboardSetUpThatFailsKeepsNothing) {
    constexpr HRESULT kRefused = static_cast<HRESULT>(0x80041234u);
    struct Case {
        const char* name;
        bool directInput;
        bool failing;
        dvtest::InputCall call;
    };
    const Case cases[] = {
        {"no DirectInput", false, false, {}},
        {"DirectInputCreateA", true, true, dvtest::InputCall::kDirectInputCreate},
        {"CreateDevice", true, true, dvtest::InputCall::kCreateDevice},
        {"SetDataFormat", true, true, dvtest::InputCall::kSetDataFormat},
        {"SetCooperativeLevel", true, true, dvtest::InputCall::kSetCooperativeLevel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failing) dvtest::FailInputCall(c.call, kRefused);
        {
            InputEngine engine(c.directInput, true);
            ASSERT_TRUE(engine.created());
            CInputHub& hub = engine.hub();
            EXPECT_FALSE(hub.IsAcquired());
            EXPECT_EQ(dvtest::LiveInputObjects(), 0);
            EXPECT_EQ(hub.SetAcquired(true), 1);
            EXPECT_FALSE(hub.IsAcquired());
            EXPECT_EQ(hub.Poll(engine.window(), true), 0);
            if (c.failing) {
                EXPECT_EQ(hub.CreateKeyboard(engine.window()), kRefused);
                EXPECT_EQ(dvtest::LiveInputObjects(), 0);
            }
            // Messages read nothing and end nothing.
            engine.core().GameProc(engine.window(), WM_TIMER, 1, 0);
            EXPECT_TRUE(dvtest::MessageBoxLog().empty());
        }
        dvtest::ClearInputFailures();
    }
}

// A keyboard set up on an active window is acquired; its objects go with the engine, once each,
// and it was made for the window's module instance, all 64 bits of it.
TEST_F(InputHub, AKeyboardOfAnActiveWindowIsAcquiredAndReleasedWithTheEngine) {
    {
        InputEngine engine(true, true);
        ASSERT_TRUE(engine.created());
        EXPECT_TRUE(engine.hub().IsAcquired());
        EXPECT_EQ(dvtest::LiveInputObjects(), 2);
        EXPECT_EQ(dvtest::LastDirectInputInstance(), DvProgramInstance());
        EXPECT_EQ(engine.hub().CreateKeyboard(engine.window()), 0);  // made anew, not doubled
        EXPECT_EQ(dvtest::LiveInputObjects(), 2);
    }
    EXPECT_EQ(dvtest::LiveInputObjects(), 0);
}

// The host makes the engine before it shows its window: the keyboard is not acquired then and
// is not lost for it; the window's activation acquires it. A keyboard unacquired because its
// window went inactive without a WM_ACTIVATE reaching the engine is not lost either.
TEST_F(InputHub, AKeyboardOfAnInactiveWindowIsNotLost) {
    InputEngine engine(true, false);
    ASSERT_TRUE(engine.created());
    CInputHub& hub = engine.hub();
    EXPECT_EQ(dvtest::LiveInputObjects(), 2);
    EXPECT_FALSE(hub.IsAcquired());
    EXPECT_EQ(hub.Poll(engine.window(), false), 0);
    engine.core().GameProc(engine.window(), WM_TIMER, 1, 0);

    ShowWindow(engine.window(), SW_SHOW);
    engine.core().GameProc(engine.window(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(hub.IsAcquired());
    EXPECT_GE(hub.Poll(engine.window(), true), 0);

    dvtest::InjectFocus(engine.window(), false);  // to the window's own procedure only
    Pump();
    EXPECT_TRUE(hub.IsAcquired());
    EXPECT_EQ(hub.Poll(engine.window(), false), 0);
    EXPECT_FALSE(hub.IsAcquired());
    engine.core().GameProc(engine.window(), WM_TIMER, 1, 0);
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());
    MSG quit{};
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Polling with read-state reads DirectInput's layout into a buffer of its own; the key array,
// indexed by virtual-key code, keeps what the window messages put there.
TEST_F(InputHub, PollReadsTheDeviceStateIntoABufferOfItsOwn) {
    InputEngine engine(true, true);
    CInputHub& hub = engine.hub();
    ASSERT_TRUE(hub.IsAcquired());
    engine.core().KeyDown(VK_LEFT);
    dvtest::InjectKey(engine.window(), VK_UP, true);  // to the window's own procedure only
    Pump();
    EXPECT_GE(hub.Poll(engine.window(), true), 0);
    EXPECT_EQ(hub.GetPolledKeys()[DIK_UP], 0x80);
    EXPECT_EQ(std::count(hub.GetPolledKeys(), hub.GetPolledKeys() + 256, 0), 255);
    const uint8_t* const keys = hub.GetKeyBuffer();
    EXPECT_EQ(keys[VK_LEFT], 1);
    EXPECT_EQ(std::count(keys, keys + 256, 0), 255);
    EXPECT_EQ(hub.GetInputBits(1), uint32_t{kDirectionLeft});
}

}  // namespace
