#!/usr/bin/env bash
# Runs install_purge.sh on a fresh Debian 12 (minbase, from the archive this machine's apt uses)
# in a folder of its own, in a mount namespace of its own, and removes both afterwards.
#
# usage: in_fresh_chroot.sh DEB     (as root; needs debootstrap)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: in_fresh_chroot.sh DEB" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
deb=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || { echo "in_fresh_chroot.sh: must run as root" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "in_fresh_chroot.sh: debootstrap is needed" >&2; exit 1; }
mirror=$(apt-cache policy | awk '$3 ~ /^bookworm\/main$/ { print $2; exit }')
[ -n "$mirror" ] || { echo "in_fresh_chroot.sh: this machine's apt has no bookworm main archive" >&2; exit 1; }

base=$(mktemp -d)
trap 'rm -rf --one-file-system "$base"' EXIT
# Mounts made inside the namespace go with it; nothing of the machine's own is touched.
unshare --mount --propagation private -- bash -euo pipefail -c '
  base=$1 mirror=$2 deb=$3 step=$4
  debootstrap --variant=minbase bookworm "$base/root" "$mirror" >"$base/debootstrap.log" 2>&1 ||
    { tail -n 20 "$base/debootstrap.log"; exit 1; }
  mount -t proc proc "$base/root/proc"
  mount --rbind /dev "$base/root/dev"
  cp /etc/resolv.conf "$base/root/etc/resolv.conf" 2>/dev/null || true
  bash "$step" "$base/root" "$deb"
' in_fresh_chroot "$base" "$mirror" "$deb" "$here/install_purge.sh"
