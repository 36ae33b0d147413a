#!/usr/bin/env python3
"""Prints the AT-SPI events of one running program as a screen reader receives them: one line
per event, with the event's type, then the role, name, states, actions and key bindings of its
source and the role and name of the source's parent, separated by " | ". Line breaks show as
"\\n". It prints "listening" once it listens, and stops after SECONDS seconds or when the file
STOP exists.

Usage: atspi_events.py PROGRAM-NAME SECONDS [STOP]"""
import os
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_tree import describe, flat

EVENTS = ["focus:", "object:state-changed", "object:property-change:accessible-name",
          "object:property-change:accessible-value",
          "object:property-change:accessible-description", "object:selection-changed",
          "object:text-changed", "object:text-caret-moved", "object:text-selection-changed",
          "object:children-changed", "window:create", "window:destroy",
          "window:activate", "object:announcement"]


def main():
    program = sys.argv[1].lower()
    seconds = float(sys.argv[2])
    stop = sys.argv[3] if len(sys.argv) > 3 else None
    end = time.time() + seconds

    def on_event(event):
        try:
            app = event.host_application
            if app is None or (app.name or "").lower() != program:
                return
            src = event.source
            parent = src.parent
            where = "%s %s" % (parent.getRoleName(), flat(parent.name)) if parent is not None else ""
            detail = "%s(%s,%s)" % (event.type, event.detail1, flat(str(event.any_data or "")))
            print(" | ".join([detail, describe(src), where]), flush=True)
        except Exception as e:  # the object may be gone already
            print("%s | gone: %s" % (event.type, e), flush=True)

    for e in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, e)

    def tick():
        if time.time() > end or (stop and os.path.exists(stop)):
            pyatspi.Registry.stop()
            return False
        return True

    GLib.timeout_add(100, tick)
    print("listening", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
