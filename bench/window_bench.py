#!/usr/bin/env python3
"""tessera in a window on virtual X displays, measured beside the floor: a bare SDL program
(bench/floor/window_floor.cpp, built with the project) that draws as tessera's window does, paints
the grid cell under every motion event with the left button down and changes a block on every
release. Each figure is the median of several rounds, both programs measured in the same rounds.

The parts (--only, comma-separated; all by default):
  startup  start → first paint; the first click, made the moment tessera first waits
  idle     CPU and wake-ups with nothing happening
  motion   the pointer moving at 100 Hz without a button
  pixels   window pixels sent for a cursor move and for a click
  click    click → the frame whose pixels show the operation (tool-bar scrolls, the quit box)
  stroke   a pencil stroke of 500 moves at 100 Hz through 501 cells: CPU, move → cell on screen,
           cells painted with the moves sent one, two and four at a time
  held     the left button held still: on the grid with each tool, and in the program's waits
  cursor   the arrow, an X cursor in both, at scales 1 to 4 and in full screen: a move → the arrow
           there on screen (the X server's cursor at the new place, with the arrow's shape), and
           the CPU of motion without a button

usage: window_bench.py BIN_DIR [--rounds N] [--only PARTS] [--idle S] [--held S] [--tessera PATH] [--shots DIR]
  BIN_DIR holds tessera, window_floor and TESSERA.IDF; --tessera measures another tessera binary;
  --shots writes a PNG of the window in each held state and after each stroke, to look at.
"""
import argparse
import ctypes
import math
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SCREEN_W, SCREEN_H = 640, 480
VGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
LIGHT_MAGENTA, RED = VGA[13], VGA[4]

# Screen places, as the user sees them.
QUIT_BUTTON, NO_BUTTON, YES_BUTTON = (596, 451), (590, 377), (529, 377)
BOX_TEXT = (420, 377)  # inside the quit and clear boxes, outside their answers
BOX_INSIDE = (362, 396)  # a pixel of the quit box's red
SWATCH = (541, 136)  # light magenta
SAVE_BUTTON, LOAD_BUTTON = (572, 378), (492, 378)
NAME_ENTRY = (490, 342)
DIALOG_LIST, DIALOG_NOTHING, DIALOG_CANCEL = (210, 200), (600, 100), (435, 217)
NEUTRAL = (600, 20)  # the title bar: nothing there answers a press
BLOCK = (381, 377)  # the floor's block, which every release turns black or white


def tool_button(n):
    """The middle of tool-bar button n (1..18)."""
    return (20 + 33 * (n - 1) + 16, 451)


PENCIL, EMPTY_BOX, FILLED_BOX, SCROLL_LEFT, SCROLL_RIGHT, CLEAR_ALL = 1, 2, 3, 11, 12, 16


def cell(col, row):
    """Grid cell (1..32, 1..32): its middle, and a pixel inside it above and left of the middle,
    where no cursor drawn at the middle reaches."""
    left, top = 14 + 10 * (col - 1) + 1, 80 + 10 * (row - 1) + 1
    return (left + 4, top + 4), (left + 1, top + 1)


# 501 distinct cells, row by row, every other row backwards: each move goes to a neighbour.
STROKE = [(c if r % 2 else 33 - c, r) for r in range(1, 17) for c in range(1, 33)][:501]


def fail(message):
    print("window bench: " + message)
    sys.exit(1)


# ---------------------------------------------------------------- the X side

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class X:
    """One client connection to a display: pointer, button and key events through XTest, and the
    pixels on the screen through XGetImage on the root window."""

    def __init__(self, display):
        self.lib = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.tst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        lib = self.lib
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XFlush.argtypes = lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        lib.XStringToKeysym.restype = ctypes.c_ulong
        lib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        lib.XKeysymToKeycode.restype = ctypes.c_ubyte
        lib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.tst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                  ctypes.c_ulong]
        self.tst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.tst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.d = lib.XOpenDisplay(display.encode())
        if not self.d:
            fail("cannot open display " + display)
        self.root = lib.XDefaultRootWindow(self.d)

    def move(self, x, y):
        self.tst.XTestFakeMotionEvent(self.d, 0, int(x), int(y), 0)
        self.lib.XFlush(self.d)

    def moves(self, points):
        """Several moves in one write: they reach the client in one read."""
        for x, y in points:
            self.tst.XTestFakeMotionEvent(self.d, 0, int(x), int(y), 0)
        self.lib.XFlush(self.d)

    def button(self, down):
        self.tst.XTestFakeButtonEvent(self.d, 1, 1 if down else 0, 0)
        self.lib.XFlush(self.d)

    def click(self):
        self.tst.XTestFakeButtonEvent(self.d, 1, 1, 0)
        self.tst.XTestFakeButtonEvent(self.d, 1, 0, 0)
        self.lib.XFlush(self.d)

    def key(self, name):
        code = self.lib.XKeysymToKeycode(self.d, self.lib.XStringToKeysym(name.encode()))
        self.tst.XTestFakeKeyEvent(self.d, code, 1, 0)
        self.tst.XTestFakeKeyEvent(self.d, code, 0, 0)
        self.lib.XFlush(self.d)

    def grab(self, x, y, w, h):
        """The w x h pixels at root position (x, y): a function of (dx, dy) → 0xRRGGBB."""
        image = self.lib.XGetImage(self.d, self.root, int(x), int(y), int(w), int(h), 0xFFFFFFFF, 2)
        if not image:
            fail("XGetImage failed")
        im = image.contents
        if im.bits_per_pixel != 32:
            fail("a 32-bit display is expected")
        data = ctypes.string_at(im.data, im.bytes_per_line * h)
        stride = im.bytes_per_line
        self.lib.XDestroyImage(image)
        return lambda dx, dy: struct.unpack_from("<I", data, dy * stride + dx * 4)[0] & 0xFFFFFF

    def pixel(self, x, y):
        return self.grab(x, y, 1, 1)(0, 0)

    def close(self):
        self.lib.XCloseDisplay(self.d)


