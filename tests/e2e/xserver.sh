# Sourced by the end-to-end scripts. Starts a private X server on a display number that no other
# server uses and waits until it answers and stays up (a busy machine may take a while, and a
# server now and then dies as its first clients connect: then another one is started). Sets
# xvfb (its process) and DISPLAY; fails when no server came up. The server must not reset when
# its last client leaves: a program connecting while the probe disconnects would be refused.
# XVFB_SCREEN gives another screen size (WIDTHxHEIGHTxDEPTH).
start_xserver() {
  local attempt n
  for attempt in 1 2 3; do
    n=$((100 + RANDOM % 400))
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 300); do
      xdpyinfo >/dev/null 2>&1 && break
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    sleep 0.5
    if kill -0 "$xvfb" 2>/dev/null && xdpyinfo >/dev/null 2>&1; then
      return 0
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  done
  return 1
}

# WM=openbox runs the script under openbox; the bare server is the default.
start_wm() {
  [ "${WM:-}" = openbox ] || return 0
  command -v openbox >/dev/null || { echo "skipped: openbox is not installed"; exit 0; }
  openbox >/dev/null 2>&1 &
  wmpid=$!
  sleep 1
}

# The program's main window (of one process when a pid is given), or nothing after 30 s. Qt
# keeps small helper windows of the same name; the main window is the wide one.
wait_main_window() { # [pid]
  local w width
  for _ in $(seq 300); do
    for w in $(xdotool search --onlyvisible ${1:+--pid "$1"} --name '^Pelm' 2>/dev/null); do
      width=$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
      [ "${width:-0}" -ge 200 ] && { echo "$w"; return; }
    done
    sleep 0.1
  done
}

# The visible window whose title is exactly the one given, or nothing after the given tenths
# of a second (10 s when not given).
find_window() {
  local w
  for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    [ "$(xdotool getwindowname "$w")" = "$1" ] && { echo "$w"; return; }
  done
}

wait_window() { # title [tenths]
  local w
  for _ in $(seq "${2:-100}"); do
    w=$(find_window "$1")
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
}

# Waits up to the given tenths of a second (10 s when not given) for the program started as
# $pid to end, and takes its exit status; fails the script when it does not end.
wait_exit() { # [tenths]
  for _ in $(seq "${1:-100}"); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Pelm did not close"
  wait "$pid"
}

# Opens the File menu with Alt+F and picks an item by its letter.
file_menu() {
  xdotool key alt+f; sleep 0.5
  xdotool key "$1"; sleep 1
}

# Two monitors side by side on one 2304x1024 screen: the screen's own output becomes the left
# one (1280x1024), the right one (1024x768) has no output of its own. 1 when no X server came
# up, 2 when the server cannot define monitors.
start_two_monitors() {
  XVFB_SCREEN=2304x1024x24 start_xserver || return 1
  xrandr --setmonitor right 1024/270x768/203+1280+0 none >/dev/null 2>&1
  xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null 2>&1
  [ "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')" = 2 ] || return 2
}

# x y width height of an X window: its corner on the screen and its size, in dots.
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
