#!/usr/bin/env bash
# tessera in a window on a virtual X display: what it costs while it waits for the user, how much
# memory it takes, and how long a click takes to reach the screen.
#
# usage: window_bench.sh [BIN_DIR]      (default build/bin; holds tessera and TESSERA.IDF)
#        WINDOW_BENCH_TRACE=FILE keeps tessera's trace of the run.
set -euo pipefail

bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "window bench: $*"; exit 1; }
source "$here/../tests/window/lib/display.sh"
[ -x "$bin/tessera" ] || fail "no $bin/tessera"
need_tools
start_display
export TESSERA_TRACE=$work/trace
start_tessera "$bin/tessera" "$bin"
measure
unset TESSERA_TRACE

cpu_ticks() { sed 's/.*) //' "/proc/$tessera_pid/stat" | awk '{ print $12 + $13 }'; }
now() { date +%s.%N; }

# ---- idle: settled, then 10 s of nothing
sleep 2
t0=$(now) c0=$(cpu_ticks)
sleep 10
t1=$(now) c1=$(cpu_ticks)
idle=$(awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v t0="$t0" -v t1="$t1" \
  'BEGIN { printf "%.2f", 100 * c / hz / (t1 - t0) }')

# ---- clicks that change the screen: the quit button opens the quit box, "No" closes it
# The pointer gets there first, so that the figure is the click's alone.
click_still() { move_to "$1" "$2"; sleep 0.05; xdotool click 1; }
before=$(wc -l <"$work/trace")
for _ in $(seq 20); do
  click_still 596 451
  sleep 0.2
  click_still 590 377
  sleep 0.2
done
peak=$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$tessera_pid/status")
threads=$(awk '/^Threads/ { print $2 }' "/proc/$tessera_pid/status")

# From each release to the first frame shown after it that differs from the one before it; a
# second column without the program's own pauses in that time (the click beep).
tail -n +"$((before + 1))" "$work/trace" | awk '
  $1 == "present" { if (open && $3 != shown) { printf "%.3f %.3f\n", ($2 - up) / 1000, ($2 - up) / 1000 - slept; open = 0 }
                    shown = $3 }
  $1 == "in" && $3 == "up" && !open { open = 1; up = $2; slept = 0 }
  $1 == "sleep" && open { slept += $3 }' >"$work/latency"
[ -n "${WINDOW_BENCH_TRACE:-}" ] && cp "$work/trace" "$WINDOW_BENCH_TRACE"
clicks=$(wc -l <"$work/latency")
[ "$clicks" -gt 0 ] || fail "no click reached the screen"
# median and max of column N
stats() { cut -d' ' -f"$1" "$work/latency" | sort -n | awk '{ v[NR] = $1 } END { printf "median %.1f ms, max %.1f ms", v[int((NR + 1) / 2)], v[NR] }'; }

click 596 451
sleep 0.3
click 529 377
wait_for_exit

echo "window: idle CPU ${idle}% of one core over 10 s (target < 1%)"
echo "window: peak memory (VmHWM) ${peak} MB, ${threads} threads (target < 40 MB)"
echo "window: click to screen over $clicks clicks: $(stats 1), with the program's 25 ms click beep"
echo "window:   the rest (the backend's share): $(stats 2) (target < 16.7 ms, one refresh)"
echo "window: exit code after \"Yes\": $status"
