#!/usr/bin/env bash
# "Open with Tessera" from an install into a scratch prefix, as a desktop sees it: the type of
# sets is known by name and by content, the desktop entry opens it, the editor opened on a set
# in a folder without TESSERA.IDF runs there, lists and loads the set and leaves the folder as
# it was, and what is not a set is refused with a message, in a box when there is a display.
#
# usage: openwith.sh PATH/TO/tessera BIN_DIR      (BIN_DIR is the build's bin/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/display.sh"
build=$(cd "$2/.." && pwd)
for tool in xdg-mime mimetype xmessage; do
  command -v "$tool" >/dev/null || fail "$tool is needed (scripts/install-deps installs it)"
done

prefix="$work/pre fix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
# xdg-mime takes a space in XDG_DATA_DIRS for a separator, and the temporary folder may hold one:
# the prefix is named from the work folder, through a link without one.
ln -s "$prefix" "$work/prefix"
desktop() { (cd "$work" && env -i HOME="$work/home" PATH=/usr/bin:/bin XDG_DATA_DIRS=prefix/share "$@"); }
mkdir "$work/home" "$work/sets"
# Slot 1 all red, slot 2 all blue.
{ echo "icon 1 red"; for _ in $(seq 32); do printf '%032d\n' 0 | tr 0 4; done
  echo "icon 2 blue"; for _ in $(seq 32); do printf '%032d\n' 0 | tr 0 1; done; } >"$work/art.txt"
"$2/idf" from-text "$work/art.txt" -o "$work/sets/ROBOT.IDF"
cp "$work/sets/ROBOT.IDF" "$work/sets/robot.idf"
cp "$work/sets/ROBOT.IDF" "$work/sets/no extension"
for name in ROBOT.IDF robot.idf "no extension"; do
  type=$(desktop xdg-mime query filetype "$work/sets/$name")
  [ "$type" = application/x-tessera-icon-set ] || fail "xdg-mime takes $name for '$type'"
done
rm "$work/sets/robot.idf" "$work/sets/no extension"
default=$(desktop xdg-mime query default application/x-tessera-icon-set)
[ "$default" = tessera.desktop ] || fail "xdg-mime names '$default' to open sets"
echo "ok: the install refreshed the databases: sets are known with or without .IDF, and Tessera opens them"

# The Exec line, its quotes taken off and its %f filled in as a desktop would.
entry=$prefix/share/applications/tessera.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
mapfile -t argv < <(python3 -c 'import shlex, sys
for word in shlex.split(sys.argv[1]): print(sys.argv[2] if word == "%f" else word)' "$exec_line" "$work/sets/ROBOT.IDF")
[ "${argv[*]: -1}" = "$work/sets/ROBOT.IDF" ] || fail "the Exec line takes no file: $exec_line"
grep -qx 'MimeType=application/x-tessera-icon-set;' "$entry" || fail "the entry declares no type"

need_tools
start_display
listing() { stat -c '%n %Y' "$work/sets"; find "$work/sets" -mindepth 1 -printf '%P %s %T@\n' | sort; }
listing >"$work/before"
(cd / && exec env -i HOME="$work/home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" "${argv[@]}" >"$work/out" 2>&1) &
tessera_pid=$!
win=$(timeout 10 xdotool search --sync --name '^Tessera$' | head -n1) || true
[ -n "$win" ] || fail "no window named Tessera within 10 s"
cwd=$(readlink "/proc/$tessera_pid/cwd")
[ "$cwd" = "$work/sets" ] || fail "the editor runs in $cwd, not in the set's folder"
measure
# Load, the first name of the list, Load: slot 1 shows the set's red icon.
click 490 378
sleep 0.3
click 200 162
sleep 0.3
click 345 220
expect_screen "the Load window lists the set, and it loads" 375 204 aa0000
kill "$tessera_pid"
wait "$tessera_pid" 2>/dev/null || true
tessera_pid=
listing | diff "$work/before" - || fail "the session wrote into the set's folder"
[ ! -e "$work/home/Tessera" ] || fail "a set's start made the folder for sets"
echo "ok: opened on a set, the editor runs in its folder with the installed pictures and writes nothing there"

# Not a set: a message and status 1, and no editor.
launcher=${argv[0]}
echo "LINE 0 0 10 10" >"$work/sets/HOUSE.IDF"
head -c 16577 /dev/zero >"$work/sets/ZEROS.IDF"
mkdir "$work/sets/FOLDER.IDF"
for case in "HOUSE.IDF:16577" "ZEROS.IDF:not 32 x 32" "FOLDER.IDF:folder" "GONE.IDF:cannot be found"; do
  name=${case%%:*} says=${case#*:}
  status=0
  (cd / && env -i HOME="$work/home" PATH=/usr/bin:/bin "$launcher" "$work/sets/$name") >"$work/said" 2>&1 || status=$?
  [ "$status" = 1 ] || fail "$name: status $status"
  grep -q "$name" "$work/said" && grep -q "$says" "$work/said" || fail "$name: said $(cat "$work/said")"
done
# With a display, the message shows in a box, which Enter closes.
(cd / && exec env -i HOME="$work/home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" "$launcher" "$work/sets/HOUSE.IDF" \
  >"$work/said" 2>&1) &
tessera_pid=$!
box=$(timeout 10 xdotool search --sync --classname '^xmessage$' | head -n1) || true
[ -n "$box" ] || fail "no message box within 10 s"
xdotool windowkill "$box"
wait "$tessera_pid" 2>/dev/null || true
tessera_pid=
echo "ok: what is not a set is refused with a message, in a box on a display"
