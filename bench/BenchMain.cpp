// The benchmark program: runs every benchmark, then prints each registered comparison as a
// README table row: the medians of both times, their ratio (peer time over ours; above 1.0:
// ours is faster) and the range of the ratios of the single repetitions, so that a lead can be
// told from noise.
#include <benchmark/benchmark.h>

#include <algorithm>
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

// Seconds per iteration of each repetition of a benchmark, in the order they were run.
using Repetitions = std::vector<double>;

double Median(Repetitions times) {
    std::sort(times.begin(), times.end());
    const size_t half = times.size() / 2;
    return times.size() % 2 ? times[half] : (times[half - 1] + times[half]) / 2;
}

// The console output of the aggregates alone for repeated benchmarks (as
// --benchmark_report_aggregates_only gives), keeping the real time per iteration of every
// repetition.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        bool repeated = false;
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
            m_times[run.run_name.str()].push_back(run.real_accumulated_time /
                                                  static_cast<double>(run.iterations));
            repeated = repeated || run.repetitions > 1;
        }
        if (!repeated) ConsoleReporter::ReportRuns(runs);
    }
    const Repetitions* TimesOf(const std::string& name) const {
        const auto found = m_times.find(name);
        return found == m_times.end() || found->second.empty() ? nullptr : &found->second;
    }

  private:
    std::map<std::string, Repetitions> m_times;
};

// "low-high" of peer[k] / ours[k] over the repetitions both have; "-" for a single one.
std::string RatioRange(const Repetitions& ours, const Repetitions& peer) {
    const size_t count = std::min(ours.size(), peer.size());
    if (count < 2) return "-";
    double low = peer[0] / ours[0], high = low;
    for (size_t k = 1; k < count; ++k) {
        low = std::min(low, peer[k] / ours[k]);
        high = std::max(high, peer[k] / ours[k]);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f-%.2f", low, high);
    return text;
}

}  // namespace
}  // namespace dvbench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    dvbench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf(
        "\n| comparison | ours (us) | peer (us) | peer / ours | range |\n"
        "|---|---|---|---|---|\n");
    for (const dvbench::Ratio& ratio : dvbench::Ratios()) {
        const dvbench::Repetitions* ours = reporter.TimesOf(ratio.ours);
        const dvbench::Repetitions* peer = reporter.TimesOf(ratio.peer);
        if (!ours || !peer) continue;
        const double oursMedian = dvbench::Median(*ours), peerMedian = dvbench::Median(*peer);
        std::printf("| %s | %.1f | %.1f | %.2f | %s |\n", ratio.label.c_str(), oursMedian * 1e6,
                    peerMedian * 1e6, peerMedian / oursMedian,
                    dvbench::RatioRange(*ours, *peer).c_str());
    }
    return 0;
}
