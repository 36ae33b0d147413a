#!/usr/bin/env bash
# End to end: two monitors on one X screen (1280x1024 and, to its right, 1024x768, defined with
# xrandr --setmonitor). A saved place on the right monitor is kept and the window stays above
# that monitor's last row; the message box opens centred on the right monitor; Maximise fills
# the right monitor; a place on a monitor that has gone comes up on the nearest one, as wide
# as it was; a place on the left monitor stays there.
set -u
pelm="$1"
work=$(mktemp -d)
pid=""
wmpid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

command -v xrandr >/dev/null || { echo "skipped: xrandr is not installed"; exit 0; }
export PELM_WINDIR="$work/win"
mkdir -p "$PELM_WINDIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

. "$(dirname "$0")/xserver.sh"
private_home
started=0; start_two_monitors || started=$?
[ "$started" = 1 ] && { echo "FAIL: no X server came up"; exit 1; }
[ "$started" = 2 ] && { echo "skipped: the server cannot define monitors"; exit 0; }
start_wm

fail() { echo "FAIL: $*"; [ -f "$work/out.log" ] && cat "$work/out.log"; exit 1; }

start_pelm() { # l,t,r,b
  printf '[Pelm]\r\nWinPos=%s\r\n' "$1" >"$PELM_WINDIR/PELM.INI"
  "$pelm" --seed 42 >"$work/out.log" 2>&1 &
  pid=$!
  win=$(wait_main_window "$pid")
  [ -n "$win" ] || fail "the Pelm window did not appear"
  sleep 0.5
}

stop_pelm() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}

# On the right monitor: kept, and lifted above the monitor's last row (767) for every quotation.
start_pelm 1400,500,1800,700
read -r x y w h < <(window_geometry "$win")
[ "$x" -eq 1400 ] || fail "a place on the right monitor moved to x=$x"
[ "$w" -eq 400 ] || fail "the window is $w wide, not 400"
for i in 1 2 3 4 5 6; do
  read -r x y w h < <(window_geometry "$win")
  [ $((y + h)) -le 768 ] || fail "quotation $i: the window's bottom $((y + h)) is below the right monitor's"
  [ "$x" -eq 1400 ] || fail "quotation $i: the window moved to x=$x"
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key Tab; sleep 0.4
done

# The delete question is centred on the right monitor.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+d
box=$(wait_window 'Really Delete Quote?' 50)
[ -n "$box" ] || fail "the delete question did not appear"
read -r bx by bw bh < <(window_geometry "$box")
cx=$((bx + bw / 2)); cy=$((by + bh / 2))
[ "$cx" -ge 1790 ] && [ "$cx" -le 1794 ] && [ "$cy" -ge 382 ] && [ "$cy" -le 386 ] ||
  fail "the box is centred at $cx,$cy, not on the right monitor (1792,384)"
xdotool key n; sleep 0.5

# Maximise (system menu, Alt+Space, X) fills the right monitor.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key alt+space; sleep 0.4; xdotool key x; sleep 0.8
read -r x y w h < <(window_geometry "$win")
[ "$x $y $w $h" = "1280 0 1024 768" ] || fail "maximised to $x $y $w $h, not the right monitor"
stop_pelm

# A monitor further right has gone: the window comes up on the right monitor, as wide as it was.
start_pelm 2600,100,2900,300
read -r x y w h < <(window_geometry "$win")
[ "$x" -ge 1280 ] && [ $((x + w)) -le 2304 ] || fail "a place on a gone monitor came up at x=$x, width $w"
[ "$w" -eq 300 ] || fail "the window lost its width: $w"
stop_pelm

# Below the shorter right monitor, where no monitor is: brought onto the right one.
start_pelm 1500,900,1800,1000
read -r x y w h < <(window_geometry "$win")
[ "$x" -ge 1280 ] && [ $((y + h)) -le 768 ] || fail "a place below the right monitor came up at $x,$y ($w x $h)"
stop_pelm

# On the left monitor: kept.
start_pelm 100,600,500,800
read -r x y w h < <(window_geometry "$win")
[ "$x" -eq 100 ] && [ $((x + w)) -le 1280 ] || fail "a place on the left monitor came up at x=$x"
stop_pelm
echo "ok"
