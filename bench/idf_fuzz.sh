#!/usr/bin/env bash
# Fuzzes each of idf's picture readers with libFuzzer for a while, from the corpus the unit tests
# read (tests/fuzz/corpus/READER), in a clang build of its own (build-fuzz). An input that crashes
# a reader, leaks or takes more memory than idf allows fails the run and is kept in the scratch
# folder it names; add it to the corpus once the reader is mended.
#
# usage: idf_fuzz.sh [BIN_DIR] [SECONDS]      (BIN_DIR is not used; default 60 s a reader, FUZZ_SECONDS)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${2:-${FUZZ_SECONDS:-60}}
command -v clang++ >/dev/null || { echo "idf_fuzz: skipped, no clang++ (scripts/install-deps bench)"; exit 0; }
build=${FUZZ_BUILD:-build-fuzz}
readers=(png ico bmp gif xpm svg)
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERA_FUZZ=ON -DBUILD_TESTING=OFF \
  >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target "${readers[@]/#/fuzz_}" >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/idf-fuzz-XXXXXX")
failed=0
for reader in "${readers[@]}"; do
  mkdir -p "$work/$reader"
  cp tests/fuzz/corpus/"$reader"/* "$work/$reader/"
  if (cd "$work" && "$OLDPWD/$build/bin/fuzz_$reader" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 \
        -malloc_limit_mb=600 "$work/$reader" >"$work/$reader.log" 2>&1); then
    echo "idf_fuzz: $reader: $(grep -o 'DONE.*' "$work/$reader.log" | head -1)"
  else
    echo "idf_fuzz: $reader FAILED; see $work/$reader.log and the crash- file beside it"
    failed=1
  fi
done
[ "$failed" = 0 ] && rm -rf "$work"
exit $failed
