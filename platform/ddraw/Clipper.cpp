// The clipper's methods.
#include "ddraw/Clipper.h"

#include "ddraw/DrawHooks.h"

namespace dvplatform {

HRESULT Clipper::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDirectDrawClipper)) {
        return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IDirectDrawClipper*>(this);
    return S_OK;
}

ULONG Clipper::AddRef() {
    return ++references_;
}

ULONG Clipper::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT Clipper::SetHWnd(DWORD flags, HWND window) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kSetHWnd);
    if (FAILED(hooked)) return hooked;
    if (flags != 0 || (window != nullptr && !IsWindow(window))) return DDERR_INVALIDPARAMS;
    window_ = window;
    return DD_OK;
}

}  // namespace dvplatform
