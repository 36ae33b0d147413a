#!/usr/bin/env python3
"""Drags each border of Pelm's main window many times with xdotool and checks after every drag
that the real X window (xwininfo), the program's own window rectangle (the main window's
accessible object, read over AT-SPI) and the fitted height agree. The fitted height is read
from the screen: the lowest row of text in the quote window (the byline) must keep its
distance from the window's bottom, so a cut-off byline or an unpainted strip shows.

The X side (geometry, the pointer, the screen) goes through one X connection of this process,
so that a drag and its checks cost no process starts: each drag waits only for the window.

Usage: drag_sizes.py X-WINDOW-ID [DRAGS-PER-BORDER]   (exit status 1 on the first mismatch)"""
import random
import sys
import time

import pyatspi
from Xlib import X, display as xdisplay
from Xlib.ext import xtest

SCREEN_W, SCREEN_H = 1024, 768
MIN_W, MAX_W = 270, 640
INSET = 16          # inside the quote window, clear of its bevel and scribe line
GAP_SLACK = 3       # pixels the byline's lowest row may move (letters differ in depth)
FUZZ = (0.10 * 255) ** 2   # a dot this close to the background (squared RGB distance) is background

DPY = xdisplay.Display()
ROOT = DPY.screen().root


def x_geometry(win):
    """The window's outer corner on the screen and its size, as xwininfo gives them."""
    window = DPY.create_resource_object("window", int(win, 0))
    g = window.get_geometry()
    corner = window.translate_coords(ROOT, 0, 0)   # the root's origin in the window
    return (-corner.x - g.border_width, -corner.y - g.border_width, g.width, g.height)


def find_frame(tenths=100):
    for _ in range(tenths):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None or (app.name or "").lower() != "pelm":
                continue
            for j in range(app.childCount):
                frame = app.getChildAtIndex(j)
                if frame is not None and frame.getRoleName() == "frame":
                    return frame
        time.sleep(0.1)
    return None


def extents(obj):
    e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def quote_window(frame):
    for i in range(frame.childCount):
        child = frame.getChildAtIndex(i)
        if child is not None and child.getRoleName() == "label":
            return child
    return None


def settled(win, frame, seconds=4.0, quiet=0.16):
    """The X geometry and the program's rectangle once both have agreed and not changed for the
    quiet time (or what they are when they have not come to that within the seconds)."""
    end = time.time() + seconds
    last, since = None, time.time()
    while True:
        now = (x_geometry(win), extents(frame))
        if now != last:
            last, since = now, time.time()
        if (now[0] == now[1] and time.time() - since >= quiet) or time.time() > end:
            return now
        time.sleep(0.02)


def text_gap(quote):
    """Rows between the lowest row of text and the quote window's bottom, from the screen: the
    lowest row with a dot that is not the background (the area's top left dot's colour, within
    the fuzz); None when the area is all background."""
    x, y, w, h = quote
    cw, ch = w - 2 * INSET, h - 2 * INSET
    if cw <= 0 or ch <= 0:
        return None
    image = ROOT.get_image(x + INSET, y + INSET, cw, ch, X.ZPixmap, 0xFFFFFFFF)
    data, stride = image.data, len(image.data) // ch
    if stride < cw * 4:
        raise SystemExit("FAIL: the screen is not 32 bits a dot (depth %d)" % image.depth)
    bg = data[0:3]
    plain = [bytes([c]) * cw for c in bg]
    for row in range(ch - 1, -1, -1):
        line = data[row * stride:row * stride + cw * 4]
        if all(line[c::4] == plain[c] for c in range(3)):
            continue
        for i in range(0, cw * 4, 4):
            d = sum((line[i + c] - bg[c]) ** 2 for c in range(3))
            if d > FUZZ:
                return h - (INSET + row + 1)
    return None


