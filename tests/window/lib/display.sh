# Running tessera in a window on a virtual X display of our own, for the window test and the
# window benchmarks. Source it; it needs Xvfb, xdotool, xwd and python3 (scripts/install-deps).
#
# Sets and uses: work (a temporary folder, removed on exit), xvfb_pid, tessera_pid, win,
# scale, off_x, off_y; fail() ends the test with a message and tessera's output.

fail() {
  echo "FAIL: $*"
  [ -s "${work:-}/out" ] && { echo "--- tessera's output:"; cat "$work/out"; }
  exit 1
}

work=$(mktemp -d)
xvfb_pid=
wm_pid=
tessera_pid=
win=
scale=1 off_x=0 off_y=0

# Ends what we started, and waits for it: nothing of ours outlives the script. (The wait for a
# process ended by a signal fails, which under set -e would end the script before Xvfb.)
display_cleanup() {
  local pid
  for pid in $tessera_pid $wm_pid $xvfb_pid; do
    if kill "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$work"
  return 0
}
trap display_cleanup EXIT

# Ends tessera, the window manager and the display, for another display in the same test.
stop_display() {
  local pid
  for pid in $tessera_pid $wm_pid $xvfb_pid; do
    if kill "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
  done
  tessera_pid= wm_pid= xvfb_pid=
  rm -f "$work/display"
}

need_tools() {
  local tool
  for tool in Xvfb xdotool xwd python3; do
    command -v "$tool" >/dev/null || fail "$tool is needed (scripts/install-deps installs it)"
  done
}

# A 1280 x 1024 display (or of the size given, WIDTHxHEIGHT) on a number no one else uses.
start_display() {
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# A window manager, for what only one does: the full screen. The display is plain without it.
start_window_manager() {
  command -v evilwm >/dev/null || fail "evilwm is needed (scripts/install-deps installs it)"
  evilwm -fn fixed -bw 0 >"$work/wm.log" 2>&1 &
  wm_pid=$!
  sleep 0.3
  kill -0 "$wm_pid" 2>/dev/null || fail "evilwm did not start: $(cat "$work/wm.log")"
}

# Starts tessera in $work with BIN_DIR's TESSERA.IDF and waits for its window; further arguments
# are tessera's.
start_tessera() {
  local tessera bin_dir
  tessera=$(realpath "$1") bin_dir=$(realpath "$2")
  shift 2
  [ -f "$bin_dir/TESSERA.IDF" ] || fail "no $bin_dir/TESSERA.IDF"
  cp "$bin_dir/TESSERA.IDF" "$work/"
  (cd "$work" && exec "$tessera" "$@" >"$work/out" 2>&1) &
  tessera_pid=$!
  win=$(timeout 10 xdotool search --sync --name '^Tessera$' | head -n1) || true
  [ -n "$win" ] || fail "no window named Tessera within 10 s"
}

# Where the screen lies in the window: the largest whole scale that fits, centred.
measure() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(WIDTH|HEIGHT)=')"
  scale=$(( WIDTH / 640 < HEIGHT / 480 ? WIDTH / 640 : HEIGHT / 480 ))
  [ "$scale" -ge 1 ] || fail "window ${WIDTH}x${HEIGHT} is smaller than the screen"
  off_x=$(( (WIDTH - 640 * scale) / 2 ))
  off_y=$(( (HEIGHT - 480 * scale) / 2 ))
}

# The middle of screen pixel (x, y) in window coordinates.
window_xy() { echo "$(( off_x + $1 * scale + scale / 2 )) $(( off_y + $2 * scale + scale / 2 ))"; }

move_to() {
  local wx wy
  read -r wx wy <<<"$(window_xy "$1" "$2")"
  xdotool mousemove --window "$win" "$wx" "$wy"
}

# To the top-left window pixel of screen pixel (x, y): where the arrow drawn by the replay starts.
move_exactly() { xdotool mousemove --window "$win" "$(( off_x + $1 * scale ))" "$(( off_y + $2 * scale ))"; }

# The cursor the X server shows over the window, for frame.py.
cursor_to() { python3 "$(dirname "${BASH_SOURCE[0]}")/xwindow.py" cursor "$win" >"$1"; }

click() {
  local wx wy
  read -r wx wy <<<"$(window_xy "$1" "$2")"
  xdotool mousemove --window "$win" "$wx" "$wy" click 1
}

# Colours (rrggbb) of window pixels, given as x y pairs, from a screenshot of the window.
colours() {
  xwd -silent -id "$win" -out "$work/shot.xwd" || return 1
  python3 - "$work/shot.xwd" "$@" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
size, width, height, order, bpp, stride, ncolours = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
masks = h[14:17]
start = size + 12 * ncolours
step = bpp // 8
def channel(p, m): return (p & m) >> ((m & -m).bit_length() - 1)
pts = list(map(int, sys.argv[2:]))
out = []
for x, y in zip(pts[0::2], pts[1::2]):
    if not (0 <= x < width and 0 <= y < height):
        out.append('outside')
        continue
    at = start + y * stride + x * step
    p = int.from_bytes(data[at:at + step], 'little' if order == 0 else 'big')
    out.append('%02x%02x%02x' % tuple(channel(p, m) for m in masks))
print(' '.join(out))
PY
}

# Waits up to 10 s until every screen pixel named shows its colour: WHAT x y rrggbb ...
expect_screen() {
  local what=$1 args=() want=() got=
  shift
  while [ $# -gt 0 ]; do args+=($(window_xy "$1" "$2")); want+=("$3"); shift 3; done
  for _ in $(seq 50); do
    got=$(colours "${args[@]}") || got=
    [ "$got" = "${want[*]}" ] && { echo "ok: $what"; return 0; }
    sleep 0.2
  done
  fail "$what: wanted ${want[*]}, the window shows ${got:-nothing}"
}

# A request to close the window, as a window manager sends it (WM_DELETE_WINDOW). xdotool's
# windowclose destroys the window instead, which no program survives.
request_close() { python3 "$(dirname "${BASH_SOURCE[0]}")/xwindow.py" close "$win"; }

# Waits up to 5 s for tessera to end; its exit code in $status.
wait_for_exit() {
  for _ in $(seq 50); do kill -0 "$tessera_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$tessera_pid" 2>/dev/null && fail "tessera still runs 5 s later"
  status=0
  wait "$tessera_pid" || status=$?
  tessera_pid=
}

# The window's title as desktops show it (_NET_WM_NAME, UTF-8).
window_title() { python3 "$(dirname "${BASH_SOURCE[0]}")/xwindow.py" title "$win"; }
