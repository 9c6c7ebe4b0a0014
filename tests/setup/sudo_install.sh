#!/usr/bin/env bash
# `sudo make install` never takes the tree from its user: in a clone of a plain user's, run as root
# on a fresh clone and after the user's `make run`, it leaves no file of the clone to root, the
# user's `make run` still builds, and `sudo make uninstall` removes what was installed, again
# leaving the clone the user's.
#
# usage: sudo_install.sh      (as root; exit 77: skipped, no plain user can reach a scratch folder)
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
user=nobody
if [ "$(id -u)" -ne 0 ] || ! id "$user" >/dev/null 2>&1; then
  echo "skipped: needs root and a plain user ($user)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
if ! runuser -u "$user" -- test -x "$work"; then
  echo "skipped: $user cannot reach $work"
  exit 77
fi

fail() {
  echo "FAIL: $*"
  exit 1
}
as_user() { runuser -u "$user" -- env HOME="$work/home" "$@"; }
# The tree as it is, tracked files and new ones, for the plain user.
clone() {
  mkdir "$work/$1"
  (cd "$source_dir" && git ls-files -z -co --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$work/$1"
  chown -R "$user:" "$work/$1"
}
roots_in() {
  local found
  found=$(find "$work/$1" ! -user "$user" | head -n 5)
  [ -z "$found" ] || fail "$2 left files of root's in the clone: $found"
}
# make run, as far as it goes without a display: built, started, and the program's own complaint.
user_runs() {
  as_user env -u DISPLAY -u WAYLAND_DISPLAY make -C "$work/$1" --no-print-directory run JOBS=2 >"$work/run.log" 2>&1
  grep -q 'A VGA graphics card is needed' "$work/run.log" || fail "$2: the user's make run: $(tail -n 20 "$work/run.log")"
}
installs() {  # installs CLONE PREFIX
  SUDO_USER=$user make -C "$work/$1" --no-print-directory install PREFIX="$2" JOBS=2 >"$work/install.log" 2>&1 ||
    fail "sudo make install in $1: $(tail -n 20 "$work/install.log")"
  [ -x "$2/bin/tessera" ] && [ -s "$2/share/tessera/TESSERA.IDF" ] || fail "$1: nothing installed in $2"
  [ "$(stat -c %U "$2/bin/tessera")" = root ] || fail "$1: the installed program is not root's"
}

mkdir -m 0755 "$work/home" "$work/ccache" && chown "$user:" "$work/home" "$work/ccache"
# The second clone's build comes from the compiler cache the first one filled.
export CCACHE_DIR=$work/ccache CCACHE_NOHASHDIR=true

clone fresh
installs fresh "$work/prefix-fresh"
roots_in fresh "sudo make install on a fresh clone"
user_runs fresh "after sudo make install on a fresh clone"
echo "ok: sudo make install on a fresh clone leaves it the user's, and make run works"

clone used
user_runs used "a fresh clone"
installs used "$work/prefix-used"
roots_in used "make run, then sudo make install"
user_runs used "after make run, then sudo make install"
echo "ok: make run, then sudo make install, leaves the clone the user's"

SUDO_USER=$user make -C "$work/used" --no-print-directory uninstall PREFIX="$work/prefix-used" >"$work/uninstall.log" 2>&1 ||
  fail "sudo make uninstall: $(cat "$work/uninstall.log")"
left=$(find "$work/prefix-used" ! -type d)
[ -z "$left" ] || fail "sudo make uninstall left: $left"
roots_in used "sudo make uninstall"
echo "ok: sudo make uninstall removes it all and leaves the clone the user's"
