#!/usr/bin/env python3
"""Drags each border of Pelm's main window many times with xdotool and checks after every drag
that the real X window (xwininfo), the program's own window rectangle (the main window's
accessible object, read over AT-SPI) and the fitted height agree. The fitted height is read
from the screen: the lowest row of text in the quote window (the byline) must keep its
distance from the window's bottom, so a cut-off byline or an unpainted strip shows.

Usage: drag_sizes.py X-WINDOW-ID [DRAGS-PER-BORDER]   (exit status 1 on the first mismatch)"""
import random
import subprocess
import sys
import time

import pyatspi

SCREEN_W, SCREEN_H = 1024, 768
MIN_W, MAX_W = 270, 640
INSET = 16          # inside the quote window, clear of its bevel and scribe line
GAP_SLACK = 3       # pixels the byline's lowest row may move (letters differ in depth)


def run(*args):
    return subprocess.run(args, capture_output=True, text=True).stdout


def x_geometry(win):
    fields = {"Absolute upper-left X:": 0, "Absolute upper-left Y:": 1, "Width:": 2, "Height:": 3}
    g = [None] * 4
    for line in run("xwininfo", "-id", win).splitlines():
        line = line.strip()
        for key, i in fields.items():
            if line.startswith(key):
                g[i] = int(line.split(":")[1])
    return tuple(g)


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


def settled(win, frame, seconds=4.0):
    """The X geometry and the program's rectangle once both have stopped changing (and agree,
    if they come to agree within the time)."""
    end = time.time() + seconds
    last, same = None, 0
    while True:
        now = (x_geometry(win), extents(frame))
        same = same + 1 if now == last else 0
        last = now
        if (same >= 2 and now[0] == now[1]) or time.time() > end:
            return now
        time.sleep(0.08)


def text_gap(quote):
    """Rows between the lowest row of text and the quote window's bottom, from the screen."""
    x, y, w, h = quote
    crop = "%dx%d+%d+%d" % (w - 2 * INSET, h - 2 * INSET, x + INSET, y + INSET)
    shot = subprocess.run(("import", "-window", "root", "-crop", crop, "+repage", "png:-"),
                          capture_output=True).stdout
    box = subprocess.run(("convert", "png:-", "-fuzz", "10%", "-format", "%@", "info:"),
                         input=shot, capture_output=True).stdout.decode()
    # WxH+X+Y of what is not background (an empty area has no size)
    size, _, offsets = box.partition("+")
    bw, bh = (int(v) for v in size.split("x"))
    by = int(offsets.split("+")[1])
    if bw <= 1 and bh <= 1:
        return None
    return h - (INSET + by + bh)


def drag(edge, g, distance):
    x, y, w, h = g
    start = {"left": (x + 1, y + h // 2), "right": (x + w - 2, y + h // 2),
             "top": (x + w // 2, y + 1), "bottom": (x + w // 2, y + h - 2)}[edge]
    dx, dy = (distance, 0) if edge in ("left", "right") else (0, distance)
    run("xdotool", "mousemove", str(start[0]), str(start[1]))
    time.sleep(0.05)
    run("xdotool", "mousedown", "1")
    time.sleep(0.05)
    steps = random.randint(1, 4)
    for i in range(steps):
        px = start[0] + dx * (i + 1) // steps
        py = start[1] + dy * (i + 1) // steps
        run("xdotool", "mousemove", str(px), str(py))
        time.sleep(random.choice((0.0, 0.02, 0.05)))
    run("xdotool", "mouseup", "1")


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
