#!/usr/bin/env bash
# What the window shows is the screen, pixel for pixel, at the window's scale and with the driver's
# arrow as the X cursor over it: after clicks that change small areas (a swatch, grid cells), a box opened and
# closed again, the cursor moved about, and again after the window is made smaller. The screen to
# compare with is tessera-replay's, given the same steps.
#
# usage: frame.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF and tessera-replay)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/display.sh"

replay=$(realpath "$2")/tessera-replay
[ -x "$replay" ] || fail "no $replay"
script="$work/steps.txt"
: >"$script"

# Each step goes to the window and to the replay's script.
step() {
  echo "$*" >>"$script"
  case $1 in
    move) move_exactly "$2" "$3"; sleep 0.05 ;;
    click) click "$2" "$3"; sleep 0.4 ;;
  esac
}

# The replay of the steps so far, its screen in $work/replay/$1.
replay_to() {
  mkdir -p "$work/replay"
  cp "$work/TESSERA.IDF" "$work/replay/"
  (cd "$work/replay" && "$replay" --screen "$1" "$script" >out.txt 2>&1) || fail "tessera-replay: $(cat "$work/replay/out.txt")"
}

# The window's picture with the X cursor over it against the replay's screen $1, where the cursor
# is drawn as the driver shows it. The window may still be answering the last step: a few tries.
same_as() {
  local shot=$work/replay/$1 report=
  for _ in $(seq 20); do
    sleep 0.25
    xwd -silent -id "$win" -out "$work/window.xwd" || fail "no screenshot of the window"
    cursor_to "$work/cursor.txt"
    report=$(python3 "$here/lib/frame.py" "$work/window.xwd" "$shot" "$work/cursor.txt") && { echo "$report"; return 0; }
  done
  echo "$report"
  fail "the window is not the screen"
}

need_tools
start_display
start_tessera "$1" "$2"
measure
expect_screen "main screen" 400 395 ffffff
[ "$scale" -eq 2 ] || fail "expected a window at twice the size, got $scale"

step move 100 100
step click 508 96   # the red swatch
step click 50 120   # a grid cell and its preview pixel
step click 200 300
for xy in "210 310" "230 330" "250 290" "150 200"; do step move $xy; done
step click 596 451  # the quit box
step click 590 377  # "No": the area beneath comes back
# Moves closer together than a display refresh: the last one is shown all the same.
for xy in "201 301" "202 302" "203 303" "204 304"; do echo "move $xy" >>"$script"; move_exactly $xy; done
step move 205 305   # the cursor over a painted cell
replay_to first.png
same_as first.png

xdotool windowsize "$win" 1000 800
for _ in $(seq 50); do measure; [ "$scale" -eq 1 ] && break; sleep 0.1; done
[ "$scale" -eq 1 ] || fail "the window did not get smaller"
step click 541 136  # the light magenta swatch
step click 60 130
step move 636 476   # the cursor cut at the screen's corner
replay_to last.png
same_as last.png
echo "ok: the window shows the screen pixel for pixel at both sizes"
