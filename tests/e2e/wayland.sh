#!/usr/bin/env bash
# End to end on a Wayland desktop (a headless compositor with XWayland): the program runs
# through XWayland when the desktop offers it and natively when it does not, draws its window
# with the classic caption, and writes nothing to stderr either way.
set -u
pelm="$1"
command -v weston >/dev/null && command -v weston-screenshooter >/dev/null \
  || { echo "skipped: weston is not installed"; exit 0; }
work=$(mktemp -d)
pid=""
comp=""
trap 'kill "$pid" 2>/dev/null; kill "$comp" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/pelm.log" "$work/weston.log" 2>/dev/null | tail -20; exit 1; }

. "$(dirname "$0")/xserver.sh"
private_home
export XDG_RUNTIME_DIR="$work/run" PELM_WINDIR="$work/win"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$PELM_WINDIR"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY

# One compositor per mode: screenshots are allowed only with --debug.
start_compositor() { # extra options
  weston --backend=headless-backend.so --use-pixman --socket=wayland-pelm --debug \
    --width=800 --height=600 "$@" >"$work/weston.log" 2>&1 &
  comp=$!
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/wayland-pelm" ] && break; sleep 0.1; done
  # A machine where the compositor cannot run says nothing about the program.
  [ -S "$XDG_RUNTIME_DIR/wayland-pelm" ] || { echo "skipped: the compositor did not start"; tail -5 "$work/weston.log"; exit 0; }
  desktop_drawn
}

stop() {
  kill "$pid" "$comp" 2>/dev/null
  wait "$pid" "$comp" 2>/dev/null
  pid="" comp=""
}

# A screenshot of the desktop, measured by a format of ImageMagick's; empty when none came.
measure() { # format
  local shot
  rm -f "$work"/wayland-screenshot-*.png
  (cd "$work" && WAYLAND_DISPLAY=wayland-pelm timeout 10 weston-screenshooter >/dev/null 2>&1)
  shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -1)
  [ -n "$shot" ] && convert "$shot" "${@}" info:
}

# A window that comes before the desktop's shell is up may never be shown: wait until the
# shell has drawn the desktop.
desktop_drawn() {
  local lit
  for _ in $(seq 60); do
    lit=$(measure -format '%[fx:int(mean*100)]')
    [ "${lit:-0}" -gt 10 ] && return 0
    sleep 0.5
  done
  echo "skipped: the compositor never drew its desktop"; tail -5 "$work/weston.log"; exit 0
}

# The classic caption is navy blue: the window was drawn on the desktop.
caption_shown() {
  local navy
  for _ in $(seq 30); do
    navy=$(measure -fill black +opaque 'rgb(0,0,128)' -fill white -opaque 'rgb(0,0,128)' -format '%[fx:int(mean*w*h)]')
    [ "${navy:-0}" -gt 1000 ] && return 0
    sleep 0.5
  done
  return 1
}

run_mode() { # name, then env assignments for the program
  local name=$1; shift
  env "$@" WAYLAND_DISPLAY=wayland-pelm "$pelm" >"$work/pelm.log" 2>&1 &
  pid=$!
  caption_shown || fail "$name: the window did not appear"
  kill -0 "$pid" 2>/dev/null || fail "$name: the program ended"
  [ -s "$work/pelm.log" ] && fail "$name: the program wrote to stderr: $(head -3 "$work/pelm.log")"
  stop
}

start_compositor
run_mode native

if command -v Xwayland >/dev/null; then
  start_compositor --xwayland
  for _ in $(seq 50); do grep -q 'listening on display' "$work/weston.log" && break; sleep 0.1; done
  display=$(sed -n 's/.*listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -1)
  [ -n "$display" ] || fail "XWayland did not start"
  run_mode xwayland DISPLAY="$display"
fi
echo "ok"
