#!/bin/sh
# Runs a program the way a host runs: in a fresh temporary folder that is its
# working, data and profile folder, with the environment pinned (TZ,
# XDG_CONFIG_HOME, HOME, QUILLON_*, TARVEL_UI=none), so that nothing of the
# machine's home, profile or time zone takes part. The folder is removed
# afterwards (kept when TARVEL_KEEP_TEST_FOLDERS is set).
# usage: run_isolated.sh PROGRAM [ARGUMENTS...]
set -u
folder=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-host-XXXXXX") || exit 1
mkdir -p "$folder/config"
status=0
(
    cd "$folder" || exit 1
    unset TARVEL_UI_LOG TARVEL_UI_SCRIPT XDG_DOCUMENTS_DIR DISPLAY WAYLAND_DISPLAY
    TZ=UTC HOME=$folder XDG_CONFIG_HOME=$folder/config \
    QUILLON_PROFILE_LOCATION=$folder QUILLON_DATABASE_LOCATION=$folder TARVEL_UI=none \
        exec "$@"
) || status=$?
[ -n "${TARVEL_KEEP_TEST_FOLDERS:-}" ] || rm -rf "$folder"
exit $status
