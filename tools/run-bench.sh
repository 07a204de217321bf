#!/usr/bin/env bash
# Builds the benchmark (Release, -O2), generates a distributor's data set,
# loads it and measures pricing, each beside the same work issued straight to
# SQLite:
#
#   tools/run-bench.sh [small|medium|large] [WORK]
#
# small is the committed sample, medium (the default) 20,000 items and
# 500,000 item history lines, large ten times that. WORK (default
# build-bench/bench-SIZE) is emptied and receives the generated update
# files (data/) and the loaded tables (tables/). The build directory is
# build-bench, or $TARVEL_BENCH_BUILD. Missing build tools are installed
# with tools/install-deps.sh.
set -euo pipefail
size=${1:-medium}
case "$size" in small|medium|large) ;; *) echo "usage: $0 [small|medium|large] [WORK]" >&2; exit 2 ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVEL_BENCH_BUILD:-$root/build-bench}
work=${2:-$build/bench-$size}

if ! command -v cmake >/dev/null || ! pkg-config --exists sqlite3 2>/dev/null; then
    "$root/tools/install-deps.sh"
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DTARVEL_SANITIZE=OFF -DTARVEL_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target gen-data tarvel-bench

rm -rf "$work"
mkdir -p "$work/data"
echo "Generating the $size data set into $work/data"
"$build/tools/gen-data" --size "$size" --seed 1 --out "$work/data"

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'),"\
     "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo) memory;"\
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/tarvel-bench" load "$work/data" "$work/tables"
# Pricing in a process of its own, so that its memory figure is its own.
"$build/bench/tarvel-bench" price "$work/data" "$work/tables"
