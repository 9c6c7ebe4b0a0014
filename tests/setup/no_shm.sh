#!/usr/bin/env bash
# Where /dev/shm cannot be written (a read-only tmpfs over it, in a mount namespace of this test's
# own): the tests that write sets the most and the naming check still run and pass.
#
# usage: no_shm.sh BUILD_DIR      (exit 77: no private mounts here, the test is skipped)
set -uo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs "$@" with /dev/shm read-only and TMPDIR a fresh tmpfs, for it alone. (A tmpfs, as /dev/shm
# would be: on ext4 a removed file's inode number comes back at once, which one save test meets.)
mkdir "$work/tmp"
chmod 0755 "$work"   # the plain user some tests run as reaches it, as /dev/shm
without_shm() {
  unshare -m sh -c 'mount --make-rprivate / && mount -t tmpfs -o ro,size=4k tmpfs /dev/shm &&
    mount -t tmpfs -o size=256m,mode=1777 tmpfs "$0" && TMPDIR=$0 exec "$@"' "$work/tmp" "$@"
}
if ! without_shm true 2>/dev/null; then
  echo "skipped: no private mounts here (root is needed)"
  exit 77
fi
without_shm sh -c 'touch /dev/shm/probe' 2>/dev/null && { echo "FAIL: /dev/shm is still writable"; exit 1; }

failures=0
if ! without_shm "$build/bin/unit_tests" --gtest_brief=1 --gtest_filter='SaveFaults.*:StoreTest.*:ScratchFolders.*' \
  >"$work/unit.log" 2>&1; then
  echo "FAIL: the store tests under a read-only /dev/shm:"
  grep -E '^\[  FAILED|Failure$' "$work/unit.log" | head -n 20
  failures=$((failures + 1))
fi

# The naming check on one file, which is enough to need a pool.
mkdir "$work/build"
python3 - "$build/compile_commands.json" "$work/build/compile_commands.json" <<'EOF'
import json, sys
database = json.load(open(sys.argv[1]))
json.dump([e for e in database if "/src/" in e["file"]][:1], open(sys.argv[2], "w"))
EOF
if ! without_shm "$source_dir/scripts/check-naming" "$work/build" >"$work/naming.log" 2>&1 ||
   ! grep -q 'one file at a time' "$work/naming.log"; then
  echo "FAIL: the naming check under a read-only /dev/shm:"
  head -c 2000 "$work/naming.log"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "ok: the store tests and the naming check run without /dev/shm"
exit "$failures"
