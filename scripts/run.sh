#!/usr/bin/env bash
# Installs what is missing, builds the Plimvale program in Release (nothing
# else: no tests, no benchmarks) and starts it. The built program is
# build/release/src/Plimvale/plimvale and runs without this script.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

build=build/release
program="$build/src/Plimvale/plimvale"
# Configure once; later builds re-run CMake themselves when a CMakeLists.txt changes.
if [[ ! -f "$build/build.ninja" ]] ||
  ! grep -qx 'PLIM_BUILD_TESTS:BOOL=OFF' "$build/CMakeCache.txt" ||
  ! grep -qx 'PLIM_BUILD_BENCH:BOOL=OFF' "$build/CMakeCache.txt"; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLIM_BUILD_TESTS=OFF -DPLIM_BUILD_BENCH=OFF
fi
cmake --build "$build" --target plimvale --parallel "$(nproc)"

exec "$program" "$@"
