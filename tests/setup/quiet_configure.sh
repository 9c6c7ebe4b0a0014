#!/usr/bin/env bash
# A plain configure says nothing on standard error: not without GoogleTest (as for make run on a
# fresh machine), not with the suite, nor with the options the Makefile gives.
#
# usage: quiet_configure.sh
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
web="-DTESSERA_WEB_BUILD=$work/web"
for options in "-DBUILD_TESTING=OFF|$web" "$web" ""; do
  rm -rf "$work/build"
  IFS='|' read -r -a flags <<<"$options"
  if ! cmake -S "$source_dir" -B "$work/build" "${flags[@]}" >/dev/null 2>"$work/err" || [ -s "$work/err" ]; then
    echo "FAIL: cmake ${options:-(no options)}: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "ok: configures without a word on standard error"
exit "$failures"
