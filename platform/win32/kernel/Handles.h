// Handle values of the layer: every window, device context, memory block, file and timer gets a
// value that no other live object of the process shares and that is never reused, so a stale
// handle is recognised instead of reaching a newer object.
#pragma once

#include <cstdint>

namespace dvplatform {

// A fresh handle value (non-zero, never -1, a multiple of 4, increasing).
uintptr_t NewHandleValue();

template <typename Handle>
Handle NewHandle() {
    return reinterpret_cast<Handle>(NewHandleValue());
}

}  // namespace dvplatform
