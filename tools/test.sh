#!/usr/bin/env bash
# Every check that CI runs: set-up, then the normal build and the AddressSanitizer +
# UndefinedBehaviorSanitizer build, every test in both, then the extra suites in tools/checks.d.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash tools/setup.sh
jobs=${DRAVIK_JOBS:-$(nproc)}

export DRAVIK_BACKEND=headless
# Sound plays into the null output: no test depends on a sound card.
export DRAVIK_AUDIO=null
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_WERROR=ON
cmake --build build/release -j "$jobs"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 300 | tee "$logs/release"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDRAVIK_WERROR=ON \
  -DDRAVIK_SANITIZE=ON -DDRAVIK_BENCH=OFF
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600 | tee "$logs/asan"

# Further suites (fuzzing, tests under Xvfb) each bring a script here.
for check in tools/checks.d/*.sh; do
  [ -e "$check" ] || continue
  echo "== $check"
  bash "$check"
done
echo "All checks passed."
# One closing line over both builds' test runs: "N% tests passed, F tests failed out of T".
awk '/tests passed, .* tests failed out of/ { failed += $4; total += $NF }
     END { printf "Tests: %d passed, %d failed\n", total - failed, failed }' "$logs"/*
