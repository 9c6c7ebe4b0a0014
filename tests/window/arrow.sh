#!/usr/bin/env bash
# The driver's arrow is the window's X cursor: hidden while the pencil draws (the driver hides its
# cursor for the whole stroke) and shown again after it, the same arrow at each scale. frame.sh
# holds its pixels to the replay's.
#
# usage: arrow.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/display.sh"

# The opaque pixels of the cursor the X server shows over the window.
opaque() {
  cursor_to "$work/cursor.txt"
  tail -n1 "$work/cursor.txt" | tr ' ' '\n' | grep -cv '^00' || true
}

# Waits up to 5 s for the cursor to have $2 opaque pixels: WHAT COUNT.
expect_opaque() {
  local got=
  for _ in $(seq 25); do
    got=$(opaque)
    [ "$got" -eq "$2" ] && { echo "ok: $1"; return 0; }
    sleep 0.2
  done
  fail "$1: the cursor has $got opaque pixels, not $2"
}

need_tools
start_display
start_tessera "$1" "$2"
measure
[ "$scale" -eq 2 ] || fail "expected a window at twice the size, got $scale"
move_to 500 250
expect_screen "main screen" 400 340 0000aa
at2=$(opaque)
[ "$at2" -gt 0 ] || fail "no arrow over the window"

move_to 100 150
xdotool mousedown 1
expect_opaque "the arrow is hidden while the pencil draws" 0
move_to 120 160
sleep 0.3
expect_opaque "and stays hidden for the whole stroke" 0
xdotool mouseup 1
expect_opaque "the arrow is back after the stroke" "$at2"

xdotool windowsize "$win" 1000 800
for _ in $(seq 50); do measure; [ "$scale" -eq 1 ] && break; sleep 0.1; done
[ "$scale" -eq 1 ] || fail "the window did not get smaller"
move_to 500 250
[ $(( at2 % 4 )) -eq 0 ] || fail "the arrow at scale 2 has $at2 opaque pixels"
expect_opaque "at scale 1 the arrow is a quarter of the size" $(( at2 / 4 ))
