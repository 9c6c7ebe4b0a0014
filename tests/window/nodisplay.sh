#!/usr/bin/env bash
# With no display to reach, tessera says it needs a VGA and ends with exit code 1, rather than
# drawing into a window nobody can see.
#
# usage: nodisplay.sh PATH/TO/tessera BIN_DIR
set -uo pipefail
tessera=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$2/TESSERA.IDF" "$work/"
cd "$work"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= timeout 20 "$tessera" 2>/dev/null)
status=$?
want=$'A VGA graphics card is needed to run this program\n'
[ "$status" -eq 1 ] || { echo "FAIL: exit code $status, wanted 1"; exit 1; }
[ "$out" == "${want%$'\n'}" ] || { echo "FAIL: tessera wrote: $out"; exit 1; }
echo "ok: no display, no VGA"
