#!/usr/bin/env bash
# Closing the window after a click where "Yes" will be: the quit box opens and waits for its
# answer (the earlier click is not taken for one); a second request to close ends tessera with
# exit code 0.
#
# usage: close.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF)
set -euo pipefail
source "$(dirname "$0")/lib/display.sh"

white=ffffff red=aa0000
# (400, 395) is white inside the preview frame, red inside the quit box.

need_tools
start_display
start_tessera "$1" "$2"
measure
expect_screen "main screen" 400 395 $white

click 530 398  # inside the "Yes" button of a box not yet open
sleep 0.5
request_close
expect_screen "a close request opens the quit box" 400 395 $red
sleep 1
kill -0 "$tessera_pid" 2>/dev/null || fail "tessera ended without an answer to the quit box"
expect_screen "the quit box still waits" 400 395 $red

request_close
wait_for_exit
[ "$status" -eq 0 ] || fail "tessera ended with exit code $status"
echo "ok: a second close request ends tessera with exit code 0"
