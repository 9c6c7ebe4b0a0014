#!/usr/bin/env bash
# A replay of 10000 input events, timed as a whole program run.
set -euo pipefail
bin=${1:-build/bin}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$bin/TESSERA.IDF" "$dir/"
# Clicks between the panels (no region answers) and moves all over the screen.
awk 'BEGIN { srand(1); for (i = 0; i < 2500; i++) {
  printf "click %d %d\n", 347 + int(rand() * 4), 50 + int(rand() * 350)
  printf "move %d %d\n", int(rand() * 640), int(rand() * 480) } }' > "$dir/long.txt"
abs=$(cd "$bin" && pwd)
cd "$dir"
/usr/bin/time -f "replay of 10000 events: %e s wall, %U s user, %M KB peak" "$abs/tessera-replay" long.txt
