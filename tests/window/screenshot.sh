#!/usr/bin/env bash
# F12 writes the screen as the user sees it, the arrow included, into the pictures folder (made when
# missing): the very PNG tessera-replay writes for the same steps, and at --screenshot-scale 2 one
# twice the size. It is said on standard error and for a moment in the title, never reaches the
# program nor the recording, and a folder that cannot be made says why and changes nothing else.
#
# usage: screenshot.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF and tessera-replay)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/display.sh"

replay=$(realpath "$2")/tessera-replay
[ -x "$replay" ] || fail "no $replay"

# The one picture in folder $1, once there is one.
picture_in() {
  local found=
  for _ in $(seq 50); do
    found=$(find "$1" -name 'tessera-*.png' 2>/dev/null | head -n1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

need_tools
start_display
export XDG_PICTURES_DIR="$work/pictures"
start_tessera "$1" "$2" --record "$work/session.txt"
measure
move_to 200 300
expect_screen "main screen" 400 340 0000aa
xdotool key --window "$win" F12
shot=$(picture_in "$XDG_PICTURES_DIR/Tessera") || fail "no picture in $XDG_PICTURES_DIR/Tessera: $(cat "$work/out")"
[[ $(basename "$shot") =~ ^tessera-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.png$ ]] || fail "named $(basename "$shot")"
for _ in $(seq 30); do grep -q "screenshot saved as $shot" "$work/out" && break; sleep 0.1; done
grep -q "screenshot saved as $shot" "$work/out" || fail "standard error says: $(cat "$work/out")"
for _ in $(seq 30); do title=$(window_title); [[ $title == *"screenshot saved"* ]] && break; sleep 0.1; done
[[ $title == *"screenshot saved"* ]] || fail "the title says '$title'"
echo "ok: F12 saved $(basename "$shot"), and the title says '$title'"

echo "move 200 300" >"$work/steps.txt"
(cd "$work" && "$replay" --screen "$work/replayed.png" "$work/steps.txt") || fail "tessera-replay failed"
cmp "$shot" "$work/replayed.png" || fail "the picture is not the replay's screen"
echo "ok: the picture is the replay's, byte for byte"

for _ in $(seq 50); do [ "$(window_title)" = Tessera ] && break; sleep 0.1; done
[ "$(window_title)" = Tessera ] || fail "the title still says '$(window_title)'"
echo "ok: the title is back"
kill -TERM "$tessera_pid"
wait "$tessera_pid" 2>/dev/null || true
tessera_pid=
! grep -v '^#' "$work/session.txt" | grep -qi 'key' || fail "the recording holds a key: $(cat "$work/session.txt")"
echo "ok: the recording holds no key"

export XDG_PICTURES_DIR="$work/big"
start_tessera "$1" "$2" --screenshot-scale 2
measure
move_to 200 300
expect_screen "main screen" 400 340 0000aa
xdotool key --window "$win" F12
shot=$(picture_in "$XDG_PICTURES_DIR/Tessera") || fail "no picture at --screenshot-scale 2"
size=$(python3 -c 'import struct,sys; print("%dx%d" % struct.unpack(">II", open(sys.argv[1],"rb").read()[16:24]))' "$shot")
[ "$size" = 1280x960 ] || fail "--screenshot-scale 2 gives a picture of $size"
echo "ok: --screenshot-scale 2 gives 1280x960"
kill -TERM "$tessera_pid"
wait "$tessera_pid" 2>/dev/null || true
tessera_pid=

: >"$work/file"
export XDG_PICTURES_DIR="$work/file"
start_tessera "$1" "$2"
measure
click 570 378  # Save: the name box, where F12 reaching the program as a key would show
expect_screen "Save opens the name box" 400 340 aa0000
xdotool key --window "$win" F12
for _ in $(seq 30); do grep -q "no screenshot" "$work/out" && break; sleep 0.1; done
grep -q "no screenshot: .*file/Tessera: Not a directory" "$work/out" || fail "standard error says: $(cat "$work/out")"
echo "ok: $(grep 'no screenshot' "$work/out")"
xdotool key --window "$win" Escape
expect_screen "the name box is still open and answers Esc" 400 340 0000aa
