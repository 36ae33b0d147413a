# Sourced by the end-to-end scripts. Starts a private X server on a display number that no other
# server uses and waits until it answers and stays up (a busy machine may take a while, and a
# server now and then dies as its first clients connect: then another one is started). Sets
# xvfb (its process) and DISPLAY; fails when no server came up. The server must not reset when
# its last client leaves: a program connecting while the probe disconnects would be refused.
# XVFB_SCREEN gives another screen size (WIDTHxHEIGHTxDEPTH). Scripts run side by side: two
# that pick the same number race for it, and the loser's server ends at once and tries again;
# the server itself says when it takes connections (-displayfd), so that a script never
# mistakes another script's server for its own.
start_xserver() {
  local attempt n ready
  ready=$(mktemp)
  for attempt in 1 2 3; do
    n=$((100 + RANDOM % 400))
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    : >"$ready"
    Xvfb ":$n" -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
      3>"$ready" >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$n"
    for _ in $(seq 600); do
      [ -s "$ready" ] && break
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.05
    done
    sleep 0.5
    if [ "$(cat "$ready")" = "$n" ] && kill -0 "$xvfb" 2>/dev/null && xdpyinfo >/dev/null 2>&1; then
      rm -f "$ready"
      return 0
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  done
  rm -f "$ready"
  return 1
}

# WM=openbox runs the script under openbox, once it manages the screen (it names itself on the
# root window then); the bare server is the default.
start_wm() {
  [ "${WM:-}" = openbox ] || return 0
  command -v openbox >/dev/null || { echo "skipped: openbox is not installed"; exit 0; }
  openbox >/dev/null 2>&1 &
  wmpid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  sleep 0.2
}

# A HOME and a runtime folder of the script's own inside $work, for everything it starts: the
# program keeps its registration's link there, Qt and the tools their caches, and scripts that
# run side by side share none of it. A runtime folder without a bus keeps the program off any
# session bus, as when none is set.
private_home() {
  export HOME="$work/.home" XDG_RUNTIME_DIR="$work/.run"
  mkdir -p "$HOME" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
}

# The start most scripts share: $work, a private folder removed at the end, holds the program's
# settings ($work/win, PELM_WINDIR) and a private HOME; the program draws on X whatever the
# caller's platform; a private X server, under openbox when WM=openbox. At the end the program
# ($pid), the window manager and the server are stopped.
begin_e2e() {
  work=$(mktemp -d)
  pid="" wmpid="" xvfb=""
  trap end_e2e EXIT
  private_home
  export PELM_WINDIR="$work/win"
  mkdir -p "$PELM_WINDIR"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  start_xserver || fail "no X server came up"
  start_wm
}

end_e2e() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}

# A script's own fail() (defined before it sources this file) wins over this one.
declare -F fail >/dev/null || fail() { echo "FAIL: $*"; cat "$work/out.log" 2>/dev/null; exit 1; }

# Starts the program with the given arguments (its output in $work/out.log) and waits for its
# main window: sets pid and win.
start_pelm() {
  "$pelm" "$@" >"$work/out.log" 2>&1 &
  pid=$!
  win=$(wait_main_window "$pid")
  [ -n "$win" ] || fail "the Pelm window did not appear"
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
