// The layer's clock: milliseconds of a monotonic clock, or of a clock source installed in its
// place (the tests' clock). GetTickCount reports the low 32 bits, so it wraps as on the original
// platform; timers compare 64-bit times and never see the wrap.
#pragma once

#include <cstdint>
#include <functional>

namespace dvplatform {

// A clock that stands in for the monotonic one. It moves only when it is advanced: Sleep and
// the waits for a timer advance it instead of waiting.
class ClockSource {
  public:
    virtual ~ClockSource() = default;
    virtual uint64_t NowMs() const = 0;
    virtual void Advance(uint64_t ms) = 0;
};

// Installs a clock source (null: the monotonic clock again) and then runs the clock observers.
void SetClockSource(ClockSource* source);
// Observers run after every SetClockSource (times measured on the old clock mean nothing on the
// new one).
void AddClockObserver(std::function<void()> observer);

uint64_t NowMs();
bool ClockReplaced();
// Moves a clock source forward; does nothing while the monotonic clock runs.
void AdvanceClock(uint64_t ms);

}  // namespace dvplatform
