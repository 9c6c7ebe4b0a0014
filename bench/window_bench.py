#!/usr/bin/env python3
"""tessera in a window on virtual X displays, measured beside the floor: a bare SDL program
(bench/floor/window_floor.cpp, built with the project) that only waits in SDL_WaitEvent. Each
figure is the median of several rounds, both programs measured in the same rounds.

usage: window_bench.py BIN_DIR [--rounds N] [--idle SECONDS] [--tessera PATH]
  BIN_DIR holds tessera, window_floor and TESSERA.IDF; --tessera measures another tessera binary.
"""
import argparse
import ctypes
import math
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 640, 480
QUIT_BUTTON, NO_BUTTON, YES_BUTTON = (596, 451), (590, 377), (529, 377)
SWATCH = (541, 136)  # light magenta
FILL_BUTTON, CHECKER_BUTTON = (168, 451), (234, 451)  # tool-bar buttons 5 and 7: each click changes the grid


def fail(message):
    print("window bench: " + message)
    sys.exit(1)


# ---------------------------------------------------------------- the X side

class X:
    """One client connection to a display, for pointer and button events through XTest."""

    def __init__(self, display):
        self.lib = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.tst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XFlush.argtypes = self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.tst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                  ctypes.c_ulong]
        self.tst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.d = self.lib.XOpenDisplay(display.encode())
        if not self.d:
            fail("cannot open display " + display)

    def move(self, x, y):
        self.tst.XTestFakeMotionEvent(self.d, 0, int(x), int(y), 0)
        self.lib.XFlush(self.d)

    def click(self):
        self.tst.XTestFakeButtonEvent(self.d, 1, 1, 0)
        self.tst.XTestFakeButtonEvent(self.d, 1, 0, 0)
        self.lib.XFlush(self.d)

    def close(self):
        self.lib.XCloseDisplay(self.d)


def start_display(work):
    r, w = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "w")
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=log, stderr=log)
    os.close(w)
    number = b""
    deadline = time.monotonic() + 10
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    if not number.strip():
        fail("Xvfb did not start")
    return proc, ":" + number.decode().strip()


def window_geometry(display, name):
    env = dict(os.environ, DISPLAY=display)
    out = subprocess.run(["timeout", "10", "xdotool", "search", "--sync", "--name", name], env=env,
                         capture_output=True, text=True).stdout.split()
    if not out:
        fail("no window named " + name)
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", out[0]], env=env, capture_output=True,
                           text=True).stdout
    g = dict(line.split("=", 1) for line in shell.split())
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


# ---------------------------------------------------------------- the processes

def cpu_of(pid):
    """Per thread: (ns on a CPU, times run) from schedstat."""
    out = {}
    try:
        tids = os.listdir("/proc/%d/task" % pid)
    except FileNotFoundError:
        return out
    for tid in tids:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                ns, _, runs = f.read().split()[:3]
            out[tid] = (int(ns), int(runs))
        except (FileNotFoundError, ProcessLookupError, ValueError):
            pass
    return out


def delta(before, after):
    ns = runs = 0
    for tid, (n, r) in after.items():
        n0, r0 = before.get(tid, (0, 0))
        ns += n - n0
        runs += r - r0
    return ns, runs


