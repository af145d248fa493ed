// A table of failures that a layer's call hook answers: the next `times` calls of a kind
// (every call when negative) fail with a result. Guarded, since some layers call from threads
// of their own.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <mutex>

namespace dvtest {

template <typename Call, size_t kCount>
class CallFailures {
  public:
    void Set(Call call, HRESULT result, int times) {
        std::lock_guard lock(mutex_);
        table_[static_cast<size_t>(call)] = {result, times};
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        table_.fill({});
    }
    // The result this call gives: S_OK, or the failure it is counted against.
    HRESULT Next(Call call) {
        std::lock_guard lock(mutex_);
        Failure& failure = table_[static_cast<size_t>(call)];
        if (failure.times == 0) return S_OK;
        if (failure.times > 0) --failure.times;
        return failure.result;
    }

  private:
    struct Failure {
        HRESULT result = S_OK;
        int times = 0;  // negative: every call
    };
    std::mutex mutex_;
    std::array<Failure, kCount> table_{};
};

}  // namespace dvtest
