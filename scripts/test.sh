#!/usr/bin/env bash
# Sets up, then builds and runs every test twice: a warnings-as-errors build with g++, and a build
# with clang under AddressSanitizer and UndefinedBehaviorSanitizer that also runs the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)
fuzz_seconds=${PLURIMETRA_FUZZ_SECONDS:-30}
passed=0

# Runs one build's tests and adds its count to the total; set -e stops at a failure.
run_ctest() {
  local log
  log=$(mktemp)
  ctest --test-dir "$1" --output-on-failure -j "$jobs" | tee "$log"
  local count
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  rm -f "$log"
  passed=$((passed + ${count:-0}))
}

echo "== build: g++, warnings as errors"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLURIMETRA_WERROR=ON -DPLURIMETRA_TOOLS=ON -DPLURIMETRA_BENCH=ON \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc >/dev/null
cmake --build build/test -j "$jobs"
echo "== tests: g++ build"
run_ctest build/test

echo "== build: clang, AddressSanitizer + UndefinedBehaviorSanitizer, fuzzers"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLURIMETRA_WERROR=ON -DPLURIMETRA_TOOLS=ON \
  -DPLURIMETRA_SANITIZE=ON -DPLURIMETRA_FUZZ=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build build/sanitize -j "$jobs"
echo "== tests: sanitizer build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_ctest build/sanitize

echo "== fuzzing, ${fuzz_seconds} s a target"
for fuzzer in build/sanitize/fuzz/*/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  seeds="fuzz/$(basename "$(dirname "$fuzzer")")/corpus"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  [ -d "$seeds" ] && cp -r "$seeds/." "$work/"
  # Further seed folders, one path a line relative to the checkout (the PNG test corpus, say).
  if [ -f "$seeds.dirs" ]; then
    while read -r extra; do
      [ -n "$extra" ] && [ -d "$extra" ] && cp -r "$extra/." "$work/"
    done <"$seeds.dirs"
  fi
  echo "-- $name"
  "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work" 2>"$work.log" || { tail -n 60 "$work.log"; echo "fuzzer $name failed"; exit 1; }
  grep -E '^(stat::number_of_executed_units|Done)' "$work.log" || true
  rm -rf "$work" "$work.log"
  trap - EXIT
done
echo "All builds, tests and fuzz runs passed."
echo "tests: ${passed} passed, 0 failed"
