#!/usr/bin/env bash
# --scale sharp in full screen on the displays of small laptops: the picture fills the height
# (1024 x 768 on 1366 x 768, 1200 x 900 on 1600 x 900), the window pixel in the middle of every screen
# pixel shows that pixel's own colour, the others blend only the screen pixels whose edge passes
# them, and the pointer put on the middle of a screen pixel points at that pixel. F11 goes back to
# whole-number scaling, letter-boxed at scale 1.
#
# usage: sharp.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF and tessera-replay)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/display.sh"

replay=$(realpath "$2")/tessera-replay
[ -x "$replay" ] || fail "no $replay"
: >"$work/steps.txt"
cp "$2/TESSERA.IDF" "$work/"
(cd "$work" && "$replay" --no-cursor --screen "$work/start.png" steps.txt) ||
  fail "tessera-replay failed"

# Screen pixels to point at: the corners, and a spread over the whole screen.
targets="0 0 639 479 0 479 639 0"
for i in $(seq 0 36); do targets+=" $(( (i * 173) % 640 )) $(( (i * 97) % 480 ))"; done

check() {  # DISPLAY_WIDTH DISPLAY_HEIGHT PICTURE_WIDTH PICTURE_HEIGHT
  python3 - "$here/lib" "$work/display.xwd" "$work/start.png" "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from frame import read_png, read_xwd, VGA
ww, wh, shot = read_xwd(sys.argv[2])
screen = read_png(sys.argv[3])
dw, dh, pw, ph = map(int, sys.argv[4:8])
assert (ww, wh) == (dw, dh), "the display is %dx%d" % (ww, wh)
ox, oy = (dw - pw) // 2, (dh - ph) // 2
def under(d, size, n):  # the screen pixel under the middle of window pixel d
    return min(n - 1, (2 * d + 1) * n // (2 * size))
cores = sum(shot[oy + (2 * y + 1) * ph // 960][ox + (2 * x + 1) * pw // 1280] == VGA[screen[y][x] & 15]
            for y in range(480) for x in range(640))
# Any other window pixel shows its own screen pixel's colour, or lies within one window pixel of an edge.
loose = 0
for wy in range(ph):
    sy = under(wy, ph, 480)
    edge_y = under(max(wy - 1, 0), ph, 480) != sy or under(min(wy + 1, ph - 1), ph, 480) != sy
    for wx in range(pw):
        sx = under(wx, pw, 640)
        if shot[oy + wy][ox + wx] == VGA[screen[sy][sx] & 15]:
            continue
        if not (edge_y or under(max(wx - 1, 0), pw, 640) != sx or under(min(wx + 1, pw - 1), pw, 640) != sx):
            loose += 1
bars = sum(shot[y][x] != 0 for y in range(dh) for x in list(range(ox)) + list(range(ox + pw, dw)))
print("%.2f %d %d" % (100.0 * cores / (640 * 480), loose, bars))
PY
}

for size in 1366x768 1600x900; do
  dw=${size%x*} dh=${size#*x}
  pw=$(( dh * 4 / 3 )) ph=$dh
  start_display "$size"
  start_window_manager
  start_tessera "$1" "$2" --fullscreen --scale sharp --record "$work/session.txt"
  for _ in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(WIDTH|HEIGHT)=')"
    [ "${WIDTH}x$HEIGHT" = "$size" ] && break
    sleep 0.1
  done
  [ "${WIDTH}x$HEIGHT" = "$size" ] || fail "--fullscreen gives a window of ${WIDTH}x$HEIGHT on $size"
  xdotool mousemove $(( dw / 2 )) $(( dh / 2 ))
  result=
  for _ in $(seq 20); do
    sleep 0.25
    xwd -silent -root -out "$work/display.xwd" || fail "no screenshot of the display"
    result=$(check "$dw" "$dh" "$pw" "$ph")
    read -r cores loose bars <<<"$result"
    [ "$cores" = 100.00 ] && break
  done
  read -r cores loose bars <<<"$result"
  echo "ok: on $size the picture is ${pw}x$ph; $cores % of the screen pixels show their own colour in their middle"
  [ "$loose" -eq 0 ] || fail "$loose window pixels away from any edge show another colour"
  [ "$bars" -eq 0 ] || fail "$bars pixels of the bars are not black"
  if [ "$size" = 1600x900 ]; then
    [ "$cores" = 100.00 ] || fail "not every screen pixel shows its colour in its middle"
  else
    python3 -c "import sys; sys.exit(float('$cores') < 95)" || fail "fewer than 95 % of the cores are clean"
  fi

  # The pointer on the middle of each target, in the window's pixels, is seen on that screen pixel.
  read -ra xy <<<"$targets"
  for ((i = 0; i < ${#xy[@]}; i += 2)); do
    xdotool mousemove $(( (dw - pw) / 2 + (2 * xy[i] + 1) * pw / 1280 )) $(( (2 * xy[i + 1] + 1) * ph / 960 ))
    sleep 0.03
  done
  sleep 0.3
  xdotool key F11  # whole-number scaling: scale 1, letter-boxed
  for _ in $(seq 50); do
    xwd -silent -root -out "$work/display.xwd"
    read -r cores loose bars <<<"$(check "$dw" "$dh" 640 480)"
    [ "$cores" = 100.00 ] && [ "$bars" -eq 0 ] && break
    sleep 0.1
  done
  [ "$cores" = 100.00 ] && [ "$bars" -eq 0 ] || fail "F11 does not give scale 1 letter-boxed ($cores, $bars)"
  echo "ok: F11 gives whole-number scaling again"
  kill -TERM "$tessera_pid"
  wait "$tessera_pid" 2>/dev/null || true
  tessera_pid=
  seen=$(grep -v '^#' "$work/session.txt" | tr ' ' '\n' | grep -E '^[0-9]+$' | paste -sd' ')
  [[ " $seen" == *" $targets" ]] || fail "pointed at $targets, the program saw $seen"
  echo "ok: the pointer on the middle of $(( ${#xy[@]} / 2 )) screen pixels points at each"
  stop_display
done
