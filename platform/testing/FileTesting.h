// Hooks that tests use on the file layer: failing the calls of save streams.
#pragma once

#include <cerrno>

#include "win32/kernel/SaveStream.h"

namespace dvtest {

using dvplatform::FileCall;

// The nth call of that kind from now on (1: the next one) fails with error; the calls before
// and after it go on. Several failures may wait at once. Until ClearFileFailures or
// ResetPlatform.
void FailFileCall(FileCall call, int nth = 1, int error = ENOSPC);
void ClearFileFailures();
// Calls of that kind that save streams made since the last ClearFileFailures (or the first use
// of these hooks), failed ones included.
int FileCallCount(FileCall call);

}  // namespace dvtest
