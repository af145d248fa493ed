// Hook points of the DirectDraw layer, installed by platform/testing: a call listed here asks
// the call hook first, and a failure it answers becomes that call's result; a fixed format
// replaces the depth and format of every display mode.
#pragma once

#include <windows.h>

#include <optional>

#include "ddraw/PixelFormat.h"

namespace dvplatform {

enum class DrawCall {
    kDirectDrawCreateEx,
    kSetCooperativeLevel,
    kSetDisplayMode,
    kCreateSurface,
    kCreateClipper,
    kSetHWnd,
    kSetClipper,
    kGetAttachedSurface,
    kLock,
    kUnlock,
    kBlt,
    kBltFast,
    kFlip,
    kGetDC,
    kReleaseDC,
    kSetColorKey,
    kGetSurfaceDesc,
    kIsLost,
    kRestore,
};
inline constexpr int kDrawCallCount = 19;

// Answers S_OK to let the call go on, or the failure it gives instead.
using DrawCallHook = HRESULT (*)(DrawCall call);
void SetDrawCallHook(DrawCallHook hook);  // null: no hook
HRESULT HookedDrawResult(DrawCall call);

// The display reports this format in every mode, whatever depth SetDisplayMode asks for; the
// current mode takes it at once. nullopt: modes have the depth asked (16 bits: 5-6-5).
void FixDisplayFormat(std::optional<PixelFormat> format);
std::optional<PixelFormat> FixedDisplayFormat();

}  // namespace dvplatform
