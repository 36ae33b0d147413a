#!/usr/bin/env bash
# End to end: menu mode from the keyboard under a private X server, with no window manager, or
# with openbox when WM=openbox is given. Alt+F opens the File menu; Esc closes it and leaves
# the bar selected; a second Esc leaves menu mode; only a third Esc reaches Pelm and closes it.
set -u
pelm="$1"
work=$(mktemp -d)
wmpid=""
trap 'kill "$pid" 2>/dev/null; [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

export PELM_WINDIR="$work/win"
mkdir -p "$PELM_WINDIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

. "$(dirname "$0")/xserver.sh"
start_xserver || { echo "FAIL: no X server came up"; exit 1; }
start_wm

"$pelm" >"$work/out.log" 2>&1 &
pid=$!

fail() { echo "FAIL: $*"; cat "$work/out.log"; exit 1; }

win=$(wait_main_window)
[ -n "$win" ] || fail "the Pelm window did not appear"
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
