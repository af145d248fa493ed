// DirectInputCreateA, the DirectInput object and the standard keyboard format.
#include <dinput.h>

#include <array>
#include <atomic>
#include <new>

#include "dinput/InputHooks.h"
#include "dinput/KeyboardDevice.h"

namespace dvplatform {
namespace {

// Creates DirectInput objects, which in turn create keyboard devices, and supplies the data format
// a program passes to such a device. DirectInputCreateA checks its arguments and returns an object
// with one reference; CreateDevice makes a device that holds a reference of its own on that
// object, so the object outlives its devices. Both entry points ask the input hook before doing
// their work.
constexpr DWORD kOldestVersion = 0x0300;
constexpr DWORD kNewestVersion = 0x0700;

class DirectInputObject final : public IDirectInputA {
  public:
    DirectInputObject() { CountInputObject(1); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDirectInputA)) {
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<IDirectInputA*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;  // no device is left: each held a reference
        return left;
    }

    // The result is cleared before the hook is asked, so every later failure leaves the caller
    // with null. The system keyboard is the one device known here.
    HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID device, LPDIRECTINPUTDEVICEA* made,
                                           LPUNKNOWN outer) override {
        if (made == nullptr) return DIERR_INVALIDPARAM;
        *made = nullptr;
        const HRESULT hooked = HookedInputResult(InputCall::kCreateDevice);
        if (FAILED(hooked)) return hooked;
        if (outer != nullptr) return DIERR_NOAGGREGATION;
        if (!IsEqualGUID(device, GUID_SysKeyboard)) return DIERR_DEVICENOTREG;
        KeyboardDevice* const keyboard = KeyboardDevice::Create(this);
        if (keyboard == nullptr) return DIERR_OUTOFMEMORY;
        *made = keyboard;
        return DI_OK;
    }

  private:
    // Private, so that an object can end only through Release; it balances the count made by the
    // constructor.
    ~DirectInputObject() { CountInputObject(-1); }

    // Starts at one: that reference belongs to whoever called DirectInputCreateA.
    std::atomic<ULONG> references_{1};
};

// Byte n of the state is key n, an optional button.
constexpr std::array<DIOBJECTDATAFORMAT, 256> KeyboardObjects() {
    std::array<DIOBJECTDATAFORMAT, 256> objects{};
    for (DWORD key = 0; key < objects.size(); ++key) {
        // The offset equals the key code, which IsKeyboardFormat later requires entry by entry.
        objects[key] = {&GUID_Key, key, DIDFT_BUTTON | DIDFT_OPTIONAL | DIDFT_MAKEINSTANCE(key), 0};
    }
    return objects;
}
constexpr std::array<DIOBJECTDATAFORMAT, 256> kKeyboardObjects = KeyboardObjects();

}  // namespace
}  // namespace dvplatform

extern "C" {

const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT),
                                     sizeof(DIOBJECTDATAFORMAT),
                                     DIDF_RELAXIS,
                                     256,
                                     256,
                                     dvplatform::kKeyboardObjects.data()};

HRESULT WINAPI DirectInputCreateA(HINSTANCE instance, DWORD version, LPDIRECTINPUTA* directInput,
                                  LPUNKNOWN outer) {
    using namespace dvplatform;
    // Noted before any check, so the instance of a refused call is recorded too.
    NoteDirectInputInstance(instance);
    if (directInput == nullptr) return DIERR_INVALIDPARAM;
    *directInput = nullptr;
    const HRESULT hooked = HookedInputResult(InputCall::kDirectInputCreate);
    if (FAILED(hooked)) return hooked;
    if (outer != nullptr) return DIERR_NOAGGREGATION;
    if (instance == nullptr) return DIERR_INVALIDPARAM;
    // Versions 0x0300 to 0x0700 pass: 0x0500 is accepted, 0x0800 gets DIERR_OLDDIRECTINPUTVERSION.
    if (version < kOldestVersion) return DIERR_BETADIRECTINPUTVERSION;
    if (version > kNewestVersion) return DIERR_OLDDIRECTINPUTVERSION;
    auto* const made = new (std::nothrow) DirectInputObject();
    if (made == nullptr) return DIERR_OUTOFMEMORY;
    *directInput = made;
    return DI_OK;
}

}  // extern "C"