def start_display(work, size="1280x1024"):
    r, w = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "w")
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", size + "x24", "-nolisten", "tcp"],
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


def write_png(path, width, height, rgb_rows):
    raw = b"".join(b"\0" + bytes(row) for row in rgb_rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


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
    """A program in a window on a display of its own. The constructor starts it; ready() waits for
    its window."""

    def __init__(self, kind, path, bin_dir, env_extra=None, traced=True, args=(), size="1280x1024", wm=False):
        self.kind = kind
        self.work = tempfile.mkdtemp(prefix="window-bench-")
        self.xvfb, self.display = start_display(self.work, size)
        self.wm = None
        if wm:
            self.wm = subprocess.Popen(["evilwm", "-fn", "fixed", "-bw", "0"], env=dict(os.environ, DISPLAY=self.display),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.3)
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
        self.proc = subprocess.Popen([path, *args], cwd=self.work, env=env, stdout=self.out, stderr=self.out)
        self.wx = None

    def ready(self):
        if self.wx is None:
            name = "^Tessera$" if self.kind == "tessera" else "^Tessera floor$"
            self.wx, self.wy, self.ww, self.wh = window_geometry(self.display, name)
            self.scale = max(1, min(self.ww // SCREEN_W, self.wh // SCREEN_H))
            self.ox = (self.ww - SCREEN_W * self.scale) // 2
            self.oy = (self.wh - SCREEN_H * self.scale) // 2
        return self

    def lines(self):
        try:
            with open(self.trace) as f:
                return [line.split() for line in f]
        except FileNotFoundError:
            return []

    def settle(self):
        """Waits until the program has painted and then stood still for half a second; the time from
        the start to the last present before that, in ms (None for a program not traced)."""
        self.ready()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            presents = [int(w[1]) for w in self.lines() if w[0] == "present"]
            if presents and time.monotonic_ns() // 1000 - presents[-1] > 500000:
                return (presents[-1] - self.started) / 1000
            if not os.path.exists(self.trace) and time.monotonic_ns() // 1000 - self.started > 800000:
                return None
            time.sleep(0.1)
        fail(self.kind + " never painted")

    def at(self, sx, sy):
        """The root position of the middle of screen pixel (sx, sy)."""
        return (self.wx + self.ox + sx * self.scale + self.scale // 2,
                self.wy + self.oy + sy * self.scale + self.scale // 2)

    def move(self, sx, sy):
        self.x.move(*self.at(sx, sy))

    def click_at(self, place, pause=0.3):
        self.move(*place)
        time.sleep(0.05)
        self.x.click()
        time.sleep(pause)

    def pixel(self, sx, sy):
        return self.x.pixel(*self.at(sx, sy))

    def wait_for(self, sx, sy, shows, timeout=1.0):
        """Polls screen pixel (sx, sy) until shows(colour). The monotonic times, in us, when the
        poll that saw it and the one before it began; None when it never did."""
        deadline = time.monotonic() + timeout
        before = time.monotonic_ns() // 1000
        while time.monotonic() < deadline:
            began = time.monotonic_ns() // 1000
            if shows(self.pixel(sx, sy)):
                return began, before
            before = began
        return None

    def screen(self):
        """The screen as the window shows it: 640 x 480 colours, the middle of each screen pixel."""
        x0, y0 = self.at(0, 0)
        get = self.x.grab(x0 - self.scale // 2, y0 - self.scale // 2, SCREEN_W * self.scale, SCREEN_H * self.scale)
        h = self.scale // 2
        return [[get(x * self.scale + h, y * self.scale + h) for x in range(SCREEN_W)] for y in range(SCREEN_H)]

    def shot(self, folder, name):
        if not folder:
            return
        rows = [b"".join(struct.pack(">I", c)[1:] for c in row) for row in self.screen()]
        write_png(os.path.join(folder, name + ".png"), SCREEN_W, SCREEN_H, rows)

    def alive(self):
        return self.proc.poll() is None

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.x.close()
        if self.wm:
            self.wm.terminate()
            self.wm.wait()
        self.xvfb.terminate()
        self.xvfb.wait()
        self.out.close()
        shutil.rmtree(self.work, ignore_errors=True)


def measure(programs, seconds, action=None):
    """CPU (% of a core) and wake-ups a second of each program and its X server over SECONDS,
    while ACTION(elapsed) runs (called until the time is up) or nothing happens."""
    def run():
        t0 = time.monotonic()
        if action:
            while time.monotonic() - t0 < seconds:
                action(time.monotonic() - t0)
        else:
            time.sleep(seconds)

    return measure_while(programs, run)


def measure_while(programs, run):
    """The same figures over the time RUN() takes."""
    before = [(cpu_of(p.proc.pid), cpu_of(p.xvfb.pid)) for p in programs]
    t0 = time.monotonic()
    run()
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


# ---------------------------------------------------------------- clicks

def click_frame(program, place, seen_at, shows):
    """A click on PLACE, then screen pixel SEEN_AT polled until shows(colour). From the trace: the
    release as the program took it → the frame that showed the operation, and that less the
    program's pauses meanwhile (its beep); and the bench's own time from sending the release to
    seeing the pixel, less the same pauses. All in ms; None when the pixel never changed.

    The frame is the first one traced after the last poll that did not see the pixel began: any
    frame traced before that was in the X server before that poll, and one traced is in the server
    before its trace line is written. A frame traced just before the one that showed the pixel,
    within one poll, can be taken for it: the error is at most one poll's time (about 0.1 ms)."""
    program.move(*place)
    time.sleep(0.05)
    program.x.button(True)
    time.sleep(0.03)
    first = len(program.lines())
    sent = time.monotonic_ns() // 1000
    program.x.button(False)
    polled = program.wait_for(*seen_at, shows)
    time.sleep(0.05)
    if polled is None:
        return None
    seen, missed = polled
    up = shown = None
    slept = 0
    for w in program.lines()[first:]:
        t = int(w[1])
        if w[0] == "in" and w[2] == "up" and up is None:
            up = t
        elif w[0] == "sleep" and up is not None and shown is None:
            slept += int(w[2])
        elif w[0] == "present" and up is not None and t >= missed and shown is None:
            shown = t
    if up is None or shown is None:
        return None
    ms = (shown - up) / 1000
    return ms, ms - slept, (seen - sent) / 1000 - slept


def quit_box_clicks(program, clicks):
    """The quit box opened (it shows its red) and closed with "No" (the red gone), by turns: the
    click → frame times of each. The box opens on the release, after its beep; it answers the
    press on "No" with the beep and closes once the button is up."""
    opened, closed = [], []
    for _ in range(clicks):
        for place, shows, out in ((QUIT_BUTTON, lambda c: c == RED, opened), (NO_BUTTON, lambda c: c != RED, closed)):
            got = click_frame(program, place, BOX_INSIDE, shows)
            out.append(got)
            time.sleep(0.15)
    return opened, closed


def scroll_clicks(program, clicks):
    """A picture of one light magenta cell scrolled left and right by turns: each click moves the
    cell, so each frame timed shows the operation. Silent, so the whole time is the program's."""
    program.click_at(SWATCH)
    program.click_at(cell(10, 10)[0])
    out = []
    for _ in range(clicks):
        for button, col in ((SCROLL_LEFT, 9), (SCROLL_RIGHT, 10)):
            got = click_frame(program, tool_button(button), cell(col, 10)[1], lambda c: c == LIGHT_MAGENTA)
            out.append(got)
            time.sleep(0.15)
    return out


def floor_clicks(program, clicks):
    """The floor's own click → frame, by turns: its block turned by a release on the tool bar, an
    area of the quit box's size turned by one on the quit button after a pause as long as the
    box's beep, and turned back at once by one on "No"."""
    block, opened, closed = [], [], []
    for _ in range(clicks):
        for place, seen_at, out in ((tool_button(SCROLL_LEFT), BLOCK, block), (QUIT_BUTTON, BOX_INSIDE, opened),
                                    (NO_BUTTON, BOX_INSIDE, closed)):
            before = program.pixel(*seen_at)
            out.append(click_frame(program, place, seen_at, lambda c, b=before: c != b))
            time.sleep(0.15)
    return block, opened, closed


def first_click(program):
    """The quit box opened by a click made the moment the program first waits for input, with
    whatever start-up work is still going on around it (the sound device opening)."""
    program.ready()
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
    return click_frame(program, QUIT_BUTTON, BOX_INSIDE, lambda c: c == RED)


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
        program.click_at(target)
    try:
        return program.proc.wait(5)
    except subprocess.TimeoutExpired:
        fail("tessera did not end after \"Yes\"")


# ---------------------------------------------------------------- strokes

def stroke(programs, bunch, poll=False):
    """In each of PROGRAMS at once, the pencil in light magenta pressed on the first of STROKE's
    cells, then a move into each of the others, 100 a second on average, BUNCH moves written at
    once; the release. Returns for each program the CPU figures of the moves and the cells of
    STROKE that its window shows painted at the end; and with POLL (one program only) the ms from
    each move to its cell's pixels in the window, the bench polling between moves the cells not yet
    shown, and how many never were."""
    for p in programs:
        p.settle()
        p.click_at(SWATCH)
        p.move(*cell(*STROKE[0])[0])
    time.sleep(0.1)
    for p in programs:
        p.x.button(True)
    time.sleep(0.2)
    roots = [[p.at(*cell(*c)[0]) for c in STROKE] for p in programs]
    probes = [cell(*c)[1] for c in STROKE]
    waits, pending = [], {}

    def poll_until(until):
        while pending and time.monotonic() < until:
            for i in list(pending):
                if programs[0].pixel(*probes[i]) == LIGHT_MAGENTA:
                    waits.append((time.monotonic_ns() // 1000 - pending.pop(i)) / 1000)
        delay = until - time.monotonic()
        if delay > 0:
            time.sleep(delay)

    def moves():
        start = time.monotonic()
        done = 1
        while done < len(STROKE):
            batch = range(done, min(done + bunch, len(STROKE)))
            sent = time.monotonic_ns() // 1000
            for p, at in zip(programs, roots):
                p.x.moves(at[i] for i in batch)
            if poll:
                for i in batch:
                    pending[i] = sent
            done += len(batch)
            poll_until(start + (done - 1) * 0.01)

    cpu = measure_while(programs, moves)
    poll_until(time.monotonic() + 0.2)
    for p in programs:
        p.x.button(False)
    time.sleep(0.3)
    for p in programs:
        p.move(*NEUTRAL)
    time.sleep(0.3)
    painted = []
    for p in programs:
        x0, y0 = p.at(14, 80)
        get = p.x.grab(x0, y0, 321 * p.scale, 321 * p.scale)
        painted.append(sum(get((px - 14) * p.scale, (py - 80) * p.scale) == LIGHT_MAGENTA for px, py in probes))
    return list(zip(cpu, painted)), waits, len(pending)


# ---------------------------------------------------------------- held buttons

def press_on(place):
    def go(p):
        p.move(*place)
        time.sleep(0.1)
        p.x.button(True)
        time.sleep(0.3)
    return go


def with_tool(button):
    def go(p):
        p.click_at(tool_button(button))
        press_on(cell(12, 12)[0])(p)
    return go


def dragged_onto_yes(p):
    p.click_at(QUIT_BUTTON)
    press_on(BOX_TEXT)(p)
    for i in range(1, 11):
        p.move(BOX_TEXT[0] + (YES_BUTTON[0] - BOX_TEXT[0]) * i // 10, YES_BUTTON[1])
        time.sleep(0.02)
    time.sleep(0.3)


def in_name_entry(p):
    p.click_at(SAVE_BUTTON)
    press_on(NAME_ENTRY)(p)


def in_dialog(place):
    def go(p):
        p.click_at(LOAD_BUTTON, 0.5)
        press_on(place)(p)
    return go


def in_clear_box(p):
    p.click_at(tool_button(CLEAR_ALL))
    press_on(BOX_TEXT)(p)


def release_at(place, then=None):
    """Lets the button go at PLACE, then closes what is open without changing anything."""
    def go(p):
        p.move(*place)
        time.sleep(0.05)
        p.x.button(False)
        time.sleep(0.2)
        if then == "Escape":
            p.x.key("Escape")
        elif then:
            p.click_at(then)
        time.sleep(0.2)
    return go


# name, how to get there with the button held, how to let go
HELD = [
    ("pencil on the grid", press_on(cell(12, 12)[0]), release_at(cell(12, 12)[0])),
    ("empty box on the grid", with_tool(EMPTY_BOX), release_at(cell(12, 12)[0])),
    ("filled box on the grid", with_tool(FILLED_BOX), release_at(cell(12, 12)[0])),
    ("quit box, dragged onto \"Yes\"", dragged_onto_yes, release_at(BOX_TEXT, NO_BUTTON)),
    ("name entry (Save)", in_name_entry, release_at(NAME_ENTRY, "Escape")),
    ("file dialog, on its list", in_dialog(DIALOG_LIST), release_at(DIALOG_NOTHING, DIALOG_CANCEL)),
    ("file dialog, on nothing", in_dialog(DIALOG_NOTHING), release_at(DIALOG_NOTHING, DIALOG_CANCEL)),
    ("clear box", in_clear_box, release_at(BOX_TEXT, NO_BUTTON)),
]


def held_round(args, figures):
    """Each held state in a tessera of its own, all measured at once beside the floor at rest and
    the floor with its button held on its grid; then each let go, and tessera must still run. (A
    tessera that spins while the button is held takes a core each: the machine needs a few.)"""
    floor_bin = os.path.join(args.bin, "window_floor")
    floor = Program("floor", floor_bin, args.bin, traced=False)
    floor_held = Program("floor", floor_bin, args.bin, traced=False)
    programs = [Program("tessera", args.tessera, args.bin, traced=False) for _ in HELD]
    try:
        for p in [floor, floor_held] + programs:
            p.ready()
        time.sleep(1)
        press_on(cell(12, 12)[0])(floor_held)
        for p, (name, into, _) in zip(programs, HELD):
            into(p)
            p.shot(args.shots, "held " + name)
        time.sleep(0.5)
        result = measure([floor, floor_held] + programs, args.held)
        figures["floor idle (held)"].append(result[0])
        figures["floor held"].append(result[1])
        for (name, _, out), p, m in zip(HELD, programs, result[2:]):
            figures["held " + name].append(m)
            out(p)
            if not p.alive():
                fail("tessera ended after the button held in the " + name)
    finally:
        for p in [floor, floor_held] + programs:
            p.end()


# ---------------------------------------------------------------- the cursor

class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort), ("serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)), ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def cursor_of(x, sent=None):
    """What the X server shows as the cursor now: its place and its opaque pixels; and with SENT
    (monotonic ns) the ms from then to the server's answer."""
    if not hasattr(x, "fixes"):
        x.fixes = ctypes.cdll.LoadLibrary("libXfixes.so.3")
        x.fixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
        x.fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        x.lib.XFree.argtypes = [ctypes.c_void_p]
    p = x.fixes.XFixesGetCursorImage(x.d)
    answered = (time.monotonic_ns() - sent) / 1e6 if sent is not None else None
    im = p.contents
    opaque = sum(1 for i in range(im.width * im.height) if im.pixels[i] >> 24)
    where = (im.x, im.y)
    x.lib.XFree(p)
    return where, opaque, answered


# Where the arrow is measured: (name, display, window scale or full screen).
CURSOR_PLACES = [("scale 1", "1280x1024", ["--scale", "1"]), ("scale 2", "1280x1024", ["--scale", "2"]),
                 ("scale 3", "2000x1500", ["--scale", "3"]), ("scale 4", "2600x2000", ["--scale", "4"]),
                 ("full screen 1366x768", "1366x768", ["--fullscreen"])]


def cursor_moves(program, moves=200):
    """Moves at 100 Hz over the screen's middle, each followed by a look at the X server's cursor:
    the ms from sending the move to the reply that shows the cursor there, and how many moves
    showed it there with the arrow's shape (as many opaque pixels as at rest)."""
    program.move(320, 240)
    time.sleep(0.3)
    _, arrow, _ = cursor_of(program.x)
    waits, shown = [], 0
    next_at = time.monotonic()
    for i in range(moves):
        angle = i * 2 * math.pi / 100
        target = tuple(int(v) for v in program.at(320 + 150 * math.cos(angle), 240 + 100 * math.sin(angle)))
        sent = time.monotonic_ns()
        program.x.move(*target)
        where, opaque, answered = cursor_of(program.x, sent)
        waits.append(answered)
        shown += where == target and opaque == arrow and arrow > 0
        next_at += 0.01
        time.sleep(max(0.0, next_at - time.monotonic()))
    return waits, shown, moves, arrow


def cursor_round(args, figures):
    for name, size, opts in CURSOR_PLACES:
        for who, path in (("floor", os.path.join(args.bin, "window_floor")), ("tessera", args.tessera)):
            p = Program(who, path, args.bin, traced=False, args=opts, size=size, wm="--fullscreen" in opts)
            try:
                p.ready()
                time.sleep(1)
                waits, shown, moves, arrow = cursor_moves(p)
                m = measure([p], args.motion, pointer_circles(p))[0]
            finally:
                p.end()
            figures["%s cursor %s" % (who, name)] += waits
            figures["%s cursor shown %s" % (who, name)].append((shown, moves))
            figures["%s cursor arrow %s" % (who, name)].append(arrow)
            figures["%s cursor cpu %s" % (who, name)].append(m["cpu"])


# ---------------------------------------------------------------- the rounds

def stroke_round(args, figures):
    """The floor and tessera stroke side by side, each on its display, the moves sent to both
    together; then the timed stroke in each alone, since polling the window loads its X server."""
    who = (("floor", os.path.join(args.bin, "window_floor")), ("tessera", args.tessera))
    for bunch in (1, 2, 4):
        programs = [Program(name, path, args.bin, traced=False) for name, path in who]
        try:
            result, _, _ = stroke(programs, bunch)
            for p in programs:
                p.shot(args.shots, "stroke %s %d at a time" % (p.kind, bunch))
        finally:
            for p in programs:
                p.end()
        for (name, _), (cpu, painted) in zip(who, result):
            figures["%s cells %d" % (name, bunch)].append(painted)
            if bunch == 1:
                figures[name + " stroke cpu"].append(cpu["cpu"])
                figures[name + " stroke xcpu"].append(cpu["xcpu"])
    for name, path in who:
        p = Program(name, path, args.bin, traced=False)
        try:
            result, waits, missed = stroke([p], 1, poll=True)
        finally:
            p.end()
        figures[name + " move→cell"] += waits
        figures[name + " missed"].append(missed)
        figures[name + " polled cpu"].append(result[0][0]["cpu"])


def one_round(args, figures):
    parts = args.only
    floor_bin = os.path.join(args.bin, "window_floor")
    if parts & {"startup", "idle", "pixels", "click"}:
        floor = Program("floor", floor_bin, args.bin)
        tessera = Program("tessera", args.tessera, args.bin)
        try:
            figures["floor paint"].append(floor.settle())
            figures["tessera paint"].append(tessera.settle())
            if "startup" in parts:
                fresh = Program("tessera", args.tessera, args.bin)
                try:
                    got = first_click(fresh)
                    if got:
                        figures["first click"].append(got)
                finally:
                    fresh.end()
            if "idle" in parts:
                audio = Program("tessera", args.tessera, args.bin, {"SDL_AUDIODRIVER": "dummy"})
                try:
                    audio.settle()
                    # a few beeps first: after a tone the speaker must fall silent again
                    quit_box_clicks(audio, 1)
                    time.sleep(1)
                    idle = measure([floor, tessera, audio], args.idle)
                    figures["threads"].append(len(cpu_of(audio.proc.pid)))
                finally:
                    audio.end()
                for who, m in zip(("floor", "tessera", "audio"), idle):
                    figures[who + " idle cpu"].append(m["cpu"])
                    figures[who + " idle wakeups"].append(m["wakeups"])
            if "pixels" in parts:
                sent = pixels_sent(tessera)
                if sent:
                    figures["move pixels"].append(sent[0])
                    figures["click pixels"].append(sent[1])
                    figures["window pixels"].append(sent[2])
            if "click" in parts:
                block, opened, closed = floor_clicks(floor, args.clicks)
                figures["floor click"] += block
                figures["floor box open"] += opened
                figures["floor box close"] += closed
                figures["scroll click"] += scroll_clicks(tessera, args.clicks)
                opened, closed = quit_box_clicks(tessera, args.clicks)
                figures["quit open"] += opened
                figures["quit close"] += closed
            figures["exit"].append(quit_tessera(tessera))
        finally:
            floor.end()
            tessera.end()
    if "motion" in parts:
        # Without the trace, which writes a line or two for every move.
        for who, path in (("floor", floor_bin), ("tessera", args.tessera)):
            p = Program(who, path, args.bin, traced=False)
            try:
                p.ready()
                time.sleep(1)
                m = measure([p], args.motion, pointer_circles(p))[0]
            finally:
                p.end()
            figures[who + " motion cpu"].append(m["cpu"])
            figures[who + " motion xcpu"].append(m["xcpu"])
    if "stroke" in parts:
        stroke_round(args, figures)
    if "held" in parts:
        held_round(args, figures)
    if "cursor" in parts:
        cursor_round(args, figures)


PARTS = ("startup", "idle", "motion", "pixels", "click", "stroke", "held", "cursor")


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, max(0, math.ceil(p / 100 * len(s)) - 1))]


def report(args, figures):
    def med(key):
        return statistics.median(figures[key]) if figures.get(key) else None

    def ratio(t, f):
        return "%.1f×" % (t / f) if t is not None and f else "—"

    def num(v, fmt):
        return fmt % v if v is not None else "—"

    rows = []
    if figures["floor idle cpu"]:
        rows += [
            ("idle CPU, %% of a core (%g s)" % args.idle, num(med("floor idle cpu"), "%.3f"),
             num(med("tessera idle cpu"), "%.3f"), ratio(med("tessera idle cpu"), med("floor idle cpu")), "≤ 0.01"),
            ("idle wake-ups a second", num(med("floor idle wakeups"), "%.1f"), num(med("tessera idle wakeups"), "%.1f"),
             ratio(med("tessera idle wakeups"), med("floor idle wakeups")), "≤ 1"),
            ("idle with the dummy sound device: CPU %", "—", num(med("audio idle cpu"), "%.3f"), "—", "≤ 0.01"),
            ("idle with the dummy sound device: wake-ups/s", "—", num(med("audio idle wakeups"), "%.1f"), "—", "≤ 1"),
        ]
    if figures["floor motion cpu"]:
        rows += [
            ("pointer moving at 100 Hz, no button, % of a core", num(med("floor motion cpu"), "%.1f"),
             num(med("tessera motion cpu"), "%.1f"), ratio(med("tessera motion cpu"), med("floor motion cpu")), "≤ 2×"),
            ("Xvfb's CPU meanwhile, %", num(med("floor motion xcpu"), "%.1f"), num(med("tessera motion xcpu"), "%.1f"),
             ratio(med("tessera motion xcpu"), med("floor motion xcpu")), "—"),
        ]
    if figures["floor paint"] and figures["floor paint"][0] is not None:
        rows.append(("start → first paint, ms", num(med("floor paint"), "%.0f"), num(med("tessera paint"), "%.0f"),
                     ratio(med("tessera paint"), med("floor paint")), "≤ 60"))
    if figures["floor stroke cpu"]:
        f, t = med("floor stroke cpu"), med("tessera stroke cpu")
        rows += [
            ("stroke: 500 moves at 100 Hz, % of a core", "%.1f" % f, "%.1f" % t, ratio(t, f), "≤ 2× the floor's"),
            ("Xvfb's CPU meanwhile, %", num(med("floor stroke xcpu"), "%.1f"), num(med("tessera stroke xcpu"), "%.1f"),
             ratio(med("tessera stroke xcpu"), med("floor stroke xcpu")), "—"),
        ]
        fw, tw = figures["floor move→cell"], figures["tessera move→cell"]
        if fw and tw:
            fm, fp, tm, tp = statistics.median(fw), percentile(fw, 90), statistics.median(tw), percentile(tw, 90)
            rows.append(("move into a cell → its pixels in the window, median / p90 / max, ms",
                         "%.2f / %.2f / %.1f" % (fm, fp, max(fw)), "%.2f / %.2f / %.1f" % (tm, tp, max(tw)),
                         "%+.2f / %+.2f ms (%s)" % (tm - fm, tp - fp, ratio(tm, fm)), "≤ +1 / +2 ms"))
            rows.append(("  cells never shown in that stroke; CPU % with the polling",
                         "%d; %.1f" % (max(figures["floor missed"]), med("floor polled cpu")),
                         "%d; %.1f" % (max(figures["tessera missed"]), med("tessera polled cpu")), "—", "0"))
        for bunch, how in ((1, "one at a time"), (2, "two at a time"), (4, "four at a time")):
            f, t = min(figures["floor cells %d" % bunch]), min(figures["tessera cells %d" % bunch])
            rows.append(("cells painted of 501, moves %s (fewest of the rounds)" % how, "%d" % f, "%d" % t,
                         "%.2f" % (t / f) if f else "—", "501"))
    if figures["floor held"]:
        f = statistics.median(m["cpu"] for m in figures["floor idle (held)"])
        fw = statistics.median(m["wakeups"] for m in figures["floor idle (held)"])
        g = statistics.median(m["cpu"] for m in figures["floor held"])
        gw = statistics.median(m["wakeups"] for m in figures["floor held"])
        rows.append(("button held still %g s: the floor's own grid; CPU %% / wake-ups/s" % args.held,
                     "%.3f / %.1f" % (g, gw), "—", "—", "< 1 %"))
        for name, _, _ in HELD:
            ms = figures["held " + name]
            if not ms:
                continue
            c = statistics.median(m["cpu"] for m in ms)
            w = statistics.median(m["wakeups"] for m in ms)
            rows.append(("button held: %s; CPU %% / wake-ups/s (floor: at rest)" % name, "%.3f / %.1f" % (f, fw),
                         "%.3f / %.1f" % (c, w), ratio(c, f), "< 1 %"))

    def beyond(key):
        v = [got for got in figures[key] if got]
        return statistics.median(b for _, b, _ in v), max(b for _, b, _ in v), statistics.median(e for _, _, e in v)

    if any(figures["floor click"]):
        for key, floor_key, name in (("scroll click", "floor click", "tool-bar scroll left / right"),
                                     ("quit open", "floor box open", "the quit box opening"),
                                     ("quit close", "floor box close", "the quit box closing on \"No\"")):
            if not any(figures[key]) or not any(figures[floor_key]):
                continue
            fm, fx, fe = beyond(floor_key)
            tm, tx, te = beyond(key)
            rows.append(("click → frame beyond the beep, %s: median (max), ms" % name, "%.2f (%.1f)" % (fm, fx),
                         "%.2f (%.1f)" % (tm, tx), "%+.2f ms (%s)" % (tm - fm, ratio(tm, fm)), "≤ floor + 0.5 ms"))
            rows.append(("  the same from the bench: release sent → pixels seen, beyond the beep, median ms", "%.2f" % fe, "%.2f" % te,
                         "%+.2f ms" % (te - fe), "—"))
    if figures["first click"]:
        v = figures["first click"]
        rows.append(("the first click, as soon as tessera waits: → frame beyond the beep, ms", "—",
                     "%.2f (max %.1f)" % (statistics.median(b for _, b, _ in v), max(b for _, b, _ in v)), "—", "≤ 1"))
    if figures["move pixels"]:
        rows += [
            ("window pixels sent for a move of the cursor alone, of %d" % med("window pixels"), "—",
             "%.0f" % med("move pixels"), "—", "the cursor's place"),
            ("window pixels sent for a click on a swatch", "—", "%.0f" % med("click pixels"), "—", "about the swatch"),
        ]
    for name, _, _ in CURSOR_PLACES:
        fw, tw = figures["floor cursor " + name], figures["tessera cursor " + name]
        if not fw or not tw:
            continue
        fs = [s for s, _ in figures["floor cursor shown " + name]]
        ts = [s for s, _ in figures["tessera cursor shown " + name]]
        moves = figures["tessera cursor shown " + name][0][1]
        rows.append(("%s: move → arrow there on screen, median / p90, ms" % name,
                     "%.2f / %.2f" % (statistics.median(fw), percentile(fw, 90)),
                     "%.2f / %.2f" % (statistics.median(tw), percentile(tw, 90)),
                     ratio(statistics.median(tw), statistics.median(fw)), "≤ 0.5 ms"))
        rows.append(("  positions shown with the arrow (%d a round, fewest); its opaque pixels" % moves,
                     "%d; %d" % (min(fs), med("floor cursor arrow " + name)),
                     "%d; %d" % (min(ts), med("tessera cursor arrow " + name)), "—", "every one"))
        f, t = med("floor cursor cpu " + name), med("tessera cursor cpu " + name)
        rows.append(("  pointer moving at 100 Hz, no button, % of a core", "%.2f" % f, "%.2f" % t, ratio(t, f),
                     "≤ 1.3×"))
    print("window bench: %d rounds of %s, %s" % (args.rounds, ",".join(p for p in PARTS if p in args.only),
                                               args.tessera))
    print("| Figure | floor | tessera | ratio | goal |")
    print("| --- | --- | --- | --- | --- |")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    for key in ("floor click", "floor box open", "floor box close", "scroll click", "quit open", "quit close"):
        timed = [got for got in figures.get(key, []) if got]
        if timed:
            print("%s: %d of %d clicks timed; click → frame with the beep, median %.2f ms" %
                  (key, len(timed), len(figures[key]), statistics.median(w for w, _, _ in timed)))
    if figures["threads"]:
        print("threads with a sound device open: %d" % med("threads"))
    if figures["exit"]:
        print("exit codes after \"Yes\": %s" % figures["exit"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--rounds", type=int, default=int(os.environ.get("WINDOW_BENCH_ROUNDS", 3)))
    parser.add_argument("--only", default=",".join(PARTS))
    parser.add_argument("--idle", type=float, default=5.0)
    parser.add_argument("--motion", type=float, default=5.0)
    parser.add_argument("--held", type=float, default=5.0)
    parser.add_argument("--clicks", type=int, default=8)
    parser.add_argument("--tessera")
    parser.add_argument("--shots")
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    args.tessera = os.path.abspath(args.tessera or os.path.join(args.bin, "tessera"))
    args.only = set(args.only.split(","))
    if args.only - set(PARTS):
        fail("no part named " + ", ".join(sorted(args.only - set(PARTS))) + " (there are " + ", ".join(PARTS) + ")")
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            fail(tool + " is needed (scripts/install-deps installs it)")
    for f in (args.tessera, os.path.join(args.bin, "window_floor"), os.path.join(args.bin, "TESSERA.IDF")):
        if not os.path.exists(f):
            fail("no " + f)

    figures = type("Figures", (dict,), {"__missing__": lambda self, k: self.setdefault(k, [])})()
    load = os.getloadavg()
    for _ in range(args.rounds):
        one_round(args, figures)
    report(args, figures)
    print("load average at the start %.1f, at the end %.1f, on %d CPUs" % (load[0], os.getloadavg()[0],
                                                                           os.cpu_count()))
    if any(code != 0 for code in figures["exit"]):
        fail("tessera did not end with exit code 0")


if __name__ == "__main__":
    main()
