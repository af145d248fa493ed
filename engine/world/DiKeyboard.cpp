/*
 * Reads the system keyboard through DirectInput for one window. CreateKeyboard leaves the device
 * unacquired, and Poll does nothing until SetAcquired(true) has acquired it. When a read fails,
 * Poll turns to Reacquire; m_acquired carries the state between these calls.
 */
#include "DiKeyboard.h"

#include <iterator>

namespace {

constexpr DWORD kDirectInputVersion = 0x0700;
constexpr int kReacquireAttempts = 5;

}  // namespace

CDiKeyboard::~CDiKeyboard() {
    ReleaseKeyboard();
}

// The window's module instance is pointer-sized, and read as such.
HRESULT CDiKeyboard::CreateKeyboard(HWND window) {
    ReleaseKeyboard();
    m_acquired = false;
    m_window = nullptr;
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    HRESULT result = DirectInputCreateA(instance, kDirectInputVersion, &m_directInput, nullptr);
    if (SUCCEEDED(result))
        result = m_directInput->CreateDevice(GUID_SysKeyboard, &m_device, nullptr);
    if (SUCCEEDED(result)) result = m_device->SetDataFormat(&c_dfDIKeyboard);
    if (SUCCEEDED(result))
        result = m_device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    // A failure at any step above releases whatever was already created, and m_window stays null.
    if (FAILED(result)) {
        ReleaseKeyboard();
        return result;
    }
    m_window = window;
    return 0;
}

// The result tells only whether a device exists; whether Acquire worked is kept in m_acquired.
int32_t CDiKeyboard::SetAcquired(const bool acquired) {
    if (!m_device) return 1;
    if (acquired) {
        m_acquired = SUCCEEDED(m_device->Acquire());
    } else {
        m_device->Unacquire();
        m_acquired = false;
    }
    return 0;
}

HRESULT CDiKeyboard::Poll(HWND, const bool readState) {
    if (!m_device || !m_acquired) return 0;
    HRESULT result = 0;
    if (readState && FAILED(m_device->GetDeviceState(sizeof m_polledKeys, m_polledKeys))) {
        result = Reacquire();
        if (FAILED(result)) return result;
    }
    DWORD records = std::size(m_received);
    if (SUCCEEDED(m_device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), m_received, &records, 0)))
        return result;
    return Reacquire();
}

// A device whose window is no longer active was unacquired with it and is not lost: the next
// activation acquires it.
HRESULT CDiKeyboard::Reacquire() {
    if (GetForegroundWindow() != m_window) {
        // With the flag cleared, later polls return 0 at once until SetAcquired(true) succeeds.
        m_acquired = false;
        return 0;
    }
    HRESULT answer = 0;
    for (int attempt = 0; attempt < kReacquireAttempts; ++attempt) {
        answer = m_device->Acquire();
        // Only these two errors are tried again: two lost-input answers and then a success make
        // three Acquire calls, while another error ends the loop at once.
        if (answer != DIERR_INPUTLOST && answer != DIERR_OTHERAPPHASPRIO) break;
    }
    return answer;
}

void CDiKeyboard::ReleaseKeyboard() {
    // The device goes before the DirectInput object that made it, and the nulled pointers let a
    // second call do nothing.
    if (m_device) {
        m_device->Unacquire();
        m_device->Release();
        m_device = nullptr;
    }
    if (m_directInput) {
        m_directInput->Release();
        m_directInput = nullptr;
    }
}
