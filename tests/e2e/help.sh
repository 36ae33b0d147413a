#!/usr/bin/env bash
# End to end: the help viewer is a window of the layer's own, framed and captioned in the
# classic look on a bare X server too (WM=openbox runs it under openbox). F1 opens it from the
# main window and the Options dialog's Help button at the options topic, beside the dialog and
# never over it at the corner, and the dialog stays usable meanwhile; Esc and Alt+F4 close it;
# Search finds a keyword. E2E_SHOTS=DIR keeps the screenshots.
set -u
pelm="$1"
work=$(mktemp -d)
wmpid=""
pid=""
trap 'kill "$pid" 2>/dev/null; [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/xserver.sh"
private_home
export PELM_WINDIR="$work/win"
export XDG_DATA_HOME="$work/data"
mkdir -p "$PELM_WINDIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XVFB_SCREEN=1280x1024x24

start_xserver || { echo "FAIL: no X server came up"; exit 1; }
start_wm

fail() { echo "FAIL: $*"; cat "$work/out.log"; exit 1; }
shot() {
  [ -n "${E2E_SHOTS:-}" ] || return 0
  mkdir -p "$E2E_SHOTS"
  import -window root "$E2E_SHOTS/help-${WM:-bare}-$1.png" 2>/dev/null
}
wait_gone() { # title
  for _ in $(seq 50); do [ -z "$(find_window "$1")" ] && return 0; sleep 0.1; done
  fail "\"$1\" did not close"
}
# x y width height of a window as the X server has it (the frame a window manager adds left out).
# The colour of one screen pixel, as rrggbb.
pixel() { # x y
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}
# A checksum of the help window's topic area, to see that it shows something else.
topic_sum() { # window
  read -r x y w h <<<"$(window_geometry "$1")"
  import -window root -crop "$((w - 40))x$((h - 90))+$((x + 10))+$((y + 70))" rgb:- 2>/dev/null | md5sum
}

"$pelm" >"$work/out.log" 2>&1 &
pid=$!
main=$(wait_main_window)
[ -n "$main" ] || fail "the Pelm window did not appear"
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.5

# F1 from the main window: a framed, captioned window, not at the corner.
xdotool key F1
help=$(wait_window 'Pelm Help')
[ -n "$help" ] || fail "F1 did not open the help viewer"
sleep 1
shot f1
read -r hx hy hw hh <<<"$(window_geometry "$help")"
[ "$hw" -ge 300 ] && [ "$hh" -ge 200 ] || fail "the help viewer is $hw x $hh"
[ "$hx" -gt 0 ] || [ "$hy" -gt 0 ] || fail "the help viewer opened at the corner"
if [ "${WM:-}" != openbox ]; then
  # The layer's own frame: the active caption's dark blue across the top, below the border.
  caption=$(pixel $((hx + hw / 2)) $((hy + 8)))
  [ "$caption" = 000080 ] || fail "no classic caption on the help viewer (found #$caption)"
fi
# The keyboard is the viewer's: Esc closes it, and the main window has it back.
xdotool key Escape
wait_gone 'Pelm Help'
kill -0 "$pid" 2>/dev/null || fail "Esc in the help viewer ended Pelm"

# Alt+F4 closes it too, and leaves Pelm running.
xdotool key F1
help=$(wait_window 'Pelm Help')
[ -n "$help" ] || fail "F1 did not open the help viewer again"
sleep 0.5
xdotool key alt+F4
wait_gone 'Pelm Help'
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Alt+F4 in the help viewer ended Pelm"

# Search: Alt+S opens it, a keyword typed and Enter show its topic.
xdotool key F1
help=$(wait_window 'Pelm Help')
[ -n "$help" ] || fail "F1 did not open the help viewer a third time"
sleep 1
before=$(topic_sum "$help")
xdotool key alt+s
[ -n "$(wait_window 'Search')" ] || fail "Alt+S did not open Search"
sleep 0.5
xdotool type --delay 50 'squish'
sleep 0.3
shot search
xdotool key Return
wait_gone 'Search'
sleep 0.5
shot found
after=$(topic_sum "$help")
[ "$before" != "$after" ] || fail "the topic did not change after Search"
xdotool key Escape
wait_gone 'Pelm Help'

# From the Options dialog: its Help button opens help beside the dialog, and the dialog is
# still there to be used.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+o
options=$(wait_window 'Other Pelm Options')
[ -n "$options" ] || fail "the Options dialog did not open"
sleep 0.5
xdotool key alt+h
help=$(wait_window 'Pelm Help')
[ -n "$help" ] || fail "the Options dialog's Help button did not open the help viewer"
sleep 1
shot options
read -r ox oy ow oh <<<"$(window_geometry "$options")"
read -r hx hy hw hh <<<"$(window_geometry "$help")"
if [ $((hx + hw)) -gt "$ox" ] && [ "$hx" -lt $((ox + ow)) ] && [ $((hy + hh)) -gt "$oy" ] && [ "$hy" -lt $((oy + oh)) ]; then
  fail "the help viewer ($hx,$hy ${hw}x$hh) covers the Options dialog ($ox,$oy ${ow}x$oh)"
fi
# The dialog takes a click and its keys while help stays open.
xdotool mousemove $((ox + 20)) $((oy + oh / 2)) click 1
sleep 0.5
xdotool key Escape
wait_gone 'Other Pelm Options'
[ -n "$(find_window 'Pelm Help')" ] || fail "closing the Options dialog closed help"
xdotool mousemove $((hx + hw / 2)) $((hy + hh / 2)) click 1
sleep 0.3
xdotool key Escape
wait_gone 'Pelm Help'
kill -0 "$pid" 2>/dev/null || fail "Pelm ended"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

# Installed, with a home folder of 96 characters: the program's name lies in the user's data
# folder, too long for the help file's name beside it, and F1 still opens help.
prefix="$work/usr"
mkdir -p "$prefix/bin" "$prefix/share/pelm"
cp "$pelm" "$(dirname "$pelm")/pelm-desktop.so" "$prefix/bin/"
cp "$(dirname "$pelm")/PELM.HLP" "$prefix/share/pelm/"
home="$work/"
home="$home$(printf 'h%.0s' $(seq $((96 - ${#home}))))"
mkdir -p "$home"
HOME="$home" XDG_DATA_HOME="" "$prefix/bin/pelm" >"$work/out.log" 2>&1 &
pid=$!
main=$(wait_main_window "$pid")
[ -n "$main" ] || fail "the installed Pelm did not start"
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.5
xdotool key F1
[ -n "$(wait_window 'Pelm Help' 50)" ] || { shot longpath; fail "F1 found no help under a long home folder"; }
[ -n "$(find_window 'Help')" ] && fail "a message box says help was not found"
echo "ok"
