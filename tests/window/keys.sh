#!/usr/bin/env bash
# Keys that come in the same X write as a button's release, as scripted input and macro tools send
# them, all reach the program: a name typed that way after the click on "Save" is saved, every time.
# "Clear all icons" forgets the name between two, so that each Save asks again.
#
# usage: keys.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/display.sh"

blue=0000aa

need_tools
start_display
start_tessera "$1" "$2"
measure
move_to 500 250
expect_screen "main screen" 400 340 $blue

for name in fast1 fast2 fast3 fast4 fast5 fast6; do
  read -r wx wy <<<"$(window_xy 570 378)"  # Save
  # shellcheck disable=SC2046 # one keysym a letter
  python3 "$here/lib/xwindow.py" click-then-keys "$win" "$wx" "$wy" $(echo "$name" | sed 's/./& /g') Return
  file="$work/${name^^}.IDF"
  for _ in $(seq 30); do [ -f "$file" ] && break; sleep 0.1; done
  [ -f "$file" ] || fail "the name typed with the release was lost: no ${name^^}.IDF in $(ls "$work")"
  echo "ok: ${name^^}.IDF saved"
  click 531 451  # Clear all icons
  sleep 0.3
  click 529 377  # Yes
  sleep 0.3
done
