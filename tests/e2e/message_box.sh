#!/usr/bin/env bash
# End to end: the "Really Delete Quote?" box is the layer's own window, with its caption on a bare
# X server too (WM=openbox runs it under openbox). Esc does not answer a Yes/No box; N answers No
# and leaves Pelm running with the keyboard back.
set -u
pelm="$1"
. "$(dirname "$0")/xserver.sh"
begin_e2e
start_pelm
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5

box_up() { xdotool search --onlyvisible --name '^Really Delete Quote\?$' >/dev/null 2>&1; }

xdotool key ctrl+d
for _ in $(seq 30); do box_up && break; sleep 0.1; done
box_up || fail "the box did not appear with its caption"
xdotool key Escape; sleep 0.5
box_up || fail "Esc answered a Yes/No box"
xdotool key n; sleep 0.5
box_up && fail "N did not answer the box"
kill -0 "$pid" 2>/dev/null || fail "Pelm ended"
# The keyboard is back with Pelm: Esc closes it.
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the keyboard did not come back to Pelm"
echo "ok"
