// The keyboard devices and the key state they read.
#include "dinput/KeyboardDevice.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "dinput/InputHooks.h"
#include "win32/user/Input.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

// The most key changes a device keeps, whatever buffer size it is given.
constexpr DWORD kLargestBuffer = 4096;
constexpr DWORD kKeyboardBytes = 256;

// State shared by all devices: key states, change counter and the list of living devices. The
// mutex guards these and the devices' own state; methods ending in Locked expect it to be held.
// The list does not own its devices.
struct Keyboard {
    std::mutex mutex;
    std::array<BYTE, kKeyboardBytes> keys{};
    DWORD sequence = 0;
    std::vector<KeyboardDevice*> devices;
};

Keyboard& TheKeyboard() {
    static Keyboard keyboard;
    return keyboard;
}

// Counts DirectInput objects and keyboard devices together.
std::atomic<int> g_liveObjects{0};
std::atomic<HINSTANCE> g_lastInstance{nullptr};

// Keeps the shared key table current even when no device is acquired, so a device acquired later
// sees keys that are already down.
void OnKeyEvent(const InputEvent& event) {
    const BYTE code = KeyCodeOfScanCode(event.scanCode, event.extended);
    if (code == 0) return;
    Keyboard& keyboard = TheKeyboard();
    std::lock_guard lock(keyboard.mutex);
    const BYTE state = event.down ? 0x80 : 0x00;
    // A key held down repeats its messages, not its change.
    if (keyboard.keys[code] == state) return;
    keyboard.keys[code] = state;
    // The number belongs to the change, not the device: every device that buffers this change
    // stores the same one.
    const DWORD sequence = ++keyboard.sequence;
    for (KeyboardDevice* device : keyboard.devices)
        device->NoteKeyLocked(code, event.down, sequence);
}

// Activation may take the foreground from a device, so each one is examined at once instead of at
// its next call.
void OnActiveWindow(HWND) {
    Keyboard& keyboard = TheKeyboard();
    std::lock_guard lock(keyboard.mutex);
    for (KeyboardDevice* device : keyboard.devices) device->RefreshLocked();
}

// The keyboard listens to the queue's key events and to activation from its first device on.
void ListenOnce() {
    // Observers are added a single time for the process; a second registration would report every
    // key twice.
    static std::once_flag once;
    std::call_once(once, [] {
        AddKeyObserver(&OnKeyEvent);
        AddActivationObserver(&OnActiveWindow);
    });
}

bool IsTopLevelWindow(HWND window) {
    const WindowRecord* record = FindWindowRecord(window);
    return record != nullptr && !record->IsChild();
}

bool IsKeyboardFormat(const DIDATAFORMAT& format) {
    if (format.dwSize != sizeof(DIDATAFORMAT) || format.dwObjSize != sizeof(DIOBJECTDATAFORMAT) ||
        format.dwDataSize != kKeyboardBytes || format.dwNumObjs != kKeyboardBytes ||
        format.rgodf == nullptr) {
        return false;
    }
    // Just the offsets are compared: entry i must describe byte i, which lets GetDeviceState copy
    // the key table as it is.
    for (DWORD i = 0; i < format.dwNumObjs; ++i) {
        if (format.rgodf[i].dwOfs != i) return false;
    }
    return true;
}

// A property call names the buffer size of the whole device with a DIPROPDWORD.
HRESULT CheckBufferSizeProperty(const GUID* property, LPCDIPROPHEADER header) {
    if (header == nullptr) return DIERR_INVALIDPARAM;
    if (property != DIPROP_BUFFERSIZE) return DIERR_UNSUPPORTED;
    if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHeaderSize != sizeof(DIPROPHEADER) ||
        header->dwHow != DIPH_DEVICE || header->dwObj != 0) {
        return DIERR_INVALIDPARAM;
    }
    return DI_OK;
}

}  // namespace

