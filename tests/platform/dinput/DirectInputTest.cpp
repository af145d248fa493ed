// DirectInput's keyboard: creation and its refusals, cooperative levels, acquisition that
// follows the window's activation, the key state by key code fed by key events, buffered key
// changes, lost devices, the test hooks, and reference counts.
#include <gtest/gtest.h>

#include <dinput.h>

#include <algorithm>
#include <vector>

#include "PlatformFixture.h"

using fixtures::PlatformTest;

namespace {

// A DirectInput object and its keyboard device, released in turn.
struct Keyboard {
    IDirectInputA* directInput = nullptr;
    IDirectInputDeviceA* device = nullptr;

    Keyboard() {
        EXPECT_EQ(DirectInputCreateA(DvProgramInstance(), 0x0700, &directInput, nullptr), DI_OK);
        if (directInput) {
            EXPECT_EQ(directInput->CreateDevice(GUID_SysKeyboard, &device, nullptr), DI_OK);
        }
        if (device) {
            EXPECT_EQ(device->SetDataFormat(&c_dfDIKeyboard), DI_OK);
        }
    }
    ~Keyboard() {
        if (device) device->Release();
        if (directInput) directInput->Release();
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    std::vector<BYTE> State() const {
        std::vector<BYTE> state(256, 0xEE);
        EXPECT_EQ(device->GetDeviceState(256, state.data()), DI_OK);
        return state;
    }
    HRESULT SetBufferSize(DWORD size) const {
        DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, size};
        return device->SetProperty(DIPROP_BUFFERSIZE, &property.diph);
    }
};

class DirectInputTest : public PlatformTest {
  protected:
    // A shown top-level window, which is the active one.
    HWND ShownWindow() {
        const HWND window = MakeWindow();
        ShowWindow(window, SW_SHOW);
        EXPECT_EQ(GetForegroundWindow(), window);
        return window;
    }
    // Delivers what the back end (here the tests) reported.
    static void Pump() {
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    static void Press(HWND window, UINT virtualKey, bool down, UINT scanCode = 0) {
        dvtest::InjectKey(window, virtualKey, down, scanCode);
        Pump();
    }
};

TEST_F(DirectInputTest, CreationRefusesWhatItCannotServe) {
    struct Case {
        const char* name;
        HINSTANCE instance;
        DWORD version;
        bool aggregated;
        HRESULT result;
    };
    const Case cases[] = {
        {"version 7", DvProgramInstance(), 0x0700, false, DI_OK},
        {"version 5", DvProgramInstance(), 0x0500, false, DI_OK},
        {"version 3", DvProgramInstance(), 0x0300, false, DI_OK},
        {"a newer version", DvProgramInstance(), 0x0800, false, DIERR_OLDDIRECTINPUTVERSION},
        {"a pre-release version", DvProgramInstance(), 0x0200, false, DIERR_BETADIRECTINPUTVERSION},
        {"no instance", nullptr, 0x0700, false, DIERR_INVALIDPARAM},
        {"aggregation", DvProgramInstance(), 0x0700, true, DIERR_NOAGGREGATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirectInputA* directInput = reinterpret_cast<IDirectInputA*>(1);
        IUnknown* const outer = c.aggregated ? reinterpret_cast<IUnknown*>(8) : nullptr;
        EXPECT_EQ(DirectInputCreateA(c.instance, c.version, &directInput, outer), c.result);
        EXPECT_EQ(directInput != nullptr, c.result == DI_OK);
        EXPECT_EQ(dvtest::LastDirectInputInstance(), c.instance);
        if (directInput) directInput->Release();
    }
    EXPECT_EQ(DirectInputCreateA(DvProgramInstance(), 0x0700, nullptr, nullptr),
              DIERR_INVALIDPARAM);

    Keyboard keyboard;
    IDirectInputDeviceA* device = nullptr;
    const GUID mouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}};
    EXPECT_EQ(keyboard.directInput->CreateDevice(mouse, &device, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(keyboard.directInput->CreateDevice(GUID_SysKeyboard, nullptr, nullptr),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(dvtest::LiveInputObjects(), 2);
}

TEST_F(DirectInputTest, SetUpCallsCheckTheirArguments) {
    const HWND window = ShownWindow();
    const HWND child = MakeWindow(10, 10, nullptr, WS_CHILD, window);
    Keyboard keyboard;
    IDirectInputDeviceA* const device = keyboard.device;

    struct LevelCase {
        const char* name;
        HWND window;
        DWORD flags;
        HRESULT result;
    };
    const LevelCase levels[] = {
        {"exclusive, foreground", window, DISCL_EXCLUSIVE | DISCL_FOREGROUND, DI_OK},
        {"non-exclusive, background", window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, DI_OK},
        {"no Windows key", window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY, DI_OK},
        {"exclusive in the background", window, DISCL_EXCLUSIVE | DISCL_BACKGROUND,
         DIERR_UNSUPPORTED},
        {"both exclusive and not", window, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND,
         DIERR_INVALIDPARAM},
        {"neither foreground nor background", window, DISCL_EXCLUSIVE, DIERR_INVALIDPARAM},
        {"an unknown flag", window, DISCL_EXCLUSIVE | DISCL_FOREGROUND | 0x20, DIERR_INVALIDPARAM},
        {"no window", nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, E_HANDLE},
        {"a child window", child, DISCL_EXCLUSIVE | DISCL_FOREGROUND, E_HANDLE},
    };
    for (const LevelCase& c : levels) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(device->SetCooperativeLevel(c.window, c.flags), c.result);
    }

    // The keyboard takes its own format only.
    DIDATAFORMAT half = c_dfDIKeyboard;
    half.dwDataSize = 128;
    half.dwNumObjs = 128;
    EXPECT_EQ(device->SetDataFormat(&half), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetDataFormat(nullptr), DIERR_INVALIDPARAM);
    DIDATAFORMAT copy = c_dfDIKeyboard;
    EXPECT_EQ(device->SetDataFormat(&copy), DI_OK);

    // Nothing of the set-up changes while the device is acquired.
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
    EXPECT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND),
              DIERR_ACQUIRED);
    EXPECT_EQ(keyboard.SetBufferSize(4), DIERR_ACQUIRED);

