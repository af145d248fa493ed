// COM's QueryInterface for the layer's objects, each of which offers IUnknown and one interface
// of its own.
#pragma once

#include <objbase.h>

namespace dvplatform {

template <typename Interface>
HRESULT QueryOwnInterface(Interface* self, REFIID asked, REFIID own, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(asked, IID_IUnknown) && !IsEqualIID(asked, own)) return E_NOINTERFACE;
    self->AddRef();
    *object = self;
    return S_OK;
}

}  // namespace dvplatform
