#!/usr/bin/env python3
"""Does an action of one object of a running program over AT-SPI, as a screen reader would:
the first object, in the order of the tree, with the role and the name given.

Usage: atspi_act.py PROGRAM-NAME ROLE NAME ACTION   (exit status 2: no such object or action)"""
import sys

import pyatspi


def find(obj, role, name, depth=0):
    if obj is None or depth > 40:
        return None
    if obj.getRoleName() == role and obj.name == name:
        return obj
    for i in range(obj.childCount):
        found = find(obj.getChildAtIndex(i), role, name, depth + 1)
        if found is not None:
            return found
    return None


def main():
    program, role, name, wanted = sys.argv[1].lower(), sys.argv[2], sys.argv[3], sys.argv[4].lower()
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or (app.name or "").lower() != program:
            continue
        obj = find(app, role, name)
        if obj is None:
            print("no %s named %s" % (role, name), file=sys.stderr)
            return 2
        action = obj.queryAction()
        for a in range(action.nActions):
            if action.getName(a).lower() == wanted:
                return 0 if action.doAction(a) else 1
        print("the %s %s has no action %s" % (role, name, wanted), file=sys.stderr)
        return 2
    print("no application named %s on the accessibility bus" % program, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