    // A device without a format cannot be acquired or read.
    IDirectInputDeviceA* bare = nullptr;
    ASSERT_EQ(keyboard.directInput->CreateDevice(GUID_SysKeyboard, &bare, nullptr), DI_OK);
    BYTE state[256];
    EXPECT_EQ(bare->Acquire(), DIERR_INVALIDPARAM);
    EXPECT_EQ(bare->GetDeviceState(256, state), DIERR_INVALIDPARAM);
    bare->Release();
}

// A foreground device is acquired only while its window is active; it is lost when the window
// stops being active, and reads fail until it is acquired again.
TEST_F(DirectInputTest, ForegroundAcquisitionFollowsTheActiveWindow) {
    const HWND window = MakeWindow();
    const HWND other = MakeWindow();
    Keyboard keyboard;
    IDirectInputDeviceA* const device = keyboard.device;
    ASSERT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    BYTE state[256];
    EXPECT_EQ(device->GetDeviceState(256, state), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);  // hidden: not active

    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Acquire(), S_FALSE);
    EXPECT_EQ(device->GetDeviceState(256, state), DI_OK);
    EXPECT_EQ(device->GetDeviceState(255, state), DIERR_INVALIDPARAM);

    // Another window becomes active: the device is lost while WM_ACTIVATE is still on its way.
    handler_ = [&](HWND hWnd, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (hWnd == window && message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
            BYTE seen[256];
            EXPECT_EQ(device->GetDeviceState(256, seen), DIERR_INPUTLOST);
        }
        return false;
    };
    ShowWindow(other, SW_SHOW);
    handler_ = nullptr;
    EXPECT_EQ(device->GetDeviceState(256, state), DIERR_INPUTLOST);
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(device->GetDeviceState(256, state), DIERR_INPUTLOST);

