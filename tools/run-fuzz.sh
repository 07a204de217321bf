#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and the address and
# undefined-behaviour sanitizers (build-fuzz/), then runs each for a bounded
# time:
#
#   tools/run-fuzz.sh [SECONDS [TARGET...]]
#
# SECONDS per target, default 30; TARGET update_lines, pricing, dialogs
# (default: every target that is built). Corpora are kept and grow in
# build-fuzz/corpus/<target>/, started from the seeds fuzz_seeds writes. An
# input that makes a target fail is written to build-fuzz/artifacts/<target>/
# and the script ends with status 1 after the other targets have run: fix
# the fault and keep the input in tests/robust/cases/<target>/, where the test
# suite replays it. CLANG (default clang-14) names the compiler; FUZZ_TMPDIR
# (default /dev/shm when it exists) the folder of the fuzzers' scratch
# folders (update files, exports, profiles: their tables are kept in memory,
# fuzz/MemoryTables.h).
#
# Long runs: FUZZ_RUNS=N runs each target for N executions instead of
# SECONDS, and FUZZ_OPTIONS adds libFuzzer options. Ours for 10 million:
#   FUZZ_RUNS=10000000 FUZZ_OPTIONS="-entropic=0 -max_len=1024" \
#       tools/run-fuzz.sh 0 update_lines
# (-entropic=0: with tens of thousands of features, the entropic scheduler's
# bookkeeping takes a third of a replay; -max_len=1024 keeps an update file
# to a few dozen lines.) Add -fork=N to FUZZ_OPTIONS to spread one run over N
# worker processes (one per core); -runs then counts the executions of all.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-30}
[ $# -gt 0 ] && shift
clang=${CLANG:-clang-14}
dir=$root/build-fuzz
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$clang" -DCMAKE_CXX_COMPILER="${clang/clang/clang++}" \
    -DTARVEL_FUZZ=ON -DTARVEL_SANITIZE=ON -DTARVEL_TESTS=OFF -DTARVEL_BENCH=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(update_lines pricing)
    [ -f fuzz/dialogs_fuzzer.cpp ] && targets+=(dialogs)
fi
cmake --build "$dir" -j "$jobs" --target fuzz_seeds "${targets[@]/%/_fuzzer}"

# A smaller quarantine than the sanitizer's 256 MiB, and leaks looked for at
# the end of the run rather than after each input that allocated more than
# it freed (which, with the tables kept in memory, is most of them, and each
# such check scans the whole heap): together they make an update-line input
# about twice as cheap. Memory errors are still caught on every input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
tmp=${FUZZ_TMPDIR:-}
[ -z "$tmp" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && tmp=/dev/shm
export TMPDIR=${tmp:-${TMPDIR:-/tmp}}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && "$dir/fuzz/fuzz_seeds" "$dir/seeds")

limit=(-max_total_time="$seconds")
[ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")
failed=()
for target in "${targets[@]}"; do
    mkdir -p "$dir/corpus/$target" "$dir/artifacts/$target" "$dir/seeds/$target"
    log=$dir/fuzz-$target.log
    echo "=== $target: ${limit[*]}"
    corpora=("$dir/corpus/$target" "$dir/seeds/$target")
    [ -d "$root/tests/robust/cases/$target" ] && corpora+=("$root/tests/robust/cases/$target")
    status=0
    # A copy runs, so that a rebuild during a long run leaves the run alone.
    cp "$dir/fuzz/${target}_fuzzer" "$scratch/"
    (cd "$scratch" && "$scratch/${target}_fuzzer" "${limit[@]}" -timeout=20 \
        -detect_leaks=0 ${FUZZ_OPTIONS:-} \
        -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target/" "${corpora[@]}") \
        >"$log" 2>&1 || status=$?
    # A run in one process ends with its count among the final statistics;
    # a -fork run tells it only in its progress lines ("#N: cov: ...").
    runs=$(sed -n -e 's/^stat::number_of_executed_units: *//p' \
        -e 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1)
    echo "$target: ${runs:-0} executions, exit $status (log $log)"
    if [ "$status" -ne 0 ]; then
        failed+=("$target")
        grep -E "ERROR|SUMMARY|harness:|Test unit written" "$log" | head -20 || true
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "=== fuzzing found faults in: ${failed[*]}"
    exit 1
fi
echo "=== no fault found"
