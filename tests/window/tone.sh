#!/usr/bin/env bash
# The click beep through a real SDL sound device (its "disk" driver, which writes the samples to a
# file): every beep sounds at 2000 Hz for at least its 25 ms, none is cut, and between beeps the
# device sleeps instead of playing silence.
#
# usage: tone.sh PATH/TO/tessera BIN_DIR      (BIN_DIR holds TESSERA.IDF)
set -euo pipefail
source "$(dirname "$0")/lib/display.sh"

need_tools
start_display
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
start_tessera "$1" "$2"
measure
expect_screen "main screen" 400 395 ffffff

# Four beeps half a second apart: the quit box, "No", the quit box again, "Yes".
for xy in "596 451" "590 377" "596 451" "529 377"; do
  click $xy
  sleep 0.5
done
wait_for_exit
[ "$status" -eq 0 ] || fail "tessera ended with exit code $status"
[ -s "$work/sound.raw" ] || fail "nothing was played"

python3 - "$work/sound.raw" <<'PY' || fail "the beeps are not what was played"
import array, sys
samples = array.array("h")
samples.frombytes(open(sys.argv[1], "rb").read())
if sys.byteorder == "big":
    samples.byteswap()
rate, hz, length, buffer = 48000, 2000, 1200, 256  # 25 ms; tessera gives the device 256 samples at a time
tones, gaps, run, start = [], [], 0, None
for i, s in enumerate(samples):
    if s:
        if start is None:
            if tones or i:
                gaps.append(i - (tones[-1][0] + tones[-1][1] if tones else 0))
            start = i
    elif start is not None:
        tones.append((start, i - start))
        start = None
if start is not None:
    tones.append((start, len(samples) - start))
print("tones (start, samples):", tones, "silence before each:", gaps)
ok = len(tones) == 4
for start, n in tones:
    wave = samples[start:start + n]
    half = rate // hz // 2
    # The pause that ends a beep is the host's sleep: on a loaded machine it may run a few ms long.
    ok &= length <= n <= length + 4 * buffer
    ok &= all((wave[i] > 0) == (i % (2 * half) < half) for i in range(n))
# Half a second between beeps would be 24000 samples of silence; a sleeping device plays a few buffers.
ok &= all(g <= 8 * buffer for g in gaps)
sys.exit(0 if ok else 1)
PY
echo "ok: four whole beeps at 2000 Hz, and a sleeping device between them"
