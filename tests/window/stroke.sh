#!/usr/bin/env bash
# Drawing in the real window with the button held. A pencil stroke whose pointer stops in every
# cell of its path paints every one of them, grid cell and preview pixel, even when the moves
# reach tessera two or four at a time. A button held still on the grid, with the pencil and with
# the empty box, leaves tessera asleep: under 50 ms of CPU time in 5 s. After the release the box
# is painted.
#
# usage: stroke.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/display.sh"

red=aa0000 white=ffffff black=000000 blue=0000aa light_red=ff5555
faults=0
fault() {
  echo "FAIL: $*"
  faults=$((faults + 1))
}

# The grid's geometry: cells 10 pixels apart from (14, 80), each 9 x 9 inside its lines; the
# preview pixel of cell (1, 1) is (366, 362).
centre() { echo "$((10 * $1 + 9)) $((10 * $2 + 75))"; }
preview() { echo "$((365 + $1)) $((361 + $2))"; }

# A serpentine over three rows from ROW, columns 2 to 17: 48 cells, each next to the one before.
serpentine() {
  local row col
  for row in $1 $(($1 + 1)) $(($1 + 2)); do
    if (((row - $1) % 2 == 0)); then seq 2 17; else seq 17 -1 2; fi | while read -r col; do echo "$col $row"; done
  done
}

# Presses on the first cell of the serpentine from ROW, moves through the others BUNCH moves at a
# time, 10 ms apart, each to the middle of a cell, and lets go; then every cell must show red.
stroke() {
  local bunch=$1 cells=() points=() cell col row i shown missing=()
  mapfile -t cells < <(serpentine "$2")
  read -r col row <<<"${cells[0]}"
  move_to $(centre "$col" "$row")
  xdotool mousedown 1
  expect_screen "the press paints the first cell" $(centre "$col" "$row") $red
  for cell in "${cells[@]:1}"; do points+=($(window_xy $(centre $cell))); done
  python3 "$here/lib/xwindow.py" moves "$win" "$bunch" 10 "${points[@]}"
  xdotool mouseup 1
  move_to 500 250
  read -r col row <<<"${cells[-1]}"
  expect_screen "the stroke reaches its last cell" $(centre "$col" "$row") $red

  points=()
  for cell in "${cells[@]}"; do points+=($(window_xy $(centre $cell)) $(window_xy $(preview $cell))); done
  read -ra shown <<<"$(colours "${points[@]}")" || fail "no screenshot of the window"
  for i in "${!cells[@]}"; do
    case "${shown[2 * i]} ${shown[2 * i + 1]}" in
      "$red $red") ;;
      "$red "*) missing+=("(${cells[i]// /,}):preview") ;;
      *" $red") missing+=("(${cells[i]// /,}):grid") ;;
      *) missing+=("(${cells[i]// /,})") ;;
    esac
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "ok: moves $bunch at a time paint all ${#cells[@]} cells"
  else
    fault "moves $bunch at a time leave ${#missing[@]} of ${#cells[@]} cells unpainted (column, row; only in the" \
      "grid or the preview where marked):"
    echo "${missing[*]}" | fold -s -w 96 | sed 's/^/  /'
  fi
}

# tessera's CPU time so far, all threads, in ms.
tick=$(getconf CLK_TCK)
cpu_ms() {
  local stat fields
  stat=$(<"/proc/$tessera_pid/stat")
  read -ra fields <<<"${stat##*) }"
  echo $(((fields[11] + fields[12]) * 1000 / tick))
}

# With the button held and the pointer still, tessera's CPU time over 5 s. Nothing of the test
# touches the display meanwhile.
held_still() {
  local before used
  sleep 0.2
  before=$(cpu_ms)
  sleep 5
  used=$(($(cpu_ms) - before))
  if [ "$used" -lt 50 ]; then
    echo "ok: $1 held still: $used ms of CPU time in 5 s"
  else
    fault "$1 held still: $used ms of CPU time in 5 s, not under 50"
  fi
}

need_tools
start_display
start_tessera "$1" "$2"
[ "$(cat "/proc/$tessera_pid/comm")" = tessera ] || fail "process $tessera_pid is not tessera"
measure
move_to 500 250
expect_screen "main screen" 400 340 $blue
click 508 96 # the red swatch
expect_screen "red is the colour" 560 65 $red

stroke 2 2
stroke 4 6

move_to $(centre 25 20)
xdotool mousedown 1
expect_screen "the pencil's press paints its cell" $(centre 25 20) $red
held_still "the pencil"
xdotool mouseup 1

click 69 451 # the empty box's button
expect_screen "the empty box is the tool" 69 422 $light_red 36 422 $blue
move_to $(centre 20 24)
xdotool mousedown 1
move_to $(centre 28 28)
# The band's top edge crosses the white cell (24, 24) in XOR.
expect_screen "the band follows the pointer" $(centre 24 24) $black
held_still "the empty box"
xdotool mouseup 1
move_to 500 250
expect_screen "the release paints the box" $(centre 20 24) $red $(centre 28 28) $red $(centre 24 24) $red \
  $(centre 28 26) $red $(centre 24 26) $white

[ "$faults" -eq 0 ] || fail "$faults of the checks above failed"
