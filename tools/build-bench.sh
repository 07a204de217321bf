#!/usr/bin/env bash
# Builds TARGET... in the benchmarks' build (Release, -O2, no sanitizers) in
# TARVEL_BENCH_BUILD (default build-bench/), installing what the build needs
# first where it is missing. tools/run-bench.sh and tools/run-serve-load.sh
# use it.
#
#   tools/build-bench.sh TARGET...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVEL_BENCH_BUILD:-$root/build-bench}
if ! command -v cmake >/dev/null ||
    ! pkg-config --exists sqlite3 libpq cpp-httplib nlohmann_json CLI11 2>/dev/null; then
    "$root/tools/install-deps.sh"
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DTARVEL_SANITIZE=OFF -DTARVEL_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "$@"
