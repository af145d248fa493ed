#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each over its seed corpus (fuzz/corpus/<target>) for a bounded time. Any crash, leak,
# sanitizer report or timeout fails the check. FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${DRAVIK_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDRAVIK_SANITIZE=ON -DDRAVIK_TESTS=OFF -DDRAVIK_BENCH=OFF -DDRAVIK_SAMPLES=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
targets=()
for source in fuzz/Fuzz*.cpp; do
  name=$(basename "$source" .cpp)
  name=${name#Fuzz}
  targets+=("fuzz_${name,,}")
done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export DRAVIK_BACKEND=headless
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in "${targets[@]}"; do
  corpus="fuzz/corpus/${target#fuzz_}"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  echo "== $target: ${seconds}s over $corpus"
  # New inputs go to a scratch folder, so the committed corpus stays as the project made it.
  # Message boxes of the loaders would flood stderr: the target's own stderr is closed, the
  # fuzzer's reports still appear.
  (cd "$work" && "$root/$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 \
    -rss_limit_mb=2560 -close_fd_mask=2 -print_final_stats=1 "$work" "$root/$corpus")
  rm -rf "$work"
  trap - EXIT
done
echo "fuzz: no findings"
