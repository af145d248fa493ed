// The DirectDraw layer's hook points.
#include "ddraw/DrawHooks.h"

#include "ddraw/Display.h"

namespace dvplatform {
namespace {

DrawCallHook g_hook = nullptr;
std::optional<PixelFormat> g_fixedFormat;

}  // namespace

void SetDrawCallHook(DrawCallHook hook) {
    g_hook = hook;
}

HRESULT HookedDrawResult(DrawCall call) {
    // Callers test the answer with FAILED, so any success code lets the call go on.
    return g_hook != nullptr ? g_hook(call) : S_OK;
}

void FixDisplayFormat(std::optional<PixelFormat> format) {
    // The format is stored first because restoring or setting a mode reads it back from here.
    g_fixedFormat = format;
    TheDisplay().FormatFixed();
}

std::optional<PixelFormat> FixedDisplayFormat() {
    return g_fixedFormat;
}

}  // namespace dvplatform
