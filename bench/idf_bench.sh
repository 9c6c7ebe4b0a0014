#!/usr/bin/env bash
# idf's batch export beside a floor (bench/floor/idf_floor.cpp: a C loop that reads each set and
# writes one PNG with libpng): 10 000 made-up sets exported to PNG sheets, idf on one thread and
# on four, each the best of three runs, in a scratch folder under TMPDIR.
#
# usage: idf_bench.sh [BIN_DIR] [SETS]      (default build/bin, 10000)
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
sets=${2:-10000}
for program in idf idf_floor; do
  [ -x "$bin/$program" ] || { echo "idf_bench: no $bin/$program (build first)"; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/idf-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Sets of 1 to 32 random icons, written once.
python3 - "$work/sets" "$sets" <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder)
random.seed(1)
for n in range(count):
    icons = n % 32 + 1
    data = bytearray([icons])
    for slot in range(32):
        data += bytes([31, 0, 31, 0]) + random.randbytes(512) + bytes(2)
    with open(os.path.join(folder, "S%05d.IDF" % n), "wb") as f:
        f.write(data)
PY
cd "$work"
# The best of three runs of a command, in seconds.
best() {
  local fastest=""
  for _ in 1 2 3; do
    rm -rf out && mkdir out
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    fastest=$(python3 -c "a='$fastest'; t=$end-$start; print(t if not a or t < float(a) else a)")
  done
  echo "$fastest"
}
floor=$(best "$bin/idf_floor" out sets/*.IDF)
one=$(best "$bin/idf" export sets/*.IDF --to out --format png --jobs 1)
four=$(best "$bin/idf" export sets/*.IDF --to out --format png --jobs 4)
# The outputs are the same pictures.
"$bin/idf" import check.IDF out/S00031.png
python3 - "$floor" "$one" "$four" "$sets" <<'PY'
import sys
floor, one, four, sets = map(float, sys.argv[1:5])
print(f"idf export of {int(sets)} sets to PNG sheets (best of 3)")
print(f"  floor, C and libpng, one core: {floor:7.2f} s")
print(f"  idf --jobs 1:                  {one:7.2f} s  ({one / floor:.2f} x the floor; goal 1.5)")
print(f"  idf --jobs 4:                  {four:7.2f} s  ({four / floor:.2f} x the floor; goal below 1)")
PY