    // Focus back (as the display reports it): acquired again.
    dvtest::InjectFocus(window, true);
    Pump();
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Unacquire(), DI_OK);
    EXPECT_EQ(device->Unacquire(), DI_NOEFFECT);
    EXPECT_EQ(device->GetDeviceState(256, state), DIERR_NOTACQUIRED);

    // A background device reads whichever window is active; a destroyed window ends that.
    ASSERT_EQ(device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    ASSERT_EQ(device->Acquire(), DI_OK);
    ShowWindow(other, SW_SHOW);
    EXPECT_EQ(device->GetDeviceState(256, state), DI_OK);
    DestroyWindow(window);
    EXPECT_EQ(device->GetDeviceState(256, state), DIERR_INPUTLOST);
}

// Only one device at a time has the keyboard exclusively.
TEST_F(DirectInputTest, OneExclusiveDeviceAtATime) {
    const HWND window = ShownWindow();
    Keyboard first;
    Keyboard second;
    for (IDirectInputDeviceA* device : {first.device, second.device})
        ASSERT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    EXPECT_EQ(first.device->Acquire(), DI_OK);
    EXPECT_EQ(second.device->Acquire(), DIERR_OTHERAPPHASPRIO);
    first.device->Unacquire();
    EXPECT_EQ(second.device->Acquire(), DI_OK);
}

// The state is indexed by key code: the event's scan code, plus 0x80 for an extended key.
TEST_F(DirectInputTest, KeyEventsSetTheStateByScanCode) {
    const HWND window = ShownWindow();
    Keyboard keyboard;
    ASSERT_EQ(keyboard.device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND),
              DI_OK);
    ASSERT_EQ(keyboard.device->Acquire(), DI_OK);
    struct Case {
        const char* name;
        UINT virtualKey;
        UINT scanCode;  // 0: the key's own
        BYTE code;
    };
    const Case cases[] = {
        {"A", 'A', 0, DIK_A},
        {"1", '1', 0, DIK_1},
        {"space", VK_SPACE, 0, DIK_SPACE},
        {"up", VK_UP, 0, DIK_UP},
        {"keypad 8, the same scan code unextended", VK_NUMPAD8, 0, DIK_NUMPAD8},
        {"left", VK_LEFT, 0, DIK_LEFT},
        {"left control", VK_LCONTROL, 0, DIK_LCONTROL},
        {"right control", VK_RCONTROL, 0, DIK_RCONTROL},
        {"keypad divide", VK_DIVIDE, 0, DIK_DIVIDE},
        // Where the layout puts A on the Q key, the key decides, not its virtual-key code.
        {"A on the Q key", 'A', 0x10, DIK_Q},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(window, c.virtualKey, true, c.scanCode);
        std::vector<BYTE> state = keyboard.State();
        EXPECT_EQ(state[c.code], 0x80);
        EXPECT_EQ(std::count(state.begin(), state.end(), 0x80), 1);
        EXPECT_EQ(std::count(state.begin(), state.end(), 0), 255);
        Press(window, c.virtualKey, false, c.scanCode);
        state = keyboard.State();
        EXPECT_EQ(std::count(state.begin(), state.end(), 0), 256);
    }
    // Keys held together are all down.
    Press(window, VK_LSHIFT, true);
    Press(window, 'A', true);
    const std::vector<BYTE> state = keyboard.State();
    EXPECT_EQ(state[DIK_LSHIFT], 0x80);
    EXPECT_EQ(state[DIK_A], 0x80);
}

