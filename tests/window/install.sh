#!/usr/bin/env bash
# An install into a scratch prefix: its desktop entry passes desktop-file-validate, its Exec line
# run from / with a home of its own opens the editor in ~/Tessera (made with a copy of
# TESSERA.IDF), a set kept there is never replaced, and uninstall removes every installed file and
# leaves the user's folder as it was.
#
# usage: install.sh PATH/TO/tessera BIN_DIR      (BIN_DIR is the build's bin/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/display.sh"
build=$(cd "$2/.." && pwd)
source_dir=$(cd "$here/../.." && pwd)
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is needed (scripts/install-deps installs it)"

prefix="$work/pre fix"   # a space, which the Exec line must quote
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "install: $(cat "$work/install.log")"
entry=$prefix/share/applications/tessera.desktop
for file in bin/tessera bin/tessera-replay bin/idf share/tessera/TESSERA.IDF share/icons/hicolor/64x64/apps/tessera.png \
  share/man/man1/tessera.1 share/man/man1/tessera-replay.1 share/man/man1/idf.1 share/gimp/2.0/palettes/vga16.gpl \
  share/tessera/palettes/vga16.act; do
  [ -s "$prefix/$file" ] || fail "the install has no $file"
done
cmp "$prefix/share/tessera/TESSERA.IDF" "$2/TESSERA.IDF" || fail "the installed TESSERA.IDF differs"
desktop-file-validate "$entry" || fail "desktop-file-validate finds fault with the entry"
echo "ok: installed, the desktop entry is valid"

# The Exec line, its quotes taken off as a desktop would.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
launcher=$(python3 -c 'import shlex, sys; print(shlex.split(sys.argv[1])[0])' "$exec_line")
[ -x "$launcher" ] || fail "the Exec line names '$launcher'"

home=$work/home
mkdir "$home"
need_tools
start_display
(cd / && exec env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" "$launcher" >"$work/out" 2>&1) &
tessera_pid=$!
win=$(timeout 10 xdotool search --sync --name '^Tessera$' | head -n1) || true
[ -n "$win" ] || fail "no window named Tessera within 10 s"
folder=$home/Tessera
cmp "$folder/TESSERA.IDF" "$2/TESSERA.IDF" || fail "no copy of TESSERA.IDF in $folder"
cwd=$(readlink "/proc/$tessera_pid/cwd")   # the launcher has become the editor
[ "$cwd" = "$folder" ] || fail "the editor runs in $cwd, not $folder"
echo "ok: the menu's Exec line opens the editor in ~/Tessera"
kill "$tessera_pid"
wait "$tessera_pid" 2>/dev/null || true
tessera_pid=

# The user's sets, and a TESSERA.IDF of their own, stay as they are on the next start. Without a
# display the editor ends at once, after the launcher has done its part.
printf 'mine' >"$folder/ROBOT.IDF"
printf 'changed' >>"$folder/TESSERA.IDF"
cp -a "$folder" "$work/before"
(cd / && env -i HOME="$home" PATH=/usr/bin:/bin "$launcher" >/dev/null 2>&1) || true
diff -r "$work/before" "$folder" || fail "the second start changed the user's folder"
# A documents folder of the desktop's: the sets go there instead.
mkdir -p "$home/Docs" "$home/.config"
echo 'XDG_DOCUMENTS_DIR="$HOME/Docs"' >"$home/.config/user-dirs.dirs"
(cd / && env -i HOME="$home" PATH=/usr/bin:/bin "$launcher" >/dev/null 2>&1) || true
[ -f "$home/Docs/Tessera/TESSERA.IDF" ] || fail "no Tessera folder in the documents folder"
echo "ok: the user's folder is kept; a documents folder is used"

DESTDIR= "$source_dir/scripts/uninstall" "$build" "$prefix" >"$work/uninstall.log" || fail "uninstall: $(cat "$work/uninstall.log")"
left=$(find "$prefix" \( -type f -o -type l \))
[ -z "$left" ] || fail "uninstall left: $left"
diff -r "$work/before" "$folder" || fail "uninstall changed the user's folder"
echo "ok: uninstall removes every installed file and leaves the user's folder"
