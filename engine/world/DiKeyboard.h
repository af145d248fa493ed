// CDiKeyboard: the key state with a DirectInput keyboard for the engine's window. The device
// is made for the window's foreground, exclusively; it is acquired while the window is active
// and polled to find a keyboard that can no longer be read.
//
// A set-up that fails at any step keeps nothing, so the engine reads window messages alone.
// The acquired flag says whether the device really is acquired: a device of an inactive
// window cannot be, and is not lost for it. Only a device that fails to read while it is
// acquired and its window active is acquired again, a bounded number of times; the last answer
// is the result of the poll.
#pragma once

#include <dinput.h>

#include <cstdint>

#include "KeyState.h"

class CDiKeyboard : public CKeyState {
  public:
    CDiKeyboard() = default;
    // Releases the DirectInput objects.
    ~CDiKeyboard() override;

    // 0 when the keyboard is set up, else the first failing result (nothing is kept then).
    HRESULT CreateKeyboard(HWND window);
    // Acquires (true) or unacquires the device; 1 without a device, else 0.
    int32_t SetAcquired(bool acquired);
    bool IsAcquired() const { return m_acquired; }
    // Reads the keyboard; with readState the device's own state (DirectInput's layout, by key
    // code) is read into a buffer of its own, never into the key array. A non-negative result
    // when it was read or is not acquired; a negative one when it was lost and could not be
    // acquired again.
    HRESULT Poll(HWND window, bool readState);
    // The device state that the last Poll with readState read: 0x80 for a key down.
    const uint8_t* GetPolledKeys() const { return m_polledKeys; }
    // Unacquires and releases the device, then releases the DirectInput object.
    void ReleaseKeyboard();

  private:
    HRESULT Reacquire();

    IDirectInputA* m_directInput = nullptr;
    IDirectInputDeviceA* m_device = nullptr;
    bool m_acquired = false;
    HWND m_window = nullptr;  // the window the device was made for
    DIDEVICEOBJECTDATA m_received[8]{};
    uint8_t m_polledKeys[256]{};
};
