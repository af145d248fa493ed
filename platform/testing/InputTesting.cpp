// The DirectInput test hooks, installed through DirectInput's hook point.
#include "testing/InputTesting.h"

#include "dinput/KeyboardDevice.h"
#include "testing/CallFailures.h"

namespace dvtest {
namespace {

CallFailures<InputCall, dvplatform::kInputCallCount>& TheFailures() {
    // Built on first use, so a caller running during static initialisation still finds a
    // constructed table.
    static CallFailures<InputCall, dvplatform::kInputCallCount> failures;
    return failures;
}

HRESULT FailingResult(InputCall call) {
    return TheFailures().Next(call);
}

}  // namespace

void FailInputCall(InputCall call, HRESULT result, int times) {
    // The entry is in place before the hook is, so the first hooked call already finds it.
    TheFailures().Set(call, result, times);
    dvplatform::SetInputCallHook(&FailingResult);
}

void ClearInputFailures() {
    // The hook comes out before the table is emptied; a call already in FailingResult still takes
    // its turn on the table's mutex.
    dvplatform::SetInputCallHook(nullptr);
    TheFailures().Clear();
}

void LoseInputDevices() {
    dvplatform::LoseKeyboardDevices();
}

int LiveInputObjects() {
    return dvplatform::LiveInputObjects();
}

HINSTANCE LastDirectInputInstance() {
    return dvplatform::LastDirectInputInstance();
}

void ResetInputTesting() {
    ClearInputFailures();
    dvplatform::ResetKeyboardState();
}

}  // namespace dvtest
