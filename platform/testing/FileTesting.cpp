// The file test hooks, installed through the save streams' hook point.
#include "testing/FileTesting.h"

#include <array>
#include <mutex>
#include <vector>

namespace dvtest {
namespace {

struct Failure {
    FileCall call;
    int at;  // the call's number since the last clear
    int error;
};

struct Calls {
    std::mutex mutex;
    std::array<int, dvplatform::kFileCallCount> counts{};
    std::vector<Failure> waiting;
};

Calls& TheCalls() {
    static Calls calls;
    return calls;
}

int CountedError(FileCall call) {
    Calls& calls = TheCalls();
    std::lock_guard lock(calls.mutex);
    const int number = ++calls.counts[static_cast<size_t>(call)];
    for (auto it = calls.waiting.begin(); it != calls.waiting.end(); ++it)
        if (it->call == call && it->at == number) {
            const int error = it->error;
            calls.waiting.erase(it);
            return error;
        }
    return 0;
}

// The hook goes in with the first use of these hooks, so a program that uses none of them
// saves without it.
Calls& InstalledCalls() {
    static const bool installed = [] {
        dvplatform::SetFileCallHook(&CountedError);
        return true;
    }();
    (void)installed;
    return TheCalls();
}

}  // namespace

void FailFileCall(FileCall call, int nth, int error) {
    Calls& calls = InstalledCalls();
    std::lock_guard lock(calls.mutex);
    calls.waiting.push_back({call, calls.counts[static_cast<size_t>(call)] + nth, error});
}

void ClearFileFailures() {
    Calls& calls = InstalledCalls();
    std::lock_guard lock(calls.mutex);
    calls.counts.fill(0);
    calls.waiting.clear();
}

int FileCallCount(FileCall call) {
    Calls& calls = InstalledCalls();
    std::lock_guard lock(calls.mutex);
    return calls.counts[static_cast<size_t>(call)];
}

}  // namespace dvtest
