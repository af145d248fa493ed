// The benchmark program: runs every benchmark, then prints each registered comparison as a
// ratio of the peer's time over ours (above 1.0: ours is faster) and as a README table row.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "BenchRatios.h"

namespace dvbench {

std::vector<Ratio>& Ratios() {
    static std::vector<Ratio> ratios;
    return ratios;
}

namespace {

// The console output as usual, keeping each benchmark's real time per iteration: the median
// of its repetitions when it was repeated, else its one measurement.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations <= 0) continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = seconds;
            else if (run.run_type == Run::RT_Iteration)
                singles[name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const double* TimeOf(const std::string& name) const {
        if (const auto found = medians.find(name); found != medians.end()) return &found->second;
        if (const auto found = singles.find(name); found != singles.end()) return &found->second;
        return nullptr;
    }

  private:
    std::map<std::string, double> medians, singles;  // seconds per iteration
};

}  // namespace
}  // namespace dvbench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    dvbench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n| comparison | ours (us) | peer (us) | peer / ours |\n|---|---|---|---|\n");
    for (const dvbench::Ratio& ratio : dvbench::Ratios()) {
        const double* ours = reporter.TimeOf(ratio.ours);
        const double* peer = reporter.TimeOf(ratio.peer);
        if (!ours || !peer) continue;
        std::printf("| %s | %.1f | %.1f | %.2f |\n", ratio.label.c_str(), *ours * 1e6, *peer * 1e6,
                    *peer / *ours);
    }
    return 0;
}
