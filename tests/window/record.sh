#!/usr/bin/env bash
# A session in the real window recorded with --record (a colour, a stroke on the grid, Keep Icon,
# Save under a typed name) and ended by SIGTERM replays with tessera-replay, in a copy of the
# folder it started in, to the window's last screen pixel for pixel and to the same saved file
# byte for byte. The title follows the Save.
#
# usage: record.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF and tessera-replay)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/display.sh"

replay=$(realpath "$2")/tessera-replay
[ -x "$replay" ] || fail "no $replay"
blue=0000aa red=aa0000

need_tools
start_display
mkdir "$work/start"
cp "$2/TESSERA.IDF" "$work/start/"
start_tessera "$1" "$2" --record "$work/session.txt"
measure
move_to 500 250
expect_screen "main screen" 400 340 $blue

click 508 96   # the red swatch
expect_screen "red is the colour" 560 65 $red
# A stroke across the grid, the button held.
move_to 40 100
xdotool mousedown 1
for xy in "60 110" "90 130" "120 160" "150 170" "180 200"; do move_to $xy; sleep 0.05; done
xdotool mouseup 1
click 294 65   # Keep Icon
sleep 0.3
click 570 378  # Save
expect_screen "Save opens the name box" 400 340 $red
xdotool type --window "$win" --delay 50 robot
xdotool key --window "$win" Return
expect_screen "Enter closes the name box" 400 340 $blue
for _ in $(seq 50); do [ -f "$work/ROBOT.IDF" ] && break; sleep 0.1; done
[ -f "$work/ROBOT.IDF" ] || fail "no ROBOT.IDF in the folder tessera runs in"

title=$(window_title)
[ "$title" = "Tessera – ROBOT.IDF" ] || fail "the title after the Save is '$title'"
echo "ok: the title is '$title'"

move_to 500 250
sleep 0.5
xwd -silent -id "$win" -out "$work/window.xwd" || fail "no screenshot of the window"
kill -TERM "$tessera_pid"
wait "$tessera_pid" 2>/dev/null || true
tessera_pid=

lines=$(grep -cv '^#' "$work/session.txt")
echo "ok: the recording has $lines lines of steps"
(cd "$work/start" && "$replay" --no-cursor --screen "$work/replayed.png" "$work/session.txt" >"$work/replay.out" 2>&1) ||
  fail "tessera-replay: $(cat "$work/replay.out")"
cmp "$work/start/ROBOT.IDF" "$work/ROBOT.IDF" || fail "the replay saved another ROBOT.IDF"
echo "ok: the replay saved the same ROBOT.IDF"
python3 "$here/lib/frame.py" "$work/window.xwd" "$work/replayed.png" ||
  fail "the replay ends on another screen; the session: $(cat "$work/session.txt")"
echo "ok: the replay ends on the window's last screen"

# Ctrl+C ends a recorded session as it ends any program, and the file is whole up to the last
# event. (A shell starts a background job with interrupts ignored; python gives it them back.)
cp "$2/TESSERA.IDF" "$work/start/TESSERA.IDF"
rm -f "$work/start/ROBOT.IDF"
tessera=$(realpath "$1")
(cd "$work" && exec python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
  "$tessera" --record "$work/interrupted.txt" >"$work/out" 2>&1) &
tessera_pid=$!
win=$(timeout 10 xdotool search --sync --name '^Tessera$' | head -n1) || fail "no window after a restart"
measure
move_to 500 250
expect_screen "main screen" 400 340 $blue
click 508 96
expect_screen "red is the colour" 560 65 $red
move_to 123 321
sleep 0.3
kill -INT "$tessera_pid"
status=0
wait "$tessera_pid" 2>/dev/null || status=$?
tessera_pid=
[ "$status" -eq 130 ] || fail "an interrupted tessera ended with status $status, not 130"
last=$(tail -c 200 "$work/interrupted.txt")
[[ $last == *" 123 321" ]] || fail "the interrupted recording ends: $last"
(cd "$work/start" && "$replay" --screen "$work/interrupted.png" "$work/interrupted.txt" >"$work/replay.out" 2>&1) ||
  fail "tessera-replay of the interrupted session: $(cat "$work/replay.out")"
echo "ok: an interrupted session's recording is whole and replays"
