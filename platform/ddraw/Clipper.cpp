// The clipper's methods.
#include "ddraw/Clipper.h"

#include "ddraw/ComObject.h"
#include "ddraw/DrawHooks.h"

namespace dvplatform {

HRESULT Clipper::QueryInterface(REFIID iid, void** object) {
    return QueryOwnInterface<IDirectDrawClipper>(this, iid, IID_IDirectDrawClipper, object);
}

ULONG Clipper::AddRef() {
    return ++references_;
}

// The count starts at 1 for the creator. It is kept in a local because the member is gone after
// the delete.
ULONG Clipper::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT Clipper::SetHWnd(DWORD flags, HWND window) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kSetHWnd);
    if (FAILED(hooked)) return hooked;
    // A null window is accepted and detaches the clipper from its window; any other handle must
    // name an existing one.
    if (flags != 0 || (window != nullptr && !IsWindow(window))) return DDERR_INVALIDPARAMS;
    window_ = window;
    return DD_OK;
}

}  // namespace dvplatform
