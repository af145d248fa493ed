// Hooks that tests use on the DirectDraw layer: failing its calls and fixing the display's
// pixel format.
#pragma once

#include <ddraw.h>

#include "ddraw/DrawHooks.h"

namespace dvtest {

using dvplatform::DrawCall;
using dvplatform::PixelFormat;

// The next `times` calls of that kind (every call when negative) fail with result, until
// ClearDrawFailures or ResetPlatform.
void FailDrawCall(DrawCall call, HRESULT result = DDERR_GENERIC, int times = -1);
void ClearDrawFailures();

// The display reports this format (depth and masks) in its current mode and every mode
// SetDisplayMode sets, whatever depth is asked, until ResetPlatform.
void SetDisplayFormat(PixelFormat format);

// Clears the failures and the fixed format, and puts the display back at its start: the back
// end's screen size, 16 bits 5-6-5, with no DirectDraw object holding exclusive mode
// (ResetPlatform).
void ResetDrawTesting();

}  // namespace dvtest
