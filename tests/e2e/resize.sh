#!/usr/bin/env bash
# End to end: the user drags the window's right border to make it narrower; the program fits
# its height to the rewrapped quotation at once, and the real window follows: no black band
# below the quotation, nothing cut off. On a bare X server the layer does the dragging itself;
# WM=openbox runs it under a window manager.
set -u
pelm="$1"
. "$(dirname "$0")/xserver.sh"
begin_e2e
start_pelm --seed 3
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
before_w=$WIDTH before_h=$HEIGHT

# The sizing border is the frame's outermost pixels, drawn by the layer.
xdotool mousemove $((X + WIDTH - 2)) $((Y + HEIGHT / 3)); sleep 0.3
xdotool mousedown 1; sleep 0.2
for _ in 1 2 3 4 5; do xdotool mousemove_relative -- -30 0; sleep 0.1; done
xdotool mouseup 1
for _ in $(seq 30); do
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$WIDTH" -lt "$before_w" ] && [ "$HEIGHT" -gt "$before_h" ] && break
  sleep 0.1
done
[ "$WIDTH" -lt "$before_w" ] || fail "the drag did not narrow the window (${WIDTH}x$HEIGHT)"
[ "$HEIGHT" -gt "$before_h" ] || fail "the narrower window did not grow to fit the quotation (${WIDTH}x$HEIGHT)"
sleep 0.5

# The rows just above the bottom frame are the quote window's bevel, never black: a window
# taller than its quotation would show black there.
import -window root "$work/screen.png" 2>/dev/null || fail "no screenshot"
black=$(convert "$work/screen.png" -crop "$((WIDTH - 40))x10+$((X + 20))+$((Y + HEIGHT - 14))" +repage \
  -format %c histogram:info:- | grep -c '#000000')
[ "$black" = 0 ] || fail "black below the quotation after the drag (${WIDTH}x$HEIGHT)"
echo "ok: ${before_w}x$before_h dragged to ${WIDTH}x$HEIGHT"
