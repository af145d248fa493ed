// COM as the layer's users need it: IUnknown, and the per-thread initialisation count of
// CoInitialize and CoUninitialize.
#pragma once

#include "guiddef.h"
#include "windef.h"

#define STDMETHODCALLTYPE
#define CLASS_E_NOAGGREGATION (static_cast<HRESULT>(0x80040110u))
#define RPC_E_CHANGED_MODE (static_cast<HRESULT>(0x80010106u))

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The base of every COM interface. Objects are freed by their last Release, never deleted
// through an interface pointer.
struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

  protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

extern "C" {

// S_OK the first time on a thread, S_FALSE when the thread has COM already; every success
// counts, and needs one CoUninitialize.
DRAVIK_PLATFORM_API HRESULT WINAPI CoInitialize(LPVOID reserved);
// Ends one CoInitialize of the calling thread; does nothing on a thread without COM.
DRAVIK_PLATFORM_API void WINAPI CoUninitialize(void);

}  // extern "C"
