#!/usr/bin/env bash
# Sets up, builds and starts Plurimetra.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLURIMETRA_TESTS=OFF >/dev/null
cmake --build build/release --target plurimetra
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built build/release/plurimetra; no display to open its window on (DISPLAY is not set)."
  exit 1
fi
exec build/release/plurimetra
