// The layer's clock: milliseconds of a monotonic clock, or of the test clock when a test
// installed one. GetTickCount reports the low 32 bits, so it wraps as on the original platform;
// timers compare 64-bit times and never see the wrap.
#pragma once

#include <cstdint>

namespace dvplatform {

uint64_t NowMs();
bool TestClockInstalled();
// Moves the test clock forward; does nothing while the real clock runs.
void AdvanceTestClock(uint64_t ms);

}  // namespace dvplatform
