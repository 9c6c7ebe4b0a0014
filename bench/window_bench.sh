#!/usr/bin/env bash
# tessera in a window beside the floor (a bare SDL program that only waits for events): idle cost,
# pointer motion, start-up and click-to-frame time. See window_bench.py.
#
# usage: window_bench.sh [BIN_DIR] [window_bench.py options]      (default build/bin)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/window_bench.py" "${1:-build/bin}" "${@:2}"
