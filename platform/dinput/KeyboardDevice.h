// The DirectInput keyboard: one key state for the process, fed by every key event that the
// message queue delivers (its scan code and extended flag give the key code), and the devices
// that read it. A device reads only while acquired; one set up for the foreground is lost as
// soon as its window stops being the active window (or is destroyed), and then reads fail with
// DIERR_INPUTLOST until it is acquired again. A device with a buffer size keeps the key changes
// made while it is acquired, in order, up to that many.
#pragma once

#include <dinput.h>

#include <atomic>
#include <deque>

namespace dvplatform {

class KeyboardDevice final : public IDirectInputDeviceA {
  public:
    // The device holds a reference to the DirectInput object that made it. Null when out of
    // memory.
    static KeyboardDevice* Create(IUnknown* parent);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetProperty(const GUID* property, LPDIPROPHEADER header) override;
    HRESULT STDMETHODCALLTYPE SetProperty(const GUID* property, LPCDIPROPHEADER header) override;
    HRESULT STDMETHODCALLTYPE Acquire() override;
    HRESULT STDMETHODCALLTYPE Unacquire() override;
    HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD bytes, LPVOID state) override;
    HRESULT STDMETHODCALLTYPE GetDeviceData(DWORD recordSize, LPDIDEVICEOBJECTDATA records,
                                            LPDWORD count, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override;

    // With the keyboard's lock held: a key changed (it is kept when the device is acquired and
    // buffered), the active window may have changed, or the device is made lost.
    void NoteKeyLocked(BYTE code, bool down, DWORD sequence);
    void RefreshLocked();
    void LoseLocked();
    bool IsExclusivelyAcquiredLocked() const;

  private:
    enum class Acquisition { kUnacquired, kAcquired, kLost };

    explicit KeyboardDevice(IUnknown* parent);
    ~KeyboardDevice();
    HRESULT ReadableLocked() const;

    std::atomic<ULONG> references_{1};
    IUnknown* parent_;
    bool formatSet_ = false;
    // Without SetCooperativeLevel a device is non-exclusive and reads in the background.
    DWORD level_ = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    HWND window_ = nullptr;
    Acquisition acquisition_ = Acquisition::kUnacquired;
    DWORD bufferSize_ = 0;
    std::deque<DIDEVICEOBJECTDATA> changes_;
    bool overflowed_ = false;
};

// The key code of a key event: its set-1 scan code, plus 0x80 for an extended key; 0 for a
// key without a scan code.
BYTE KeyCodeOfScanCode(UINT scanCode, bool extended);

// For platform/testing.
// Every acquired device is lost, as when another program takes the keyboard.
void LoseKeyboardDevices();
// DirectInput objects and devices made and not yet freed.
int LiveInputObjects();
void CountInputObject(int change);
// The instance that the last DirectInputCreateA call was given.
HINSTANCE LastDirectInputInstance();
void NoteDirectInputInstance(HINSTANCE instance);
// All keys up, as after a reset between tests.
void ResetKeyboardState();

}  // namespace dvplatform
