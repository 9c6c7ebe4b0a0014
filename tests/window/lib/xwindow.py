#!/usr/bin/env python3
# What the window tests ask of the X server that xdotool cannot: a close request as a window
# manager sends it (WM_DELETE_WINDOW; xdotool's windowclose destroys the window instead, which no
# program survives), the title desktops show (_NET_WM_NAME, UTF-8), and pointer moves sent in
# bunches, each bunch in one write, so that they reach the program together (xdotool flushes after
# every move), and a click whose release carries keys in the same write, as scripted input and
# macro tools send them.
#
# usage: xwindow.py close WINDOW | xwindow.py title WINDOW
#        xwindow.py moves WINDOW BUNCH PAUSE_MS X Y [X Y]...   (window coordinates)
#        xwindow.py click-then-keys WINDOW X Y KEYSYM...       (keysym names: a, 1, Return)
#        xwindow.py cursor WINDOW     the cursor the X server shows: a line "X Y WIDTH HEIGHT", its
#                                     top-left in window coordinates, then a line of hex ARGB pixels
#        xwindow.py icon WINDOW       the window's icon (_NET_WM_ICON): "WIDTH HEIGHT", then its pixels
import ctypes, sys, time
x = ctypes.cdll.LoadLibrary('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]


def close(w):
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    class ClientMessage(ctypes.Structure):
        _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                    ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                    ('format', ctypes.c_int), ('data', ctypes.c_long * 5), ('pad', ctypes.c_long * 12)]
    d = x.XOpenDisplay(None)
    ev = ClientMessage(type=33, window=w, message_type=x.XInternAtom(d, b'WM_PROTOCOLS', 0), format=32)
    ev.data[0] = x.XInternAtom(d, b'WM_DELETE_WINDOW', 0)
    x.XSendEvent(d, w, 0, 0, ctypes.byref(ev))
    x.XFlush(d)
    x.XCloseDisplay(d)


# The window's property Name, at most Longs 32-bit units of it, of the type an atom's name or number
# gives: its items' count and a pointer to them (None where it has none).
def window_property(w, name, longs, kind):
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    d = x.XOpenDisplay(None)
    wanted = x.XInternAtom(d, kind, 0) if isinstance(kind, bytes) else kind
    got, fmt, n, rest, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    x.XGetWindowProperty(d, w, x.XInternAtom(d, name, 0), 0, longs, 0, wanted, ctypes.byref(got), ctypes.byref(fmt),
                         ctypes.byref(n), ctypes.byref(rest), ctypes.byref(data))
    return n.value, data.value


def title(w):
    n, data = window_property(w, b'_NET_WM_NAME', 1024, b'UTF8_STRING')
    print(ctypes.string_at(data, n).decode('utf-8') if data else '')


def moves(w, bunch, pause_ms, *xy):
    tst = ctypes.cdll.LoadLibrary('libXtst.so.6')
    tst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(ctypes.c_ulong)]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    d = x.XOpenDisplay(None)
    root = x.XDefaultRootWindow(d)
    ox, oy, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    x.XTranslateCoordinates(d, w, root, 0, 0, ctypes.byref(ox), ctypes.byref(oy), ctypes.byref(child))
    points = list(zip(xy[0::2], xy[1::2]))
    for at in range(0, len(points), bunch):
        if at:
            time.sleep(pause_ms / 1000)
        for px, py in points[at:at + bunch]:
            tst.XTestFakeMotionEvent(d, -1, ox.value + px, oy.value + py, 0)
        x.XFlush(d)
    x.XSync(d, 0)
    x.XCloseDisplay(d)


def root_point(d, w, px, py):
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(ctypes.c_ulong)]
    rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    x.XTranslateCoordinates(d, w, x.XDefaultRootWindow(d), px, py, ctypes.byref(rx), ctypes.byref(ry),
                            ctypes.byref(child))
    return rx.value, ry.value


# The press alone, then the release and every key press and release in one write.
def click_then_keys(w, px, py, *names):
    tst = ctypes.cdll.LoadLibrary('libXtst.so.6')
    tst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    tst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    tst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    d = x.XOpenDisplay(None)
    codes = [x.XKeysymToKeycode(d, x.XStringToKeysym(n.encode())) for n in names]
    rx, ry = root_point(d, w, int(px), int(py))
    tst.XTestFakeMotionEvent(d, -1, rx, ry, 0)
    tst.XTestFakeButtonEvent(d, 1, 1, 0)
    x.XSync(d, 0)
    time.sleep(0.3)
    tst.XTestFakeButtonEvent(d, 1, 0, 0)
    for code in codes:
        tst.XTestFakeKeyEvent(d, code, 1, 0)
        tst.XTestFakeKeyEvent(d, code, 0, 0)
    x.XSync(d, 0)
    x.XCloseDisplay(d)


class CursorImage(ctypes.Structure):
    _fields_ = [('x', ctypes.c_short), ('y', ctypes.c_short), ('width', ctypes.c_ushort), ('height', ctypes.c_ushort),
                ('xhot', ctypes.c_ushort), ('yhot', ctypes.c_ushort), ('serial', ctypes.c_ulong),
                ('pixels', ctypes.POINTER(ctypes.c_ulong)), ('atom', ctypes.c_ulong), ('name', ctypes.c_char_p)]


def cursor(w):
    fixes = ctypes.cdll.LoadLibrary('libXfixes.so.3')
    fixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(None)
    im = fixes.XFixesGetCursorImage(d).contents
    ox, oy = root_point(d, w, 0, 0)
    print(im.x - im.xhot - ox, im.y - im.yhot - oy, im.width, im.height)
    print(' '.join('%08x' % (im.pixels[i] & 0xFFFFFFFF) for i in range(im.width * im.height)))


def icon(w):
    n, data = window_property(w, b'_NET_WM_ICON', 1 << 20, 6)  # XA_CARDINAL
    if not data or n < 2:
        print('0 0')
        return
    longs = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))
    width, height = longs[0], longs[1]
    print(width, height)
    print(' '.join('%08x' % (longs[2 + i] & 0xFFFFFFFF) for i in range(width * height)))


commands = {'close': close, 'title': title, 'moves': moves, 'cursor': cursor, 'icon': icon}
if sys.argv[1] == 'click-then-keys':
    click_then_keys(int(sys.argv[2]), *sys.argv[3:])
else:
    commands[sys.argv[1]](*map(int, sys.argv[2:]))
