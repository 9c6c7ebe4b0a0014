#!/usr/bin/env bash
# The real tessera in a real window on a virtual X display: it draws the main screen, scales and
# letter-boxes it, a close request opens the quit box, "No" closes it, and "Yes" ends the program
# with exit code 0.
#
# usage: quit.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF)
set -euo pipefail
source "$(dirname "$0")/lib/display.sh"

blue=0000aa cyan=00aaaa red=aa0000 white=ffffff black=000000
# (400, 395) is white inside the preview frame, red inside the quit box.

need_tools
start_display
start_tessera "$1" "$2"

# ---- it draws, scaled to the display
measure
echo "window scale $scale, screen at ($off_x, $off_y)"
[ "$scale" -eq 2 ] || fail "a 1280x1024 display should get a window at twice the size, got $scale"
move_to 500 250  # the cursor away from the pixels we look at
expect_screen "title bar and background" 300 20 $blue 348 300 $cyan 400 395 $white

# ---- a smaller window: the largest whole scale that fits, centred on black
xdotool windowsize "$win" 1000 800
for _ in $(seq 50); do measure; [ "$scale" -eq 1 ] && [ "$off_x" -eq 180 ] && break; sleep 0.1; done
[ "$scale" -eq 1 ] && [ "$off_x" -eq 180 ] && [ "$off_y" -eq 160 ] || fail "resized: scale $scale at ($off_x, $off_y)"
move_to 500 250
expect_screen "letter-boxed at 1x" 300 20 $blue 348 300 $cyan -5 -5 $black 645 485 $black

# ---- a close request opens the quit box; "No" closes it again
request_close
expect_screen "close request opens the quit box" 400 395 $red
sleep 0.3
click 590 377
expect_screen "\"No\" closes the quit box" 400 395 $white 348 300 $cyan

# ---- the quit button and "Yes" end the program with exit code 0
click 596 451
expect_screen "quit button opens the quit box" 400 395 $red
sleep 0.3
click 529 377
wait_for_exit
[ "$status" -eq 0 ] || fail "tessera ended with exit code $status"
echo "ok: \"Yes\" ends tessera with exit code 0"
