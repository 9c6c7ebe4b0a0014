#!/usr/bin/env bash
# The commit-message hook against messages it must take and messages it must refuse.
set -uo pipefail
hook="$(cd "$(dirname "$0")/../.." && pwd)/scripts/hooks/commit-msg"
[ -x "$hook" ] || { echo "no hook at $hook"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && git init -q .
failures=0
expect() {  # expect take|refuse NAME MESSAGE
  printf '%b' "$3" > msg
  if "$hook" msg 2>err; then got=take; else got=refuse; fi
  if [ "$got" != "$1" ]; then
    echo "FAIL: $2: expected $1, got $got ($(cat err))"
    failures=$((failures + 1))
  fi
}
long=$(printf 'x%.0s' $(seq 73))
exact=$(printf 'x%.0s' $(seq 72))
expect take "subject, blank line, body" 'Save: keep the old file\n\nA failed write left nothing.\n'
expect take "72 characters" "$exact\n\nWhy.\n"
expect take "git's comments are not the message" '# Please enter\nSubject\n\n# a comment\nWhy.\n# end\n'
expect take "below the scissors is not the message" 'Subject\n\nWhy.\n# ------------------------ >8 ------------------------\n# diff\n'
expect refuse "73 characters" "$long\n\nWhy.\n"
expect refuse "no body" 'Subject only\n'
expect refuse "a blank body" 'Subject\n\n   \n\n'
expect refuse "no blank line after the subject" 'Subject\nWhy, at once.\n'
expect refuse "only comments" '# nothing\n'
expect refuse "the body hidden below the scissors" 'Subject\n\n# ------------------------ >8 ------------------------\nWhy.\n'
touch "$(git rev-parse --git-path MERGE_HEAD)"
expect take "a merge needs no body" 'Merge main into the naming work\n'
expect refuse "a merge's subject is no longer" "$long\n"
[ "$failures" -eq 0 ] && echo "commit-msg: every case as expected"
exit $(( failures > 0 ))
