// The sound layer's hook point.
#include "dsound/SoundHooks.h"

#include <atomic>

namespace dvplatform {
namespace {

std::atomic<SoundCallHook> g_hook{nullptr};

}  // namespace

void SetSoundCallHook(SoundCallHook hook) {
    g_hook.store(hook);
}

HRESULT HookedResult(SoundCall call) {
    const SoundCallHook hook = g_hook.load();
    return hook != nullptr ? hook(call) : S_OK;
}

}  // namespace dvplatform
