// COM initialisation: a count per thread, so that every successful CoInitialize is undone by
// one CoUninitialize. Nothing in the layer needs COM to run; the count is what callers keep.
#include <objbase.h>

#include "dsound/SoundHooks.h"

namespace dvplatform {
namespace {

thread_local int t_comCount = 0;

}  // namespace

int ComInitCount() {
    return t_comCount;
}

}  // namespace dvplatform

extern "C" {

HRESULT WINAPI CoInitialize(LPVOID reserved) {
    if (reserved != nullptr) return E_INVALIDARG;
    const HRESULT hooked = dvplatform::HookedResult(dvplatform::SoundCall::kCoInitialize);
    if (FAILED(hooked)) return hooked;
    return dvplatform::t_comCount++ == 0 ? S_OK : S_FALSE;
}

void WINAPI CoUninitialize(void) {
    if (dvplatform::t_comCount > 0) --dvplatform::t_comCount;
}

}  // extern "C"
