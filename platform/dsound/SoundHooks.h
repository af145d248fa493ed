// Hook points of the sound layer, installed by platform/testing: a call listed here asks the
// hook first, and a failure it answers becomes that call's result.
#pragma once

#include <windows.h>

namespace dvplatform {

enum class SoundCall {
    kCoInitialize,
    kDirectSoundCreate,
    kSetCooperativeLevel,
    kCreateSoundBuffer,
    kSetFormat,
    kLock,
    kPlay,
    kGetStatus,
};
inline constexpr int kSoundCallCount = 8;

// Answers S_OK to let the call go on, or the failure it gives instead.
using SoundCallHook = HRESULT (*)(SoundCall call);
void SetSoundCallHook(SoundCallHook hook);  // null: no hook
HRESULT HookedResult(SoundCall call);

}  // namespace dvplatform
