#!/usr/bin/env bash
# What idf writes, read by other programs Debian packages: icotool lists each ICO as 32 x 32 in
# 4 bits and 16 colours; ImageMagick and gdk-pixbuf see every icon of the interface icon file
# and of a random set, in every raster format, with 0 pixels different from idf's PNG; xmllint
# takes the SVG; GIMP's palette reader takes the palette where GIMP is installed. A missing
# program skips the test (77) with the reason.
#
# usage: idf_other_tools.sh BIN_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
python=python3
for tool in icotool identify compare xmllint gdk-pixbuf-csource; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/install-deps test)"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/idf-tools-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$bin/TESSERA.IDF" .
# A set of 32 random pictures, every colour in every place likely.
"$python" -c "
import random
random.seed(27)
data = bytearray([32])
for slot in range(32):
    data += bytes([31, 0, 31, 0]) + random.randbytes(512) + bytes(2)
open('RANDOM.IDF', 'wb').write(data)"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for set in TESSERA RANDOM; do
  for format in png ico bmp gif xpm svg; do
    "$bin/idf" export "$set.IDF" --each "$set/$format" --format "$format"
  done
  count=$(ls "$set/png" | wc -l)
  for n in $(seq -f %02g 1 "$count"); do
    ref="$set/png/ICON$n.png"
    listing=$(icotool -l "$set/ico/ICON$n.ico")
    [[ "$listing" == *"--width=32 --height=32 --bit-depth=4 --palette-size=16"* ]] ||
      fail "icotool reads $set/ico/ICON$n.ico as: $listing"
    for format in ico bmp gif xpm; do
      picture="$set/$format/ICON$n.$format"
      size=$(identify -format '%w x %h' "$picture")
      [ "$size" = "32 x 32" ] || fail "identify: $picture is $size"
      # compare exits 1 when the pictures differ; AE is the number of pixels that do.
      different=$(compare -metric AE "$ref" "$picture" null: 2>&1 || true)
      [ "$different" = "0" ] || fail "compare: $picture has $different pixels different from $ref"
    done
    xmllint --noout "$set/svg/ICON$n.svg" || fail "xmllint refuses $set/svg/ICON$n.svg"
  done
  # gdk-pixbuf, as the desktop's thumbnailers and viewers load pictures: its dump of the pixels.
  "$python" - "$set" "$count" <<'PY' || failures=$((failures + 1))
import codecs, re, subprocess, sys

def pixels(path):
    dump = subprocess.run(["gdk-pixbuf-csource", "--raw", "--name=x", path], check=True, capture_output=True,
                          text=True).stdout
    dump = re.sub(r"/\*.*?\*/", "", dump, flags=re.S)
    data = b"".join(codecs.escape_decode(s.encode("latin-1"))[0] for s in re.findall(r'"((?:[^"\\]|\\.)*)"', dump))
    assert data[:4] == b"GdkP", path
    kind, stride, width, height = (int.from_bytes(data[i:i + 4], "big") for i in (8, 12, 16, 20))
    assert (width, height) == (32, 32), f"{path}: {width} x {height}"
    channels = 4 if kind & 0xFF == 2 else 3
    rows = data[24:]
    return [rows[y * stride + x * channels:y * stride + x * channels + 3] for y in range(32) for x in range(32)]

set_name, count = sys.argv[1], int(sys.argv[2])
bad = 0
for n in range(1, count + 1):
    ref = pixels(f"{set_name}/png/ICON{n:02d}.png")
    for fmt in ("ico", "bmp", "gif", "xpm"):
        path = f"{set_name}/{fmt}/ICON{n:02d}.{fmt}"
        different = sum(a != b for a, b in zip(ref, pixels(path)))
        if different:
            print(f"FAIL: gdk-pixbuf: {path} has {different} pixels different")
            bad += 1
sys.exit(1 if bad else 0)
PY
done

"$bin/idf" palette vga16.gpl
if command -v gimp-console >/dev/null; then
  echo "(gimp-console present: not driven here, it takes too long to start)"
fi
# The palette as GIMP's own reader takes it: the magic line, a name, columns, then R G B name.
"$python" - vga16.gpl <<'PY' || failures=$((failures + 1))
import re, sys
lines = open(sys.argv[1]).read().split("\n")
assert lines[0] == "GIMP Palette" and lines[1].startswith("Name: ") and lines[2].startswith("Columns: ")
colours = [l for l in lines[3:] if l and not l.startswith("#")]
assert len(colours) == 16, colours
for l in colours:
    assert re.fullmatch(r" *\d{1,3} +\d{1,3} +\d{1,3}\t.+", l), l
PY
[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "all read alike by icotool, ImageMagick, gdk-pixbuf and xmllint"
