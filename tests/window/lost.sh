#!/usr/bin/env bash
# The display going away ends tessera, with an error, rather than leaving it running.
#
# usage: lost.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF)
set -euo pipefail
source "$(dirname "$0")/lib/display.sh"

need_tools
start_display
start_tessera "$1" "$2"
measure
move_to 300 200
sleep 0.5
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
wait_for_exit
[ "$status" -ne 0 ] || fail "tessera ended with exit code 0 without its display"
echo "ok: without its display tessera ends with exit code $status"
