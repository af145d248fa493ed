// Comparisons that the benchmark run reports as ratios (peer time over ours, with their range
// over the repetitions) after all benchmarks ran. A file registers each comparison once, next to
// its benchmarks:
//   DV_BENCH_RATIO("keyed blit vs SDL2 RLE blit", "BM_KeyedBlit", "BM_SdlKeyedBlit");
#pragma once

#include <string>
#include <vector>

namespace dvbench {

struct Ratio {
    std::string label;
    std::string ours;
    std::string peer;
};

std::vector<Ratio>& Ratios();

struct RegisterRatio {
    RegisterRatio(const char* label, const char* ours, const char* peer) {
        Ratios().push_back({label, ours, peer});
    }
};

}  // namespace dvbench

#define DV_BENCH_CONCAT2(a, b) a##b
#define DV_BENCH_CONCAT(a, b) DV_BENCH_CONCAT2(a, b)
#define DV_BENCH_RATIO(label, ours, peer) \
    static const ::dvbench::RegisterRatio DV_BENCH_CONCAT(dvBenchRatio, __LINE__)(label, ours, peer)