// The extended bit becomes the top bit of the code: scan code 0x1C gives 0x1C, or 0x9C when
// extended. Zero means no key, and OnKeyEvent drops it.
BYTE KeyCodeOfScanCode(UINT scanCode, bool extended) {
    const UINT code = scanCode & 0x7F;
    if (code == 0) return 0;
    return static_cast<BYTE>(extended ? code | 0x80 : code);
}

// The reference on the parent keeps the DirectInput object alive until this device is destroyed.
KeyboardDevice::KeyboardDevice(IUnknown* parent) : parent_(parent) {
    parent_->AddRef();
    CountInputObject(1);
}

KeyboardDevice::~KeyboardDevice() {
    parent_->Release();
    CountInputObject(-1);
}

// The new device joins the list under the mutex, from where events reach it, and the caller owns
// its first reference.
KeyboardDevice* KeyboardDevice::Create(IUnknown* parent) {
    ListenOnce();
    auto* device = new (std::nothrow) KeyboardDevice(parent);
    if (device == nullptr) return nullptr;
    Keyboard& keyboard = TheKeyboard();
    std::lock_guard lock(keyboard.mutex);
    keyboard.devices.push_back(device);
    return device;
}

HRESULT KeyboardDevice::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDirectInputDeviceA)) {
        return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IDirectInputDeviceA*>(this);
    return S_OK;
}

ULONG KeyboardDevice::AddRef() {
    return ++references_;
}

ULONG KeyboardDevice::Release() {
    const ULONG left = --references_;
    if (left == 0) {
        Keyboard& keyboard = TheKeyboard();
        {
            // The device leaves the list before it is deleted, so that no key event or activation
            // can reach a freed device.
            std::lock_guard lock(keyboard.mutex);
            std::erase(keyboard.devices, this);
        }
        delete this;
    }
    return left;
}

// Acquisition is re-examined here before calls rely on it: an acquired device becomes lost when
// its window is gone or, at foreground level, not in front.
void KeyboardDevice::RefreshLocked() {
    if (acquisition_ != Acquisition::kAcquired) return;
    // A device's window that is gone, or that is no longer active for a foreground device.
    const bool foreground = (level_ & DISCL_FOREGROUND) != 0;
    if ((window_ != nullptr && !IsWindow(window_)) ||
        (foreground && GetForegroundWindow() != window_)) {
        LoseLocked();
    }
}

// Only an acquired device can be lost; one that was given up stays unacquired. Its buffered
// changes go with the acquisition.
void KeyboardDevice::LoseLocked() {
    if (acquisition_ != Acquisition::kAcquired) return;
    acquisition_ = Acquisition::kLost;
    changes_.clear();
}

bool KeyboardDevice::IsExclusivelyAcquiredLocked() const {
    return acquisition_ == Acquisition::kAcquired && (level_ & DISCL_EXCLUSIVE) != 0;
}

// Refreshes first, so a key pressed after the window lost the foreground is not recorded. With a
// buffer of 2, a third unread change is dropped and the overflow mark is set for GetDeviceData to
// report.
void KeyboardDevice::NoteKeyLocked(BYTE code, bool down, DWORD sequence) {
    RefreshLocked();
    if (acquisition_ != Acquisition::kAcquired || bufferSize_ == 0) return;
    if (changes_.size() >= bufferSize_) {
        overflowed_ = true;  // the newest change is the one dropped
        return;
    }
    changes_.push_back(DIDEVICEOBJECTDATA{code, down ? 0x80u : 0u, GetTickCount(), sequence, 0});
}

// Tells a device that lost the keyboard from one that does not hold it, so the caller can know to
// acquire again.
HRESULT KeyboardDevice::ReadableLocked() const {
    if (acquisition_ == Acquisition::kLost) return DIERR_INPUTLOST;
    if (acquisition_ != Acquisition::kAcquired) return DIERR_NOTACQUIRED;
    return DI_OK;
}

