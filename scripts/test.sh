#!/usr/bin/env bash
# Installs what is missing, builds, starts a private MariaDB server and runs every test
# (arguments go to ctest: scripts/test.sh -R tst_raeume runs that one).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$VELMOR_ROOT"

pakete_installieren test
bauen_tests

# mktemp -d makes the folder 0700: the socket inside is the test user's alone.
tmp="$(mktemp -d /tmp/velmor-test.XXXXXX)"
sock="$tmp/mysql.sock"
aufraeumen() { server_stoppen "$tmp/daten" "$sock"; rm -rf "$tmp"; }
trap aufraeumen EXIT
# Test data need not survive a power cut: commits are flushed once a second.
server_starten "$tmp/daten" "$sock" 2

export VELMOR_TEST_SOCKET="$sock"
# The tests' LibreOffice profile and other caches stay in the run's own folder: two test runs
# on one machine do not queue for one profile, and nothing of a test is left in the user's cache.
export XDG_CACHE_HOME="$tmp/cache"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$VELMOR_TESTBAU" --output-on-failure --parallel "$(velmor_jobs)" "$@"
