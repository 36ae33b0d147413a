#!/usr/bin/env bash
# End to end: menu mode from the keyboard under a private X server, with no window manager, or
# with openbox when WM=openbox is given. Alt+F opens the File menu; Esc closes it and leaves
# the bar selected; a second Esc leaves menu mode; only a third Esc reaches Pelm and closes it.
set -u
pelm="$1"
. "$(dirname "$0")/xserver.sh"
begin_e2e
start_pelm
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5

xdotool key alt+f; sleep 0.7
xdotool key Escape; sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Pelm ended after the Esc that closed the menu"
xdotool key Escape; sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Pelm ended after the Esc that left menu mode"

xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the third Esc did not close Pelm"
wait "$pid"; rc=$?
[ "$rc" = 0 ] || fail "Pelm exited with $rc"
echo "ok"
