#!/usr/bin/env bash
# The pricing service under load: 32 clients send batch requests of 100
# order lines to `tarvel serve` on loopback for 60 seconds while `tarvel
# load` applies item unit update files over and over, beside the in-process
# DefaultPrice rate measured in the same run.
#
#   tools/run-serve-load.sh [WORK] [--seconds S] [--clients C] [--batch B]
#                           [--lines N] [--threads T]
#
# WORK (default build-bench/bench-medium, as tools/run-bench.sh medium
# leaves it) holds the generated medium data set (data/) and its loaded
# tables (tables/); both are made when missing. The tables are copied to
# WORK/serve-tables, which the service prices from. The update is the item
# unit file with every cost 10 % higher (WORK/serve-itemunit-up.txt); the
# loader applies it and the original in turn until the clients stop. Every
# answered line must equal the line's answer before the update or after it
# (snapshots taken through the service first); the script exits 1 when one
# does not, or when any request fails.
set -euo pipefail
usage() {
    echo "usage: $0 [WORK] [--seconds S] [--clients C] [--batch B] [--lines N] [--threads T]" >&2
    exit 2
}
seconds=60 clients=32 batch=100 lines=100000 threads=32 work=
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds|--clients|--batch|--lines|--threads)
            [ $# -ge 2 ] || usage
            case "$2" in ''|*[!0-9]*) usage ;; esac
            declare "${1#--}=$2"; shift 2 ;;
        -*) usage ;;
        *) [ -z "$work" ] || usage; work=$1; shift ;;
    esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVEL_BENCH_BUILD:-$root/build-bench}
work=$(mkdir -p "${work:-$build/bench-medium}" && cd "${work:-$build/bench-medium}" && pwd)

TARVEL_BENCH_BUILD=$build "$root/tools/build-bench.sh" gen-data tarvel-bench tarvel_tool tarvel-serve-load
bench="$build/bench/tarvel-bench" tarvel="$build/tools/tarvel" load="$build/bench/tarvel-serve-load"

if [ ! -f "$work/tables/ITEMUNIT.DB" ]; then
    rm -rf "$work/data" "$work/tables"
    mkdir -p "$work/data"
    "$build/tools/gen-data" --size medium --seed 1 --out "$work/data"
    "$bench" load "$work/data" "$work/tables"
fi
export XDG_CONFIG_HOME="$work/serve-config" TZ=UTC TARVEL_UI=none

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'),"\
     "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo) memory;"\
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo; echo "=== In process: DefaultPrice on one thread"
"$bench" price "$work/data" "$work/tables" --only DefaultPrice --lines 20000 | grep -E 'DefaultPrice|calls'

rm -rf "$work/serve-tables" "$work/serve-config"
mkdir -p "$work/serve-config"
cp -a "$work/tables" "$work/serve-tables"
# Every cost of an item unit (O, sales, A and I at columns 80, 147, 383 and
# 394, ten wide) 10 % higher.
awk '{
    n = split("80 147 383 394", at, " ")
    for (k = 1; k <= n; ++k) {
        cost = substr($0, at[k], 10) * 1.1
        $0 = substr($0, 1, at[k] - 1) sprintf("%10.2f", cost) substr($0, at[k] + 10)
    }
    print
}' "$work/data/ITEMUNIT.txt" >"$work/serve-itemunit-up.txt"

"$tarvel" --data "$work/serve-tables" serve --port 0 --threads "$threads" \
    >"$work/serve.out" 2>"$work/serve.err" &
service=$!
loader=
cleanup() {
    touch "$work/serve-stop"
    [ -z "$loader" ] || wait "$loader" 2>/dev/null || true
    kill -TERM "$service" 2>/dev/null && wait "$service" 2>/dev/null || true
    rm -f "$work/serve-stop"
}
trap cleanup EXIT
for _ in $(seq 100); do grep -q listening "$work/serve.out" && break; sleep 0.1; done
port=$(sed -n 's/^listening on http:\/\/127.0.0.1://p' "$work/serve.out")
[ -n "$port" ] || { cat "$work/serve.err" >&2; exit 1; }
apply() { "$tarvel" --data "$work/serve-tables" load ITEMUNIT.DB "$1" >/dev/null; }

echo; echo "=== Snapshots through the service ($lines order lines)"
"$load" snapshot "$port" "$work/data/ORDERS.txt" "$work/serve-before.txt" --lines "$lines"
apply "$work/serve-itemunit-up.txt"
"$load" snapshot "$port" "$work/data/ORDERS.txt" "$work/serve-after.txt" --lines "$lines"
apply "$work/data/ITEMUNIT.txt"

echo; echo "=== $clients clients for $seconds s, batches of $batch lines, $threads service threads," \
     "while the item unit costs are loaded up and back"
rm -f "$work/serve-stop"
(
    rounds=0
    while [ ! -e "$work/serve-stop" ]; do
        apply "$work/serve-itemunit-up.txt"
        apply "$work/data/ITEMUNIT.txt"
        rounds=$((rounds + 1))
    done
    echo "update files applied: $((2 * rounds)) ($(wc -l <"$work/data/ITEMUNIT.txt") lines each)"
) &
loader=$!
status=0
"$load" run "$port" "$work/data/ORDERS.txt" "$work/serve-before.txt" "$work/serve-after.txt" \
    --lines "$lines" --batch "$batch" --clients "$clients" --seconds "$seconds" || status=$?
touch "$work/serve-stop"
wait "$loader"
loader=
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
