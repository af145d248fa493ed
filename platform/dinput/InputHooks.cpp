// DirectInput's hook point.
#include "dinput/InputHooks.h"

#include <atomic>

namespace dvplatform {
namespace {

// Holds one process-wide hook in an atomic and asks it about each input call; without a hook calls
// proceed.
std::atomic<InputCallHook> g_hook{nullptr};

}  // namespace

void SetInputCallHook(InputCallHook hook) {
    g_hook.store(hook);
}

HRESULT HookedInputResult(InputCall call) {
    const InputCallHook hook = g_hook.load();
    return hook != nullptr ? hook(call) : S_OK;
}

}  // namespace dvplatform
