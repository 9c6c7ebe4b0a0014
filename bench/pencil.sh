#!/usr/bin/env bash
# Pencil strokes replayed headless, timed as whole program runs (start-up included), the mean
# of 10 runs each. The stroke's loop takes one sample (a cell painted, three driver calls) per
# pass; each event waits for 1000 driver calls, so a move lasts about 333 samples.
set -euo pipefail
bin=${1:-build/bin}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$bin/TESSERA.IDF" "$dir/"
abs=$(cd "$bin" && pwd)
cd "$dir"
echo "move 20 90" > idle.txt
# 1000 samples: the press, two moves, the release.
printf 'move 20 90\ndown\nmove 180 250\nmove 330 395\nup\n' > samples.txt
# 1000 moves back and forth across the grid, every one a sample of its own.
awk 'BEGIN { print "move 20 90"; print "down";
  for (i = 0; i < 1000; i++) printf "move %d %d\n", 20 + (i * 7) % 310, 90 + (i * 13) % 305;
  print "up" }' > moves.txt
mean() {
  local start end
  start=$(date +%s%N)
  for _ in 1 2 3 4 5 6 7 8 9 10; do "$abs/tessera-replay" "$1" > /dev/null; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.1f ms\n", ns / 10 / 1e6 }'
}
echo "start-up and idle:          $(mean idle.txt)"
echo "stroke of 1000 samples:     $(mean samples.txt)"
echo "stroke of 1000 moves:       $(mean moves.txt)"
/usr/bin/time -f "stroke of 1000 moves, once: %e s wall, %U s user, %M KB peak" "$abs/tessera-replay" moves.txt
