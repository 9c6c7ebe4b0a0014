#!/usr/bin/env bash
# --fullscreen covers the whole display and shows the screen letter-boxed at the largest whole
# scale, with the driver's arrow as the X cursor, as tessera-replay draws it; Alt+Enter goes back to a
# window, and never reaches the program as a key. --scale 1 opens a 640 x 480 window.
#
# usage: fullscreen.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF and tessera-replay)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/display.sh"

replay=$(realpath "$2")/tessera-replay
[ -x "$replay" ] || fail "no $replay"

size() { xdotool getwindowgeometry --shell "$win" | grep -E '^(WIDTH|HEIGHT)=' | cut -d= -f2 | paste -sd x; }

need_tools
start_display
start_window_manager
start_tessera "$1" "$2" --fullscreen
for _ in $(seq 50); do [ "$(size)" = 1280x1024 ] && break; sleep 0.1; done
[ "$(size)" = 1280x1024 ] || fail "--fullscreen gives a window of $(size), not the display's 1280x1024"
measure
[ "$scale" -eq 2 ] && [ "$off_x" -eq 0 ] && [ "$off_y" -eq 32 ] || fail "the screen lies at scale $scale, $off_x,$off_y"
move_exactly 200 300
echo "move 200 300" >"$work/steps.txt"
(cd "$work" && "$replay" --screen "$work/replayed.png" "$work/steps.txt") || fail "tessera-replay failed"
report=
for _ in $(seq 20); do
  sleep 0.25
  xwd -silent -root -out "$work/display.xwd" || fail "no screenshot of the display"
  cursor_to "$work/cursor.txt"
  report=$(python3 "$here/lib/frame.py" "$work/display.xwd" "$work/replayed.png" "$work/cursor.txt") && break
done
echo "$report"
[[ $report == *"pixel for pixel"* ]] || fail "the display is not the screen letter-boxed"
echo "ok: --fullscreen shows the screen letter-boxed at scale 2 over the whole display"

# Alt+Enter alone: an Enter reaching the program would do nothing visible on the main screen, so
# the key is given in the name box, where an Enter would close it.
click 570 378  # Save: the name box
expect_screen "Save opens the name box" 400 340 aa0000
xdotool key --window "$win" alt+Return
for _ in $(seq 50); do [ "$(size)" != 1280x1024 ] && break; sleep 0.1; done
[ "$(size)" != 1280x1024 ] || fail "Alt+Enter left the full screen as it was"
echo "ok: Alt+Enter goes back to a window of $(size)"
measure
expect_screen "the name box is still open" 400 340 aa0000
xdotool key --window "$win" Escape
expect_screen "Esc closes it" 400 340 0000aa
kill "$tessera_pid"
wait "$tessera_pid" 2>/dev/null || true
tessera_pid=

start_tessera "$1" "$2" --scale 1
[ "$(size)" = 640x480 ] || fail "--scale 1 gives a window of $(size)"
echo "ok: --scale 1 opens a 640x480 window"
kill "$tessera_pid"
wait "$tessera_pid" 2>/dev/null || true
tessera_pid=

start_tessera "$1" "$2" --scale 7
[ "$(size)" = 1280x960 ] || fail "--scale 7 on a 1280x1024 display gives a window of $(size)"
grep -q "^tessera: scale 7 does not fit the display; the window opens at scale 2$" "$work/out" ||
  fail "--scale 7 said: $(cat "$work/out")"
echo "ok: --scale 7 opens at scale 2, and says so"
