#!/usr/bin/env bash
# End to end: the built program under a private X server with real keyboard input.
# Starts Pelm, waits for its window, hides and shows the frame with Tab, steps with Space,
# closes with Esc, and checks that the window position was saved.
set -u
pelm="$1"
. "$(dirname "$0")/xserver.sh"
begin_e2e
start_pelm

geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
width=$(geometry | cut -dx -f1)
[ "$width" = "400" ] || fail "the window is $width pixels wide, not 400"

xdotool windowfocus --sync "$win" 2>/dev/null || true
before=$(geometry)
xdotool key Tab; sleep 0.5
hidden=$(geometry)
[ "$before" != "$hidden" ] || fail "Tab did not hide the frame controls ($before)"
xdotool key Tab; sleep 0.5
xdotool key space; sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Pelm ended after Space"

xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Esc did not close Pelm"
wait "$pid"; rc=$?
[ "$rc" = 0 ] || fail "Pelm exited with $rc"
grep -q '^WinPos=' "$PELM_WINDIR/PELM.INI" || fail "PELM.INI has no WinPos line"
echo "ok"
