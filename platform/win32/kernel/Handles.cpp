// Process-wide handle values.
#include "win32/kernel/Handles.h"

#include <atomic>

namespace dvplatform {

uintptr_t NewHandleValue() {
    // Start well above the small integers that resource ids and window ids use.
    static std::atomic<uintptr_t> next{0x10000};
    return next.fetch_add(4);
}

}  // namespace dvplatform
