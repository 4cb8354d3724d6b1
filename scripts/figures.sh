#!/usr/bin/env bash
# Sets up, builds a Release build with the benchmarks, and prints the program's figures: one pass
# of the application on the headless host, and under an Xvfb of its own the real program's idle
# CPU, frame pacing, time from exec to the first frame and resident memory.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/figures -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLURIMETRA_BENCH=ON \
  -DPLURIMETRA_TESTS=OFF >/dev/null
cmake --build build/figures --target plurimetra_figures
exec build/figures/bench/plurimetra_figures
