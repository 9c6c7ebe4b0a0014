#!/usr/bin/env bash
# The window's icon (_NET_WM_ICON, what task bars show) is the application's: the about picture of
# the main screen's top-left corner, at twice its size.
#
# usage: icon.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF and tessera-replay)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/display.sh"

replay=$(realpath "$2")/tessera-replay
[ -x "$replay" ] || fail "no $replay"

need_tools
start_display
start_tessera "$1" "$2"
measure
expect_screen "main screen" 400 340 0000aa
python3 "$here/lib/xwindow.py" icon "$win" >"$work/icon.txt"
: >"$work/steps.txt"
(cd "$work" && "$replay" --no-cursor --screen "$work/start.png" "$work/steps.txt") || fail "tessera-replay failed"
python3 - "$here/lib" "$work/icon.txt" "$work/start.png" <<'PY' || fail "the window's icon is not the about picture"
import sys
sys.path.insert(0, sys.argv[1])
from frame import read_png, VGA
head, pixels = open(sys.argv[2]).read().split("\n")[:2]
width, height = map(int, head.split())
if (width, height) != (64, 64):
    sys.exit("the icon is %dx%d" % (width, height))
screen = read_png(sys.argv[3])
argb = [int(p, 16) for p in pixels.split()]
wrong = sum(argb[y * 64 + x] != 0xFF000000 | VGA[screen[6 + y // 2][6 + x // 2] & 15] for y in range(64) for x in range(64))
if wrong:
    sys.exit("%d icon pixels differ from the about picture" % wrong)
PY
echo "ok: the window's icon is the about picture at 64 x 64"
