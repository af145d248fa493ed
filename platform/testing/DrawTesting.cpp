// The DirectDraw test hooks, installed through the DirectDraw layer's hook points.
#include "testing/DrawTesting.h"

#include <array>

#include "ddraw/Display.h"

namespace dvtest {
namespace {

struct Failure {
    HRESULT result = S_OK;
    int times = 0;  // negative: every call
};

std::array<Failure, dvplatform::kDrawCallCount>& Failures() {
    static std::array<Failure, dvplatform::kDrawCallCount> failures{};
    return failures;
}

// With times at 2, the count falls to 1 and then 0 as two calls return result, and the third call
// gives S_OK. A negative count is never lowered, so that kind fails until its entry is replaced or
// cleared.
HRESULT FailingResult(DrawCall call) {
    Failure& failure = Failures()[static_cast<size_t>(call)];
    if (failure.times == 0) return S_OK;
    if (failure.times > 0) --failure.times;
    return failure.result;
}

}  // namespace

void FailDrawCall(DrawCall call, HRESULT result, int times) {
    // Overwrites whatever was left of an earlier failure of the same call, and is stored before
    // the hook goes in.
    Failures()[static_cast<size_t>(call)] = {result, times};
    dvplatform::SetDrawCallHook(&FailingResult);
}

void ClearDrawFailures() {
    dvplatform::SetDrawCallHook(nullptr);
    Failures().fill({});
}

void SetDisplayFormat(PixelFormat format) {
    dvplatform::FixDisplayFormat(format);
}

void ResetDrawTesting() {
    ClearDrawFailures();
    dvplatform::FixDisplayFormat(std::nullopt);
    dvplatform::TheDisplay().Reset();
}

}  // namespace dvtest
