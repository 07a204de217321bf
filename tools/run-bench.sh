#!/usr/bin/env bash
# Builds the benchmark (Release, -O2), generates a distributor's data set,
# loads it and measures pricing, each beside the same work issued straight to
# the storage:
#
#   tools/run-bench.sh [small|medium|large] [WORK] [--postgresql CONNINFO]
#                      [--schema NAME] [--pg-lines N]
#
# small is the committed sample, medium (the default) 20,000 items and
# 500,000 item history lines, large ten times that. WORK (default
# build-bench/bench-SIZE) is emptied and receives the generated update
# files (data/) and the loaded tables (tables/). The build directory is
# build-bench, or $TARVEL_BENCH_BUILD. Missing build tools are installed
# with tools/install-deps.sh.
#
# With --postgresql CONNINFO (or $TARVEL_BENCH_PG) a second pass follows on
# the same generated data with the tables in that PostgreSQL database:
# WORK/pg-tables is a data folder whose tarvel-store.conf names it, in
# schema NAME (default bench_SIZE; dropped and made anew first, and left
# for inspection afterwards), with the reference's copies in NAME_ref
# (dropped at the end). --pg-lines N (or $TARVEL_BENCH_PG_LINES) prices N
# order lines there instead of 100,000 (each line costs round trips to the
# server). Both passes print "results digest: HEX"; the script then says
# "pricing identical on both stores", or exits 1 when the digests differ
# (the SQLite side priced again, untimed, over the same N lines when N is
# not 100,000).
set -euo pipefail
usage() {
    echo "usage: $0 [small|medium|large] [WORK] [--postgresql CONNINFO] [--schema NAME] [--pg-lines N]" >&2
    exit 2
}
size=medium
work=
pg=${TARVEL_BENCH_PG:-}
schema=
pglines=${TARVEL_BENCH_PG_LINES:-100000}
positional=0
while [ $# -gt 0 ]; do
    case "$1" in
        --postgresql) [ $# -ge 2 ] || usage; pg=$2; shift 2 ;;
        --schema) [ $# -ge 2 ] || usage; schema=$2; shift 2 ;;
        --pg-lines) [ $# -ge 2 ] || usage; pglines=$2; shift 2 ;;
        -*) usage ;;
        *)
            case $positional in
                0) size=$1 ;;
                1) work=$1 ;;
                *) usage ;;
            esac
            positional=$((positional + 1)); shift ;;
    esac
done
case "$size" in small|medium|large) ;; *) usage ;; esac
case "$pglines" in ''|*[!0-9]*|0) usage ;; esac
schema=${schema:-bench_$size}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVEL_BENCH_BUILD:-$root/build-bench}
work=${work:-$build/bench-$size}

TARVEL_BENCH_BUILD=$build "$root/tools/build-bench.sh" gen-data tarvel-bench
bench="$build/bench/tarvel-bench"

rm -rf "$work"
mkdir -p "$work/data"
echo "Generating the $size data set into $work/data"
"$build/tools/gen-data" --size "$size" --seed 1 --out "$work/data"

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'),"\
     "$(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo) memory;"\
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo; echo "=== Tables in SQLite files"
"$bench" load "$work/data" "$work/tables"
# Pricing in a process of its own, so that its memory figure is its own.
"$bench" price "$work/data" "$work/tables" | tee "$work/price-sqlite.txt"
# The price book's speed beside DefaultPrice's, measured in one process.
"$bench" book "$work/data" "$work/tables" --lines 20000 | tee "$work/book-sqlite.txt"

digest() { sed -n 's/^results digest: //p' "$1"; }
# The same lines priced again with the read cache switched off, untimed:
# the answers must not depend on it.
TARVEL_READ_CACHE=off "$bench" price "$work/data" "$work/tables" --digest-only \
    >"$work/digest-sqlite-nocache.txt"
cached=$(digest "$work/price-sqlite.txt")
uncached=$(digest "$work/digest-sqlite-nocache.txt")
if [ -n "$cached" ] && [ "$cached" = "$uncached" ]; then
    echo "pricing identical with the read cache on and off (results digest $cached)"
else
    echo "pricing differs with the read cache off: ${cached:-none} on, ${uncached:-none} off" >&2
    exit 1
fi
[ -n "$pg" ] || exit 0
echo; echo "=== Tables in PostgreSQL ($pg, schema $schema)"
"$bench" load "$work/data" "$work/pg-tables" --postgresql "$pg" --schema "$schema"
"$bench" price "$work/data" "$work/pg-tables" --lines "$pglines" | tee "$work/price-postgresql.txt"
sqlite=$(digest "$work/price-sqlite.txt")
if [ "$pglines" != 100000 ]; then
    "$bench" price "$work/data" "$work/tables" --lines "$pglines" --digest-only \
        >"$work/digest-sqlite.txt"
    sqlite=$(digest "$work/digest-sqlite.txt")
fi
postgresql=$(digest "$work/price-postgresql.txt")
echo
if [ -n "$sqlite" ] && [ "$sqlite" = "$postgresql" ]; then
    echo "pricing identical on both stores ($pglines order lines, results digest $sqlite)"
else
    echo "pricing differs between the stores: results digest ${sqlite:-none} on SQLite," \
         "${postgresql:-none} on PostgreSQL ($pglines order lines)" >&2
    exit 1
fi
