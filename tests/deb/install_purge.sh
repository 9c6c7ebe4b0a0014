#!/usr/bin/env bash
# The package on Debian 12, as a user meets it: `apt install ./tessera_….deb` in the chroot ROOT
# (with apt, a reachable archive and /proc mounted; .ci/debian-chroot's), then the menu entry, the type of
# sets by name and by content, "Open with", the thumbnailer and the launcher's refusals; then
# `apt purge tessera` leaves no file of the package and every set of the user's.
#
# usage: install_purge.sh ROOT DEB     (as root)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: install_purge.sh ROOT DEB" >&2; exit 2; }
root=$1 deb=$2
fail() { echo "FAIL: $*"; exit 1; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }
as_ann() { chroot --userspec=ann:ann "$root" env -i PATH=/usr/bin:/bin HOME=/home/ann "$@"; }
apt_get() { in_root apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@"; }

name=$(basename "$deb")
cp "$deb" "$root/tmp/$name"
in_root apt-get -qq update
in_root sh -c "cd /tmp && apt-get -o DPkg::Lock::Timeout=600 -y -qq install ./$name" >"$root/tmp/install.log" 2>&1 ||
  fail "apt install ./$name: $(tail -n 20 "$root/tmp/install.log")"
# What a desktop asks with: xdg-mime and the MIME database's reader.
apt_get install --no-install-recommends xdg-utils libfile-mimeinfo-perl >/dev/null 2>&1 || fail "cannot install xdg-utils"
in_root tessera --version >/dev/null || fail "tessera does not run"
in_root desktop-file-validate /usr/share/applications/tessera.desktop || fail "the menu entry is not valid"
echo "ok: apt installs the package and its menu entry"

in_root id ann >/dev/null 2>&1 || in_root useradd --create-home ann
sets=/home/ann/Sets
as_ann mkdir -p "$sets"
as_ann cp /usr/share/tessera/TESSERA.IDF "$sets/ROBOT.IDF"
as_ann cp /usr/share/tessera/TESSERA.IDF "$sets/robot-without-extension"
for file in ROBOT.IDF robot-without-extension; do
  type=$(as_ann xdg-mime query filetype "$sets/$file")
  [ "$type" = application/x-tessera-icon-set ] || fail "$file is taken for '$type'"
done
default=$(as_ann xdg-mime query default application/x-tessera-icon-set)
[ "$default" = tessera.desktop ] || fail "sets are opened by '$default'"
echo "ok: sets are known with or without .IDF, and Tessera opens them"

# The thumbnailer, its Exec line filled in as a file manager fills it.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/thumbnailers/tessera.thumbnailer")
exec_line=${exec_line//%s/128}
exec_line=${exec_line//%i/"'$sets/ROBOT.IDF'"}
exec_line=${exec_line//%o/"'/tmp/thumb nail.png'"}
as_ann sh -c "$exec_line" || fail "the thumbnailer failed: $exec_line"
[ "$(head -c 4 "$root/tmp/thumb nail.png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] || fail "the thumbnail is no PNG"
rm -f "$root/tmp/thumb nail.png"
said=$(as_ann tessera-launch /etc/passwd 2>&1) && fail "the launcher took /etc/passwd"
grep -q "not an icon data file" <<<"$said" || fail "the launcher said: $said"
echo "ok: the thumbnailer draws a set, the launcher refuses what is not one"

# The menu's start without a display: the user's folder is made, with a copy of TESSERA.IDF.
as_ann tessera-launch >/dev/null 2>&1 || true
[ -f "$root/home/ann/Tessera/TESSERA.IDF" ] || fail "no folder of ann's own for sets"
as_ann cp "$sets/ROBOT.IDF" /home/ann/Tessera/MINE.IDF
(cd "$root/home/ann" && find . -type f -exec sha256sum {} +) | sort >"$root/tmp/ann.before"

in_root dpkg -L tessera >"$root/tmp/files"
apt_get purge tessera >"$root/tmp/purge.log" 2>&1 || fail "apt purge: $(tail -n 20 "$root/tmp/purge.log")"
left=
while IFS= read -r file; do
  [ -d "$root$file" ] && [ ! -L "$root$file" ] && continue
  if [ -e "$root$file" ] || [ -L "$root$file" ]; then left="$left $file"; fi
done <"$root/tmp/files"
[ -z "$left" ] || fail "apt purge left:$left"
[ ! -e "$root/usr/share/tessera" ] || fail "apt purge left /usr/share/tessera"
! grep -rqs tessera "$root/usr/share/applications/mimeinfo.cache" "$root/usr/share/mime/globs2" ||
  fail "the desktop's caches still name tessera"
(cd "$root/home/ann" && find . -type f -exec sha256sum {} +) | sort | diff "$root/tmp/ann.before" - ||
  fail "apt purge changed ann's files"
echo "ok: apt purge leaves no file of the package and every set of the user's"
