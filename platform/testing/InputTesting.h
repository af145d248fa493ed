// Hooks that tests use on DirectInput: failing its set-up steps, refusing acquisition, losing
// the keyboard devices, and counting what is left of them.
#pragma once

#include <dinput.h>

#include "dinput/InputHooks.h"

namespace dvtest {

using dvplatform::InputCall;

// The next `times` calls of that kind (every call when negative) fail with result, until
// ClearInputFailures or ResetPlatform. A failing kAcquire refuses acquisition as another
// program holding the keyboard would (DIERR_OTHERAPPHASPRIO); a device that is acquired
// already still answers S_FALSE.
void FailInputCall(InputCall call, HRESULT result = DIERR_GENERIC, int times = -1);
void ClearInputFailures();

// Every acquired keyboard device is lost: reads give DIERR_INPUTLOST until it is acquired.
void LoseInputDevices();
// DirectInput objects and devices made and not yet freed by their last Release.
int LiveInputObjects();
// The module instance given to the last DirectInputCreateA call.
HINSTANCE LastDirectInputInstance();

// Clears the failures and lets every key up (ResetPlatform).
void ResetInputTesting();

}  // namespace dvtest