HRESULT KeyboardDevice::GetProperty(const GUID* property, LPDIPROPHEADER header) {
    const HRESULT checked = CheckBufferSizeProperty(property, header);
    if (FAILED(checked)) return checked;
    std::lock_guard lock(TheKeyboard().mutex);
    reinterpret_cast<DIPROPDWORD*>(header)->dwData = bufferSize_;
    return DI_OK;
}

HRESULT KeyboardDevice::SetProperty(const GUID* property, LPCDIPROPHEADER header) {
    const HRESULT checked = CheckBufferSizeProperty(property, header);
    if (FAILED(checked)) return checked;
    std::lock_guard lock(TheKeyboard().mutex);
    RefreshLocked();
    // The size is fixed while acquired. Otherwise the change list is already empty, since every
    // way out of acquisition clears it.
    if (acquisition_ == Acquisition::kAcquired) return DIERR_ACQUIRED;
    // A request for 10000 is stored as 4096, and GetProperty reports that; 0 turns buffering off.
    bufferSize_ = std::min(reinterpret_cast<const DIPROPDWORD*>(header)->dwData, kLargestBuffer);
    return DI_OK;
}

HRESULT KeyboardDevice::Acquire() {
    Keyboard& keyboard = TheKeyboard();
    std::lock_guard lock(keyboard.mutex);
    if (!formatSet_) return DIERR_INVALIDPARAM;
    RefreshLocked();
    if (acquisition_ == Acquisition::kAcquired) return S_FALSE;
    // The hook runs with the mutex held, so it must not call a device method that takes the mutex,
    // or it would deadlock.
    const HRESULT hooked = HookedInputResult(InputCall::kAcquire);
    if (FAILED(hooked)) return hooked;
    if ((level_ & DISCL_FOREGROUND) != 0 && GetForegroundWindow() != window_) {
        return DIERR_OTHERAPPHASPRIO;
    }
    // Exclusive devices shut out one another only; a non-exclusive one can be acquired beside
    // them.
    if ((level_ & DISCL_EXCLUSIVE) != 0) {
        for (const KeyboardDevice* other : keyboard.devices) {
            if (other != this && other->IsExclusivelyAcquiredLocked()) return DIERR_OTHERAPPHASPRIO;
        }
    }
    acquisition_ = Acquisition::kAcquired;
    // Each acquisition starts with an empty buffer and no overflow from the one before.
    changes_.clear();
    overflowed_ = false;
    return DI_OK;
}

// Also turns a lost device into an unacquired one, but answers DI_NOEFFECT for it because nothing
// was held any more.
HRESULT KeyboardDevice::Unacquire() {
    std::lock_guard lock(TheKeyboard().mutex);
    const bool wasAcquired = acquisition_ == Acquisition::kAcquired;
    acquisition_ = Acquisition::kUnacquired;
    changes_.clear();
    return wasAcquired ? DI_OK : DI_NOEFFECT;
}

// Copies the state as of now, whether or not changes are buffered; reading it takes nothing from
// the buffer.
HRESULT KeyboardDevice::GetDeviceState(DWORD bytes, LPVOID state) {
    Keyboard& keyboard = TheKeyboard();
    std::lock_guard lock(keyboard.mutex);
    if (state == nullptr || !formatSet_ || bytes != kKeyboardBytes) return DIERR_INVALIDPARAM;
    RefreshLocked();
    const HRESULT readable = ReadableLocked();
    if (FAILED(readable)) return readable;
    std::memcpy(state, keyboard.keys.data(), kKeyboardBytes);
    return DI_OK;
}

