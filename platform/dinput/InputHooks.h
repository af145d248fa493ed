// Hook points of DirectInput, installed by platform/testing: a call listed here asks the hook
// first, and a failure it answers becomes that call's result. Acquire asks only when it would
// really acquire (a device already acquired answers S_FALSE as ever), so a failing hook stands
// for another program that holds the keyboard.
#pragma once

#include <windows.h>

namespace dvplatform {

enum class InputCall {
    kDirectInputCreate,
    kCreateDevice,
    kSetDataFormat,
    kSetCooperativeLevel,
    kAcquire,
};
inline constexpr int kInputCallCount = 5;

// Answers S_OK to let the call go on, or the failure it gives instead.
using InputCallHook = HRESULT (*)(InputCall call);
void SetInputCallHook(InputCallHook hook);  // null: no hook
HRESULT HookedInputResult(InputCall call);

}  // namespace dvplatform
