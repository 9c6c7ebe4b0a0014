#!/usr/bin/env bash
# The real tessera in a window: a click on "Save" opens the red name box, a name typed on the
# keyboard and Enter write NAME.IDF in the folder tessera runs in, and the box goes away.
#
# usage: save.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF)
set -euo pipefail
source "$(dirname "$0")/lib/display.sh"

blue=0000aa red=aa0000
# (400, 340) lies in the "Icon Selection" bar, which the name box covers while it is open.

need_tools
start_display
start_tessera "$1" "$2"
measure
move_to 500 250
expect_screen "main screen" 400 340 $blue

click 570 378
expect_screen "Save opens the name box" 400 340 $red
xdotool type --window "$win" --delay 50 robot
xdotool key --window "$win" Return
expect_screen "Enter closes the name box" 400 340 $blue

for _ in $(seq 50); do [ -f "$work/ROBOT.IDF" ] && break; sleep 0.1; done
[ -f "$work/ROBOT.IDF" ] || fail "no ROBOT.IDF in the folder tessera runs in: $(ls "$work")"
size=$(stat -c %s "$work/ROBOT.IDF")
[ "$size" -eq 16577 ] || fail "ROBOT.IDF has $size bytes, not 16577"
echo "ok: ROBOT.IDF written, 16577 bytes"

click 596 451
sleep 0.3
click 529 377
wait_for_exit
[ "$status" -eq 0 ] || fail "tessera ended with exit code $status"