HRESULT KeyboardDevice::GetDeviceData(DWORD recordSize, LPDIDEVICEOBJECTDATA records, LPDWORD count,
                                      DWORD flags) {
    std::lock_guard lock(TheKeyboard().mutex);
    if (count == nullptr || recordSize != sizeof(DIDEVICEOBJECTDATA) ||
        (flags & ~DWORD{DIGDD_PEEK}) != 0 || !formatSet_) {
        return DIERR_INVALIDPARAM;
    }
    RefreshLocked();
    const HRESULT readable = ReadableLocked();
    if (FAILED(readable)) return readable;
    if (bufferSize_ == 0) return DIERR_NOTBUFFERED;
    // With 5 changes held and room for 3, the oldest 3 are given, 2 stay and the count returns 3.
    // Null records skip the copy, yet the changes are still removed unless the caller peeks.
    const size_t given = std::min(static_cast<size_t>(*count), changes_.size());
    if (records != nullptr) std::copy_n(changes_.begin(), given, records);
    const bool peek = (flags & DIGDD_PEEK) != 0;
    // Taken before the mark is cleared below, so an overflow is reported by this read and not
    // again after it; a peek leaves the mark set.
    const HRESULT result = overflowed_ ? DI_BUFFEROVERFLOW : DI_OK;
    if (!peek) {
        changes_.erase(changes_.begin(), changes_.begin() + static_cast<ptrdiff_t>(given));
        overflowed_ = false;
    }
    *count = static_cast<DWORD>(given);
    return result;
}

HRESULT KeyboardDevice::SetDataFormat(LPCDIDATAFORMAT format) {
    const HRESULT hooked = HookedInputResult(InputCall::kSetDataFormat);
    if (FAILED(hooked)) return hooked;
    std::lock_guard lock(TheKeyboard().mutex);
    if (format == nullptr || !IsKeyboardFormat(*format)) return DIERR_INVALIDPARAM;
    RefreshLocked();
    if (acquisition_ == Acquisition::kAcquired) return DIERR_ACQUIRED;
    // The format itself is not kept, because only one layout is accepted; Acquire and both reading
    // methods require this mark.
    formatSet_ = true;
    return DI_OK;
}

HRESULT KeyboardDevice::SetCooperativeLevel(HWND window, DWORD flags) {
    const HRESULT hooked = HookedInputResult(InputCall::kSetCooperativeLevel);
    if (FAILED(hooked)) return hooked;
    constexpr DWORD kKnown =
        DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NOWINKEY;
    const bool exclusive = (flags & DISCL_EXCLUSIVE) != 0;
    const bool foreground = (flags & DISCL_FOREGROUND) != 0;
    // Each pair needs exactly one of its flags: naming both or neither makes the two sides equal
    // and is refused.
    if ((flags & ~kKnown) != 0 || exclusive == ((flags & DISCL_NONEXCLUSIVE) != 0) ||
        foreground == ((flags & DISCL_BACKGROUND) != 0)) {
        return DIERR_INVALIDPARAM;
    }
    // A keyboard cannot be had exclusively in the background.
    if (exclusive && !foreground) return DIERR_UNSUPPORTED;
    if (!IsTopLevelWindow(window)) return E_HANDLE;
    std::lock_guard lock(TheKeyboard().mutex);
    RefreshLocked();
    // Level and window stay fixed while acquired, since the foreground and exclusivity tests
    // depend on them.
    if (acquisition_ == Acquisition::kAcquired) return DIERR_ACQUIRED;
    level_ = flags;
    window_ = window;
    return DI_OK;
}

// Devices lost this way answer DIERR_INPUTLOST until they are acquired or unacquired.
void LoseKeyboardDevices() {
    Keyboard& keyboard = TheKeyboard();
    std::lock_guard lock(keyboard.mutex);
    for (KeyboardDevice* device : keyboard.devices) device->LoseLocked();
}

int LiveInputObjects() {
    return g_liveObjects.load();
}

void CountInputObject(int change) {
    g_liveObjects += change;
}

HINSTANCE LastDirectInputInstance() {
    return g_lastInstance.load();
}

void NoteDirectInputInstance(HINSTANCE instance) {
    g_lastInstance.store(instance);
}

// Clears the shared key table without recording releases; buffered changes, acquisitions and the
// sequence stay as they are.
void ResetKeyboardState() {
    Keyboard& keyboard = TheKeyboard();
    std::lock_guard lock(keyboard.mutex);
    keyboard.keys.fill(0);
}

}  // namespace dvplatform
