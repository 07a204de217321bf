#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a normal build in build/ and an
# address + undefined-behaviour sanitizer build in build-asan/.
# JOBS sets the parallelism (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

# On a fresh machine the build tools and libraries come first.
if ! command -v cmake >/dev/null || ! command -v xvfb-run >/dev/null ||
    ! pkg-config --exists sqlite3 libpq gtk+-3.0 gtest cpp-httplib nlohmann_json CLI11 2>/dev/null ||
    [ ! -f /usr/share/javascript/chart.js/chart.min.js ]; then
    tools/install-deps.sh
fi

suite() {
    local dir=$1
    shift
    echo "=== $dir"
    cmake -S . -B "$dir" "$@"
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVEL_SANITIZE=ON
echo "=== all tests passed in both builds"
