#!/usr/bin/env bash
# With no display to reach, tessera says it needs a VGA and ends with exit code 1, rather than
# drawing into a window nobody can see; a line on standard error says what the host lacks. A display
# it cannot draw on (8 bits a pixel) gives the program's own message and the host's reason too.
#
# usage: nodisplay.sh PATH/TO/tessera BIN_DIR
set -uo pipefail
tessera=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && { kill "$xvfb_pid"; wait "$xvfb_pid"; } 2>/dev/null; rm -rf "$work"' EXIT
cp "$2/TESSERA.IDF" "$work/"
cd "$work"
want=$'A VGA graphics card is needed to run this program\n'
# No display named at all, then one named that is not there (a name no X server here has).
for display in "" ":4711"; do
  if [ -z "$display" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= timeout 20 "$tessera" >out 2>err
  else
    env -u WAYLAND_DISPLAY DISPLAY="$display" SDL_VIDEODRIVER= timeout 20 "$tessera" >out 2>err
  fi
  status=$?
  [ "$status" -eq 1 ] || { echo "FAIL ($display): exit code $status, wanted 1"; exit 1; }
  [ "$(cat out)" == "${want%$'\n'}" ] || { echo "FAIL ($display): tessera wrote: $(cat out)"; exit 1; }
  reason=$(grep '^tessera: ' err)
  if [ -z "$display" ]; then
    [ "$reason" == "tessera: no display to open a window on: DISPLAY is not set" ] ||
      { echo "FAIL: no reason given, standard error: $(cat err)"; exit 1; }
  else
    [ "$reason" == "tessera: the display $display could not be opened" ] ||
      { echo "FAIL ($display): no reason given, standard error: $(cat err)"; exit 1; }
  fi
done
echo "ok: no display, no VGA, and the reason"

command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is needed (scripts/install-deps installs it)"; exit 1; }
Xvfb -displayfd 3 -screen 0 640x480x8 -nolisten tcp 3>display >xvfb.log 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
[ -s display ] || { echo "FAIL: Xvfb did not start: $(cat xvfb.log)"; exit 1; }
display=":$(head -n1 display)"
env -u WAYLAND_DISPLAY DISPLAY="$display" SDL_VIDEODRIVER= timeout 20 "$tessera" >out 2>err
status=$?
[ "$status" -eq 1 ] || { echo "FAIL (8 bits): exit code $status, wanted 1"; exit 1; }
grep -q "Not enough memory to load driver" out || { echo "FAIL (8 bits): tessera wrote: $(cat out)"; exit 1; }
reason=$(grep '^tessera: ' err)
[[ $reason == "tessera: the display $display cannot be used ("?*")" ]] ||
  { echo "FAIL (8 bits): no reason given, standard error: $(cat err)"; exit 1; }
echo "ok: a display of 8 bits, the program's message and the host's reason"
