#!/usr/bin/env python3
"""Prints the accessibility tree of one running program as a screen reader reads it over
AT-SPI: one line per object, indented by depth, with its role, name, states, value, actions
and key bindings, separated by " | ". Line breaks in names show as "\\n".

Usage: atspi_tree.py PROGRAM-NAME [TENTHS]   (waits up to TENTHS/10 s for the program)
Exit status 2 when the program does not appear on the bus."""
import sys
import time

import pyatspi


def flat(text):
    return (text or "").replace("\\", "\\\\").replace("\n", "\\n")


def describe(obj):
    states = obj.getState().getStates()
    names = sorted(pyatspi.stateToString(s).replace(" ", "-") for s in states)
    value = ""
    try:
        text = obj.queryText()
        value = text.getText(0, -1)
    except NotImplementedError:
        pass
    actions = []
    try:
        action = obj.queryAction()
        for i in range(action.nActions):
            actions.append(action.getName(i) + "=" + action.getKeyBinding(i))
    except NotImplementedError:
        pass
    return " | ".join([obj.getRoleName(), flat(obj.name), ",".join(names), flat(value),
                       ";".join(actions), flat(obj.description)])


def walk(obj, depth, out, seen):
    if obj is None or depth > 40:
        return
    out.append("  " * depth + describe(obj))
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out, seen)


def main():
    program = sys.argv[1].lower()
    tenths = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    for _ in range(max(tenths, 1)):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and (app.name or "").lower() == program:
                out = []
                walk(app, 0, out, set())
                print("\n".join(out))
                return 0
        time.sleep(0.1)
    print("no application named %s on the accessibility bus" % program, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
