#!/bin/sh
# Installs the build into a temporary prefix, moves the installed tree (it
# must not depend on where it was installed), and builds and runs one host
# with pkg-config and one with find_package(tarvel); the installed tool runs too.
# usage: install_test.sh BUILD_DIR CONSUMER_SOURCE CXX SANITIZE(ON/OFF)
set -eu
build=$1 source=$2 cxx=$3 sanitize=${4:-OFF}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
flags=
case $sanitize in ON|on|1|TRUE|true|YES|yes) flags="-fsanitize=address,undefined" ;; esac

step() { echo "== $*"; }

step "cmake --install"
cmake --install "$build" --prefix "$work/installed" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log"; exit 1; }
mv "$work/installed" "$work/prefix"
prefix=$work/prefix
for f in bin/tarvel include/tarvel/tarvel.h; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
pc=$(find "$prefix" -name tarvel.pc)
[ -n "$pc" ] || { echo "not installed: tarvel.pc"; exit 1; }
libdir=$(dirname "$(dirname "$pc")")
for f in libtarvel.so libquillon.so cmake/tarvel/tarvelConfig.cmake; do
    [ -e "$libdir/$f" ] || { echo "not installed: $libdir/$f"; exit 1; }
done

step "host built with pkg-config"
PKG_CONFIG_PATH=$(dirname "$pc")
export PKG_CONFIG_PATH
# shellcheck disable=SC2046
"$cxx" -std=c++17 $flags "$source/main.cpp" -o "$work/host-pc" \
    $(pkg-config --cflags --libs tarvel) -Wl,-rpath,"$(pkg-config --variable=libdir tarvel)"
"$here/run_isolated.sh" "$work/host-pc"

step "host built with find_package(tarvel)"
cmake -S "$source" -B "$work/host-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/host-cmake" > "$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
"$here/run_isolated.sh" "$work/host-cmake/host"

step "installed tarvel tool"
"$here/run_isolated.sh" "$prefix/bin/tarvel" params
