// The null output: no device; it takes the mix at the real rate and drops it, so that a
// program without sound hears nothing but keeps its timing. Its consumption can be stopped
// for tests, which then pull the mix themselves.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "backend/audio/AudioOutput.h"

namespace dvplatform {
namespace {

using Clock = std::chrono::steady_clock;

// One lock for every null output and for the stop switch they all obey.
struct NullState {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopped = false;
};

NullState& TheState() {
    static NullState state;
    return state;
}

class NullAudioOutput final : public AudioOutput {
  public:
    const char* Name() const override { return "null"; }

    size_t WaitForRoom(uint32_t rate, size_t maxFrames) override {
        NullState& state = TheState();
        std::unique_lock lock(state.mutex);
        while (!interrupted_) {
            if (state.stopped) {
                restart_ = true;
                state.changed.wait(lock);
                continue;
            }
            const Clock::time_point now = Clock::now();
            if (restart_ || rate != rate_) {
                // Time counts from here: frames due while stopped, or at another rate, are
                // not owed.
                start_ = now;
                consumed_ = 0;
                rate_ = rate;
                restart_ = false;
            }
            const uint64_t elapsed = FramesAt(now);
            if (elapsed > consumed_) {
                const uint64_t due = elapsed - consumed_;
                const size_t frames = due < maxFrames ? static_cast<size_t>(due) : maxFrames;
                // A mixer far behind (a stalled machine) catches up by skipping, not racing.
                consumed_ = due > 8 * uint64_t{maxFrames} ? elapsed : consumed_ + frames;
                return frames;
            }
            // Sleep until half a block is due.
            const uint64_t wake = consumed_ + (maxFrames + 1) / 2;
            state.changed.wait_until(lock, start_ + TimeOf(wake));
        }
        return 0;
    }

    void Write(const int16_t*, size_t, uint32_t) override {}

    void Interrupt() override {
        NullState& state = TheState();
        {
            std::lock_guard lock(state.mutex);
            interrupted_ = true;
        }
        state.changed.notify_all();
    }

  private:
    // Whole seconds and the rest apart, so that no product overflows however long it runs.
    uint64_t FramesAt(Clock::time_point now) const {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_);
        const uint64_t count = static_cast<uint64_t>(ns.count());
        return count / kNsPerSecond * rate_ + count % kNsPerSecond * rate_ / kNsPerSecond;
    }
    std::chrono::nanoseconds TimeOf(uint64_t frames) const {
        return std::chrono::nanoseconds(frames / rate_ * kNsPerSecond +
                                        frames % rate_ * kNsPerSecond / rate_);
    }

    static constexpr uint64_t kNsPerSecond = 1000000000;

    Clock::time_point start_{};
    uint64_t consumed_ = 0;
    uint32_t rate_ = 0;
    bool restart_ = true;
    bool interrupted_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> CreateNullAudioOutput() {
    return std::make_unique<NullAudioOutput>();
}

void StopNullConsumption(bool stopped) {
    NullState& state = TheState();
    {
        std::lock_guard lock(state.mutex);
        state.stopped = stopped;
    }
    state.changed.notify_all();
}

bool NullConsumptionStopped() {
    NullState& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.stopped;
}

}  // namespace dvplatform
