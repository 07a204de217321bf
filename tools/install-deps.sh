#!/usr/bin/env bash
# Installs what building and testing tarvel needs on Debian 12 (bookworm).
# Runs apt-get directly as root, else through sudo.
set -euo pipefail
packages=(
    build-essential cmake pkg-config        # compiler, build, pkg-config for sqlite3 and tarvel.pc
    libsqlite3-dev sqlite3                  # the record manager's storage
    libpq-dev                               # the PostgreSQL store (client library)
    libgtest-dev googletest                 # the test suite
    libcpp-httplib-dev nlohmann-json3-dev   # tarvel serve and the desk reports: HTTP server and JSON
    libcli11-dev                            # the command lines of tarvel, gen-data and the benchmarks
    binutils                                # nm for the export check
    libgtk-3-dev xvfb xauth libxtst-dev     # the GTK user interface and its test under Xvfb
    libjs-chart.js                          # the desk reports: the charts of the HTML pages
)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q "${packages[@]}"