def drag(edge, g, distance):
    x, y, w, h = g
    start = {"left": (x + 1, y + h // 2), "right": (x + w - 2, y + h // 2),
             "top": (x + w // 2, y + 1), "bottom": (x + w // 2, y + h - 2)}[edge]
    dx, dy = (distance, 0) if edge in ("left", "right") else (0, distance)
    pointer(X.MotionNotify, start[0], start[1])
    time.sleep(0.05)
    pointer(X.ButtonPress)
    time.sleep(0.05)
    steps = random.randint(1, 4)
    for i in range(steps):
        px = start[0] + dx * (i + 1) // steps
        py = start[1] + dy * (i + 1) // steps
        pointer(X.MotionNotify, px, py)
        time.sleep(random.choice((0.0, 0.02, 0.05)))
    pointer(X.ButtonRelease)


def pointer(event, x=0, y=0):
    """The pointer moved to x y on the screen, or the left button pressed or released, as a
    user's device does it (the XTEST extension, as xdotool uses)."""
    if event == X.MotionNotify:
        xtest.fake_input(DPY, event, x=x, y=y, root=ROOT)
    else:
        xtest.fake_input(DPY, event, detail=1)
    DPY.sync()


def distance_for(edge, g):
    """A distance of 10 to 120 pixels, either way, that keeps the window on the screen and
    within the widths the quotation fits at."""
    x, y, w, h = g
    for _ in range(20):
        d = random.randint(10, 120) * random.choice((-1, 1))
        if edge == "left" and MIN_W <= w - d <= MAX_W and x + d >= 0:
            return d
        if edge == "right" and MIN_W <= w + d <= MAX_W and x + w + d <= SCREEN_W:
            return d
        if edge == "top" and 0 <= y + d <= SCREEN_H - h - 40:
            return d
        if edge == "bottom" and y + h + d <= SCREEN_H - 4:
            return d
    return -10 if edge in ("left", "top") else 10


def main():
    win = sys.argv[1]
    drags = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    random.seed(20)
    frame = find_frame()
    if frame is None:
        print("FAIL: Pelm is not on the accessibility bus")
        return 1
    quote = quote_window(frame)
    if quote is None:
        print("FAIL: the quote window is not in the accessibility tree")
        return 1
    real, own = settled(win, frame)
    # The first picture may still be on its way to the screen.
    gap, end = text_gap(extents(quote)), time.time() + 5.0
    while gap is None and time.time() < end:
        time.sleep(0.1)
        gap = text_gap(extents(quote))
    if real != own or gap is None:
        print("FAIL: at the start: X %s, Pelm %s, text gap %s" % (real, own, gap))
        return 1
    print("start: %s, byline %d rows above the bottom" % (real, gap))
    for edge in ("left", "right", "top", "bottom"):
        for n in range(drags):
            d = distance_for(edge, real)
            drag(edge, real, d)
            real, own = settled(win, frame)
            where = "%s border, drag %d by %+d" % (edge, n + 1, d)
            if real != own:
                print("FAIL: %s: the X window is %s, Pelm's rectangle %s" % (where, real, own))
                return 1
            q = extents(quote)
            rx, ry, rw, rh = real
            if not (q[0] > rx and q[1] > ry and q[0] + q[2] < rx + rw and q[1] + q[3] < ry + rh):
                print("FAIL: %s: the quote window %s is not inside the window %s" % (where, q, real))
                return 1
            # The screen is read, so give a loaded machine time to paint the refit.
            now, end = text_gap(q), time.time() + 2.0
            while (now is None or abs(now - gap) > GAP_SLACK) and time.time() < end:
                time.sleep(0.1)
                q = extents(quote)
                now = text_gap(q)
            if now is None or abs(now - gap) > GAP_SLACK:
                print("FAIL: %s: window %s: the byline is %s rows above the bottom, not %d"
                      % (where, real, now, gap))
                return 1
        print("ok: %d drags of the %s border, last %s" % (drags, edge, real))
    return 0


if __name__ == "__main__":
    sys.exit(main())