class Program:
    """A program in a window on a display of its own."""

    def __init__(self, kind, path, bin_dir, env_extra=None, traced=True):
        self.kind = kind
        self.work = tempfile.mkdtemp(prefix="window-bench-")
        self.xvfb, self.display = start_display(self.work)
        shutil.copy(os.path.join(bin_dir, "TESSERA.IDF"), self.work)
        self.trace = os.path.join(self.work, "trace")
        env = dict(os.environ, DISPLAY=self.display)
        if traced:
            env["TESSERA_TRACE"] = self.trace
        env.pop("WAYLAND_DISPLAY", None)
        env.update(env_extra or {})
        self.x = X(self.display)
        self.out = open(os.path.join(self.work, "out"), "w")
        self.started = time.monotonic_ns() // 1000
        self.proc = subprocess.Popen([path], cwd=self.work, env=env, stdout=self.out, stderr=self.out)
        name = "^Tessera$" if kind == "tessera" else "^Tessera floor$"
        self.wx, self.wy, self.ww, self.wh = window_geometry(self.display, name)
        self.scale = max(1, min(self.ww // SCREEN_W, self.wh // SCREEN_H))
        self.ox = (self.ww - SCREEN_W * self.scale) // 2
        self.oy = (self.wh - SCREEN_H * self.scale) // 2

    def lines(self):
        try:
            with open(self.trace) as f:
                return [line.split() for line in f]
        except FileNotFoundError:
            return []

    def first_paint_ms(self):
        """Start to the frame shown when the program first settles: the last present before any input."""
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            presents = [int(w[1]) for w in self.lines() if w[0] == "present"]
            if presents and time.monotonic_ns() // 1000 - presents[-1] > 500000:
                return (presents[-1] - self.started) / 1000
            time.sleep(0.1)
        fail(self.kind + " never painted")

    def at(self, sx, sy):
        """The root position of the middle of screen pixel (sx, sy)."""
        return (self.wx + self.ox + sx * self.scale + self.scale // 2,
                self.wy + self.oy + sy * self.scale + self.scale // 2)

    def move(self, sx, sy):
        self.x.move(*self.at(sx, sy))

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        self.out.close()
        shutil.rmtree(self.work, ignore_errors=True)


def measure(programs, seconds, action=None):
    """CPU (% of a core) and wake-ups a second of each program and its X server over SECONDS,
    while ACTION(elapsed) runs (called until the time is up) or nothing happens."""
    before = [(cpu_of(p.proc.pid), cpu_of(p.xvfb.pid)) for p in programs]
    t0 = time.monotonic()
    if action:
        while time.monotonic() - t0 < seconds:
            action(time.monotonic() - t0)
    else:
        time.sleep(seconds)
    t = time.monotonic() - t0
    result = []
    for p, (b, bx) in zip(programs, before):
        ns, runs = delta(b, cpu_of(p.proc.pid))
        xns, _ = delta(bx, cpu_of(p.xvfb.pid))
        result.append({"cpu": 100 * ns / 1e9 / t, "wakeups": runs / t, "xcpu": 100 * xns / 1e9 / t})
    return result


def pointer_circles(program):
    """A move every 10 ms along a circle over the middle of the screen."""
    next_at = [time.monotonic()]

    def step(elapsed):
        angle = elapsed * 2 * math.pi / 2.0
        program.move(320 + 150 * math.cos(angle), 240 + 100 * math.sin(angle))
        next_at[0] += 0.01
        time.sleep(max(0.0, next_at[0] - time.monotonic()))

    return step


def latencies(lines):
    """From each release to the first changed frame shown after it: the whole time, and the time
    less the program's own pauses (the click beep), which is the backend's share."""
    out = []
    shown = None
    open_at = None
    slept = 0
    for w in lines:
        if w[0] == "present":
            if open_at is not None and w[2] != shown:
                ms = (int(w[1]) - open_at) / 1000
                out.append((ms, ms - slept))
                open_at = None
            shown = w[2]
        elif w[0] == "in" and w[2] == "up" and open_at is None:
            open_at, slept = int(w[1]), 0
        elif w[0] == "sleep" and open_at is not None:
            slept += int(w[2])
    return out


def latencies_of_clicks(program, clicks, targets):
    """CLICKS rounds of a click on each of TARGETS in turn; their latencies."""
    first = len(program.lines())
    for _ in range(clicks):
        for target in targets:
            program.move(*target)
            time.sleep(0.05)
            program.x.click()
            time.sleep(0.2)
    time.sleep(0.3)
    return latencies(program.lines()[first:])


def click_latencies(program, clicks):
    """Clicks opening and closing the quit box."""
    return latencies_of_clicks(program, clicks, (QUIT_BUTTON, NO_BUTTON))


def toolbar_latencies(program, clicks):
    """Clicks on two tool-bar buttons by turns (the checker pattern, then a fill), each of which
    redraws the whole grid and the preview; silent, so the whole time is the program's and the
    backend's."""
    return latencies_of_clicks(program, clicks, (CHECKER_BUTTON, FILL_BUTTON))


def first_click(program):
    """The click → frame time of a click made the moment the program first waits for input, with
    whatever start-up work is still going on around it (the sound device opening)."""
    deadline = time.monotonic() + 10

    def waiting():
        lines = program.lines()
        if any(w[0] == "wait" for w in lines):
            return True
        # A tessera that does not trace its waits: the screen has stood still for 30 ms.
        presents = [int(w[1]) for w in lines if w[0] == "present"]
        return bool(presents) and time.monotonic_ns() // 1000 - presents[-1] > 30000

    while not waiting():
        if time.monotonic() > deadline:
            fail("tessera never waited for input")
        time.sleep(0.002)
    program.move(*QUIT_BUTTON)
    program.x.click()
    time.sleep(0.3)
    found = latencies(program.lines())
    if not found:
        fail("the first click never reached the screen")
    return found[0]


def pixels_sent(program):
    """Window pixels sent to the X server: per present while only the cursor moves (median), and
    in all the presents that answer a click on a swatch; and the window's own size."""
    time.sleep(0.3)
    first = len(program.lines())
    for i in range(20):
        program.move(150 + 3 * i, 200 + 2 * i)
        time.sleep(0.03)
    time.sleep(0.3)
    moves = [int(w[3]) for w in program.lines()[first:] if w[0] == "present" and len(w) > 3]
    program.move(*SWATCH)
    time.sleep(0.3)
    first = len(program.lines())
    program.x.click()
    time.sleep(0.5)
    click = sum(int(w[3]) for w in program.lines()[first:] if w[0] == "present" and len(w) > 3)
    if not moves:
        return None
    return statistics.median(moves), click, program.ww * program.wh


def quit_tessera(program):
    for target in (QUIT_BUTTON, YES_BUTTON):
        program.move(*target)
        time.sleep(0.05)
        program.x.click()
        time.sleep(0.3)
    try:
        return program.proc.wait(5)
    except subprocess.TimeoutExpired:
        fail("tessera did not end after \"Yes\"")


# ---------------------------------------------------------------- the rounds

def one_round(args, figures):
    floor = Program("floor", os.path.join(args.bin, "window_floor"), args.bin)
    figures["floor paint"].append(floor.first_paint_ms())
    tessera = Program("tessera", args.tessera, args.bin)
    figures["tessera paint"].append(tessera.first_paint_ms())
    fresh = Program("tessera", args.tessera, args.bin)
    try:
        figures["first click"].append(first_click(fresh))
    finally:
        fresh.end()
    audio = Program("tessera", args.tessera, args.bin, {"SDL_AUDIODRIVER": "dummy"})
    audio.first_paint_ms()
    try:
        # a few beeps first: after a tone the speaker must fall silent again
        click_latencies(audio, 2)
        time.sleep(1)
        idle = measure([floor, tessera, audio], args.idle)
        for who, m in zip(("floor", "tessera", "audio"), idle):
            figures[who + " idle cpu"].append(m["cpu"])
            figures[who + " idle wakeups"].append(m["wakeups"])
        # Without the trace, which writes a line or two for every move.
        for who, path in (("floor", os.path.join(args.bin, "window_floor")), ("tessera", args.tessera)):
            p = Program(who, path, args.bin, traced=False)
            try:
                time.sleep(1)
                m = measure([p], args.motion, pointer_circles(p))[0]
            finally:
                p.end()
            figures[who + " motion cpu"].append(m["cpu"])
            figures[who + " motion xcpu"].append(m["xcpu"])
        sent = pixels_sent(tessera)
        if sent:
            figures["move pixels"].append(sent[0])
            figures["click pixels"].append(sent[1])
            figures["window pixels"].append(sent[2])
        figures["latency"] += click_latencies(tessera, args.clicks)
        figures["toolbar"] += toolbar_latencies(tessera, args.clicks)
        figures["exit"].append(quit_tessera(tessera))
        figures["threads"].append(len(cpu_of(audio.proc.pid)))
    finally:
        for p in (floor, tessera, audio):
            p.end()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--rounds", type=int, default=int(os.environ.get("WINDOW_BENCH_ROUNDS", 5)))
    parser.add_argument("--idle", type=float, default=10.0)
    parser.add_argument("--motion", type=float, default=5.0)
    parser.add_argument("--clicks", type=int, default=10)
    parser.add_argument("--tessera")
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    args.tessera = os.path.abspath(args.tessera or os.path.join(args.bin, "tessera"))
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            fail(tool + " is needed (scripts/install-deps installs it)")
    for f in (args.tessera, os.path.join(args.bin, "window_floor"), os.path.join(args.bin, "TESSERA.IDF")):
        if not os.path.exists(f):
            fail("no " + f)

    figures = {k: [] for k in ("floor paint", "tessera paint", "floor idle cpu", "floor idle wakeups",
                               "tessera idle cpu", "tessera idle wakeups", "audio idle cpu", "audio idle wakeups",
                               "floor motion cpu", "floor motion xcpu", "tessera motion cpu",
                               "tessera motion xcpu", "latency", "toolbar", "first click", "move pixels", "click pixels",
                               "window pixels", "exit", "threads")}
    for _ in range(args.rounds):
        one_round(args, figures)

    med = {k: statistics.median(v) for k, v in figures.items() if v and k not in ("latency", "toolbar", "first click")}
    if not figures["latency"]:
        fail("no click reached the screen")
    whole = statistics.median(l for l, _ in figures["latency"])
    share = statistics.median(s for _, s in figures["latency"])
    worst = max(s for _, s in figures["latency"])
    if not figures["toolbar"]:
        fail("no tool-bar click reached the screen")
    toolbar = statistics.median(l for l, _ in figures["toolbar"])
    toolbar_worst = max(l for l, _ in figures["toolbar"])
    first_share = statistics.median(s for _, s in figures["first click"])
    first_worst = max(s for _, s in figures["first click"])

    def ratio(t, f):
        return "%.1f×" % (t / f) if f > 0 else "—"

    rows = [
        ("idle CPU, %% of a core (%g s)" % args.idle, "%.3f" % med["floor idle cpu"], "%.3f" % med["tessera idle cpu"],
         ratio(med["tessera idle cpu"], med["floor idle cpu"]), "≤ 0.01"),
        ("idle wake-ups a second", "%.1f" % med["floor idle wakeups"], "%.1f" % med["tessera idle wakeups"],
         ratio(med["tessera idle wakeups"], med["floor idle wakeups"]), "≤ 1"),
        ("idle with the dummy sound device: CPU %", "—", "%.3f" % med["audio idle cpu"], "—", "≤ 0.01"),
        ("idle with the dummy sound device: wake-ups/s", "—", "%.1f" % med["audio idle wakeups"], "—", "≤ 1"),
        ("pointer moving at 100 Hz, % of a core", "%.1f" % med["floor motion cpu"],
         "%.1f" % med["tessera motion cpu"], ratio(med["tessera motion cpu"], med["floor motion cpu"]), "≤ 2"),
        ("Xvfb's CPU meanwhile, %", "%.1f" % med["floor motion xcpu"], "%.1f" % med["tessera motion xcpu"],
         ratio(med["tessera motion xcpu"], med["floor motion xcpu"]), "≤ 1"),
        ("start → first paint, ms", "%.0f" % med["floor paint"], "%.0f" % med["tessera paint"],
         ratio(med["tessera paint"], med["floor paint"]), "≤ 60"),
        ("click → frame, backend's share, median ms", "—", "%.2f (max %.1f)" % (share, worst), "—", "≤ 1"),
        ("tool-bar click (checker, fill) → frame, median ms", "—", "%.2f (max %.1f)" % (toolbar, toolbar_worst), "—",
         "≤ 16.7, a refresh"),
        ("the first click, as soon as the program waits: backend's share, ms", "—",
         "%.2f (max %.1f)" % (first_share, first_worst), "—", "≤ 1"),
    ]
    if figures["move pixels"]:
        rows += [
            ("window pixels sent for a move of the cursor alone, of %d" % med["window pixels"], "—",
             "%.0f" % med["move pixels"], "—", "the cursor's place"),
            ("window pixels sent for a click on a swatch", "—", "%.0f" % med["click pixels"], "—", "about the swatch"),
        ]
    print("window bench: %d rounds, %s" % (args.rounds, args.tessera))
    print("| Figure | floor | tessera | ratio | goal |")
    print("| --- | --- | --- | --- | --- |")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print("click → frame over %d clicks: median %.1f ms with the 25 ms click beep" % (len(figures["latency"]), whole))
    print("threads with a sound device open: %d; exit code after \"Yes\": %s" % (med["threads"], figures["exit"]))
    if any(code != 0 for code in figures["exit"]):
        fail("tessera did not end with exit code 0")


if __name__ == "__main__":
    main()
