#!/usr/bin/env bash
# Installs what is missing, builds Plimvale in Release and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIM_BUILD_TESTS=OFF -DPLIM_BUILD_BENCH=ON
cmake --build "$build" --parallel "$(nproc)"

exec "$build/src/Plimvale/plimvale" "$@"
