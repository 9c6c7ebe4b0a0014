#!/usr/bin/env bash
# tessera in a window beside the floor (a bare SDL program that draws as tessera's window does and
# paints the grid cell under every move with the button down): a pencil stroke, a held button,
# clicks to the frames that show them, idle cost, pointer motion, start-up, the arrow as an X cursor.
# See window_bench.py.
#
# usage: window_bench.sh [BIN_DIR] [window_bench.py options]      (default build/bin)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/window_bench.py" "${1:-build/bin}" "${@:2}"
