#!/usr/bin/env bash
# The man pages: each renders without a warning from groff or mandoc, and each tells of
# everything its program offers: every option of tessera and tessera-replay, and every idf
# command with an example.
#
# usage: man.sh BIN_DIR BUILD_DIR
set -euo pipefail
bin=$1 pages=$2/man
fail() { echo "FAIL: $*"; exit 1; }
for tool in groff mandoc; do
  command -v "$tool" >/dev/null || fail "$tool is needed (scripts/install-deps installs it)"
done

for program in tessera tessera-replay idf; do
  page=$pages/$program.1
  [ -s "$page" ] || fail "no page $page"
  said=$(groff -ww -man -z "$page" 2>&1) && [ -z "$said" ] || fail "groff -ww on $program.1: $said"
  said=$(mandoc -T lint -W warning "$page" 2>&1) && [ -z "$said" ] || fail "mandoc on $program.1: $said"
done
[ "$(readlink "$pages/tessera-launch.1")" = tessera.1 ] || fail "tessera-launch.1 does not lead to tessera.1"
echo "ok: every page renders without a warning"

# What a page says, as text.
text() { mandoc -T ascii -O width=200 "$pages/$1.1" | sed 's/.\x08//g'; }
for program in tessera tessera-replay; do
  page=$(text "$program")
  for option in $("$bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" <<<"$page" || fail "$program.1 does not tell of $option"
  done
done
# Every command has a paragraph and an example: "idf COMMAND" in EXAMPLES.
page=$(text idf)
examples=$(sed -n '/^EXAMPLES/,/^SEE ALSO/p' <<<"$page")
for command in $("$bin/idf" --help | sed -n 's/^\(usage:\)\? *idf \([a-z][a-z-]*\).*/\2/p' | sort -u); do
  grep -q "^ *$command " <<<"$(sed -n '/^COMMANDS/,/^OPTIONS/p' <<<"$page")" || fail "idf.1 has no paragraph on $command"
  grep -q "idf $command " <<<"$examples" || fail "idf.1 has no example of idf $command"
done
echo "ok: the pages tell of every option and every idf command, with an example of each"
