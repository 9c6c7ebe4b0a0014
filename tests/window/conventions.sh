#!/usr/bin/env bash
# The command-line conventions of the three programs, none of which needs a display: --help on
# standard output and status 0, --version as the project's version, an unknown option giving the
# usage on standard error, nothing on standard output and status 2, errors named by the program.
#
# usage: conventions.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds tessera-replay and idf)
set -uo pipefail
bin=$(cd "$2" && pwd)
tessera=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$(sed -n 's/^project(Tessera VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Runs a program without a display: its status in $status, its outputs in $out and $err.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= timeout 10 "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}

for program in "$tessera" "$bin/tessera-replay" "$bin/idf"; do
  name=$(basename "$program")
  run "$program" --help
  [ "$status" -eq 0 ] && [[ $out == usage:\ $name* ]] && [ -z "$err" ] || fail "$name --help: $status, '$out', '$err'"
  run "$program" --version
  [ "$status" -eq 0 ] && [ "$out" = "$name $version" ] && [ -z "$err" ] || fail "$name --version: $status, '$out'"
  run "$program" --frobnicate
  [ "$status" -eq 2 ] && [ -z "$out" ] && [[ $err == "$name: unknown option"*"usage: $name"* ]] ||
    fail "$name --frobnicate: $status, out '$out', err '$err'"
  [ "$failed" -eq 0 ] && echo "ok: $name: --help, --version, an unknown option"
done

# Errors, each named by its program; a bad value is a usage error. Paths are relative to $work, whose
# own path may hold spaces.
cases=(
  "2|tessera: --scale needs a whole number|$tessera --scale 0"
  "2|tessera: --scale needs a value|$tessera --scale"
  "2|tessera: unknown option 'extra'|$tessera extra"
  "1|tessera: cannot record the session: none/rec.txt: No such file|$tessera --record none/rec.txt"
  "2|tessera-replay: no SCRIPT given|$bin/tessera-replay"
  "2|tessera-replay: cannot read missing.txt|$bin/tessera-replay missing.txt"
  "2|idf: unknown command 'frob'|$bin/idf frob"
)
for c in "${cases[@]}"; do
  IFS='|' read -r want_status want_err command <<<"$c"
  run $command
  [ "$status" -eq "$want_status" ] && [[ $err == "$want_err"* ]] && [ -z "$out" ] ||
    fail "$command: status $status, stderr '$err', stdout '$out'"
done
[ "$failed" -eq 0 ] && echo "ok: errors are named by their program"

# A name or a word with control codes in it is shown, never sent to the terminal.
esc=$'\e[2J'
for command in "$tessera --$esc" "$tessera --scale $esc" "$tessera --record $esc/rec.txt" "$bin/tessera-replay --$esc" \
  "$bin/tessera-replay $esc.txt" "$bin/idf --$esc" "$bin/idf info $esc.IDF"; do
  run $command
  [ "$status" -ne 0 ] && [[ $err == *'\x1B[2J'* ]] && [[ $err != *$'\e'* ]] ||
    fail "$(printf '%q' "$command"): status $status, stderr $(printf '%q' "$err")"
done
[ "$failed" -eq 0 ] && echo "ok: control codes in names are shown printably"
exit "$failed"
