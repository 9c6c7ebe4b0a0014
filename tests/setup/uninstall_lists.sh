#!/usr/bin/env bash
# make uninstall keeps its lists to itself: a link or a fifo planted at the name beside each of its
# scratch folders, where another user of a shared temporary folder could have put one, is neither
# written through nor waited on, and the uninstall still removes exactly what was installed.
#
# usage: uninstall_lists.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# mktemp -d hands out names known beforehand, $work/shared/tmp.N, as if guessed by another user.
mkdir -p "$work/bin" "$work/shared"
real_mktemp=$(command -v mktemp)
cat >"$work/bin/mktemp" <<EOF
#!/bin/sh
if [ "\$*" = "-d" ]; then
  n=\$(cat "$work/count" 2>/dev/null || echo 0); n=\$((n + 1)); echo "\$n" >"$work/count"
  mkdir -m 0700 "$work/shared/tmp.\$n" && echo "$work/shared/tmp.\$n"
else
  exec "$real_mktemp" "\$@"
fi
EOF
chmod +x "$work/bin/mktemp"

prefix=$work/prefix
DESTDIR= "$source_dir/scripts/install" "$build" "$prefix" >"$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
installed=$(cd "$prefix" && find . ! -type d | sort)
[ -n "$installed" ] || fail "nothing was installed"

printf 'precious' >"$work/victim"
chmod 0600 "$work/victim"
for plant in link fifo; do
  rm -rf "$work/shared"/* "$work/count"
  cp -a "$work/prefix" "$work/prefix.$plant"
  for n in 1 2 3; do
    case $plant in
      link) ln -s "$work/victim" "$work/shared/tmp.$n.list" ;;
      fifo) mkfifo "$work/shared/tmp.$n.list" ;;
    esac
  done
  PATH="$work/bin:$PATH" DESTDIR= timeout 60 "$source_dir/scripts/uninstall" "$build" "$work/prefix.$plant" \
    >"$work/uninstall.log" 2>&1 || fail "$plant: uninstall ended with $? ($(cat "$work/uninstall.log"))"
  [ "$(cat "$work/victim")" = precious ] || fail "$plant: the file a link led to was written"
  left=$(find "$work/prefix.$plant" ! -type d)
  [ -z "$left" ] || fail "$plant: uninstall left $left"
  [ "$(cat "$work/count")" -ge 1 ] || fail "the uninstall made no scratch folder through mktemp -d"
  [ -z "$(ls -A "$work/shared" | grep -v '\.list$')" ] || fail "$plant: a scratch folder was left: $(ls "$work/shared")"
done
echo "ok: links and fifos at the old list names are left alone; every installed file is removed"
