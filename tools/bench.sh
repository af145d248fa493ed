#!/usr/bin/env bash
# Builds the release configuration and runs the benchmarks: each comparison is measured side
# by side in one run (repeated, in random order) and printed at the end as a table: the medians
# of both times, their ratio (peer time over ours; above 1.0 means ours is faster) and the range
# of the ratios of the single repetitions. The console shows each benchmark's aggregates.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_WERROR=ON \
  -DDRAVIK_BENCH=ON > /dev/null
cmake --build build/release --target dravik_bench -j "${DRAVIK_JOBS:-6}"
exec build/release/bench/dravik_bench --benchmark_repetitions=9 \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1 "$@"