// Buffered reads give the changes made while acquired, in order, as many as the buffer size.
TEST_F(DirectInputTest, BufferedReadsGiveTheKeyChangesInOrder) {
    dvtest::InstallTestClock(5000);
    const HWND window = ShownWindow();
    Keyboard keyboard;
    IDirectInputDeviceA* const device = keyboard.device;
    ASSERT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    DIDEVICEOBJECTDATA records[8]{};
    DWORD count = 8;
    ASSERT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0),
              DIERR_NOTBUFFERED);
    device->Unacquire();

    ASSERT_EQ(keyboard.SetBufferSize(3), DI_OK);
    DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
    EXPECT_EQ(device->GetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
    EXPECT_EQ(size.dwData, 3u);
    Press(window, 'S', true);  // not acquired: not kept
    ASSERT_EQ(device->Acquire(), DI_OK);
    Press(window, 'S', false);
    dvtest::AdvanceTestClock(7);
    Press(window, VK_UP, true);
    Press(window, VK_UP, true);  // a repeat is no change
    Press(window, VK_UP, false);
    Press(window, 'Z', true);  // one more than the buffer holds: dropped

    // A record smaller than the platform's (the 32-bit 16 bytes) is refused.
    EXPECT_EQ(device->GetDeviceData(16, records, &count, 0), DIERR_INVALIDPARAM);
    count = 8;
    EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, DIGDD_PEEK),
              DI_BUFFEROVERFLOW);
    EXPECT_EQ(count, 3u);
    count = 8;
    EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0),
              DI_BUFFEROVERFLOW);
    ASSERT_EQ(count, 3u);
    const struct {
        DWORD code;
        DWORD data;
        DWORD time;
    } expected[] = {{DIK_S, 0, 5000}, {DIK_UP, 0x80, 5007}, {DIK_UP, 0, 5007}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].dwOfs, expected[i].code);
        EXPECT_EQ(records[i].dwData, expected[i].data);
        EXPECT_EQ(records[i].dwTimeStamp, expected[i].time);
        if (i > 0) {
            EXPECT_EQ(records[i].dwSequence, records[i - 1].dwSequence + 1);
        }
    }
    count = 8;
    EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0), DI_OK);
    EXPECT_EQ(count, 0u);

    // A null array drops as many changes as it names.
    Press(window, 'Z', false);
    Press(window, 'X', true);
    count = 1;
    EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &count, 0), DI_OK);
    EXPECT_EQ(count, 1u);
    count = 8;
    EXPECT_EQ(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0), DI_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(records[0].dwOfs, DWORD{DIK_X});
}

// The hooks: a set-up step fails, acquisition is refused, a device is lost.
TEST_F(DirectInputTest, HooksFailStepsRefuseAcquisitionAndLoseDevices) {
    const HWND window = ShownWindow();
    IDirectInputA* directInput = nullptr;
    dvtest::FailInputCall(dvtest::InputCall::kDirectInputCreate, E_OUTOFMEMORY, 1);
    EXPECT_EQ(DirectInputCreateA(DvProgramInstance(), 0x0700, &directInput, nullptr),
              E_OUTOFMEMORY);
    EXPECT_EQ(directInput, nullptr);

    Keyboard keyboard;
    IDirectInputDeviceA* const device = keyboard.device;
    dvtest::FailInputCall(dvtest::InputCall::kSetCooperativeLevel, DIERR_GENERIC, 1);
    EXPECT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND),
              DIERR_GENERIC);
    ASSERT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);

    dvtest::FailInputCall(dvtest::InputCall::kAcquire, DIERR_OTHERAPPHASPRIO, 2);
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(device->Acquire(), DI_OK);
    dvtest::FailInputCall(dvtest::InputCall::kAcquire, DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(device->Acquire(), S_FALSE);  // acquired already: nothing to refuse

    dvtest::LoseInputDevices();
    BYTE state[256];
    EXPECT_EQ(device->GetDeviceState(256, state), DIERR_INPUTLOST);
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);
    dvtest::ClearInputFailures();
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->GetDeviceState(256, state), DI_OK);
}

// Each device holds its DirectInput object, which lives until the device is released too.
TEST_F(DirectInputTest, ADeviceKeepsItsDirectInputObject) {
    const HWND window = ShownWindow();
    ASSERT_EQ(dvtest::LiveInputObjects(), 0);
    IDirectInputDeviceA* device = nullptr;
    {
        Keyboard keyboard;
        device = keyboard.device;
        device->AddRef();
        EXPECT_EQ(dvtest::LiveInputObjects(), 2);
        IUnknown* unknown = nullptr;
        EXPECT_EQ(device->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
        EXPECT_EQ(unknown->Release(), 2u);
        EXPECT_EQ(device->QueryInterface(IID_IDirectInputA, reinterpret_cast<void**>(&unknown)),
                  E_NOINTERFACE);
    }
    EXPECT_EQ(dvtest::LiveInputObjects(), 2);
    ASSERT_EQ(device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(dvtest::LiveInputObjects(), 0);
}

}  // namespace
