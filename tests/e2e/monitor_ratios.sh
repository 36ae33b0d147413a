#!/usr/bin/env bash
# End to end: two monitors of different ratios on one X screen, the left one (1280x1024) at 1 dot
# per pixel and the right one (1024x768, defined with xrandr --setmonitor) at 2. A window moved
# from the left monitor to the right one is drawn again at 2: across its left border every line
# is twice as wide, in the same order and colours (not the picture at 1 left as it was). A saved
# place on the right monitor opens there, each of its pixels two dots, and is saved again as it
# was.
set -u
pelm="$1"
work=$(mktemp -d)
pid=""
wmpid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

command -v xrandr >/dev/null || { echo "skipped: xrandr is not installed"; exit 0; }
command -v convert >/dev/null || { echo "skipped: ImageMagick is not installed"; exit 0; }
export PELM_WINDIR="$work/win"
mkdir -p "$PELM_WINDIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR QT_AUTO_SCREEN_SCALE_FACTOR
# By name: Qt lists the monitors in the server's order, not left to right.
export QT_SCREEN_SCALE_FACTORS='left=1;right=2'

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
  sleep 0.8
}

# The runs of colour along one row of dots of the screen, from x for n dots: "colour length"
# a line each.
runs() { # x y n
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "$3x1+$1+$2" +repage txt:- | awk 'NR > 1 { print $NF }' |
    awk 'NR == 1 { c = $0; n = 1; next } $0 == c { n++; next } { print c, n; c = $0; n = 1 } END { print c, n }'
}

# The left border, 24 pixels in from the window's edge, 120 pixels below its top: at 1 each
# one-pixel line is a dot, at 2 two dots. The last run is cut by the crop and left out.
border() { # ratio
  local x y w h
  read -r x y w h < <(window_geometry "$win")
  runs "$x" $((y + 120 * $1)) $((24 * $1)) | sed '$d'
}

# Moved from the left monitor to the right one: drawn again at 2.
start_pelm 100,100,500,300
at1=$(border 1)
[ "$(wc -l <<<"$at1")" -ge 4 ] || fail "the border at 1 has no lines: $(tr '\n' ' ' <<<"$at1")"
awk '$2 == 1' <<<"$at1" | grep -q . || fail "no one-dot line in the border at 1: $(tr '\n' ' ' <<<"$at1")"
xdotool windowmove "$win" 1400 100
at2=""
for _ in $(seq 30); do
  sleep 0.2
  read -r x y w h < <(window_geometry "$win")
  [ "$x" -ge 1280 ] || continue
  at2=$(border 2)
  [ "$at2" = "$(awk '{ print $1, 2 * $2 }' <<<"$at1")" ] && break
done
[ "$x" -ge 1280 ] || fail "the window did not reach the right monitor (x=$x)"
[ "$at2" = "$(awk '{ print $1, 2 * $2 }' <<<"$at1")" ] ||
  fail "on the right monitor the border is not the one at 1 twice as wide: at 1 $(tr '\n' ' ' <<<"$at1"), at 2 $(tr '\n' ' ' <<<"$at2")"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""

# A saved place on the right monitor: there, two dots a pixel (its left edge 20 pixels into the
# monitor is 40 dots in), drawn at 2, and saved again with its left, top and right kept.
start_pelm 1300,40,1760,200
read -r x y w h < <(window_geometry "$win")
[ "$x" -eq 1320 ] || fail "a place 20 pixels into the right monitor opened at x=$x, not 1320"
[ "$w" -eq 920 ] || fail "a window 460 pixels wide is $w dots wide on the right monitor, not 920"
[ "$(border 2)" = "$(awk '{ print $1, 2 * $2 }' <<<"$at1")" ] || fail "the reopened window is not drawn at 2: $(border 2 | tr '\n' ' ')"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key alt+F4
wait_exit 100
saved=$(sed -n 's/^WinPos=\([0-9,-]*\).*/\1/p' "$PELM_WINDIR/PELM.INI")
[ "${saved%,*}" = "1300,40,1760" ] || fail "the place saved is $saved, not the one on the right monitor (1300,40,1760,...)"
pid=""
echo "ok"
