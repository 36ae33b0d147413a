#!/usr/bin/env bash
# End to end: Save keeps what the user set on a document, as an ordinary user where
# permissions matter. A document behind a symlink: the link stays and its target gets the new
# content. A read-only document: nothing changes and a message box says so. A writable
# document in a folder the user cannot write: saved in place (same file, mode, owner).
set -u
pelm="$1"
work=$(mktemp -d)
chmod 755 "$work"
pid=""
user=pelmsave
trap 'kill "$pid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

fail() { echo "FAIL: $*"; cat "$work/out.log" 2>/dev/null; exit 1; }
[ "$(id -u)" = 0 ] || { echo "skipped: needs root to make an ordinary user"; exit 0; }
id "$user" >/dev/null 2>&1 || useradd -M -d /nonexistent -s /usr/sbin/nologin "$user" || fail "useradd"

. "$(dirname "$0")/xserver.sh"
private_home
start_xserver || fail "no X server came up"

# Runs Pelm with a document, as root or as the ordinary user.
start_pelm() { # as doc
  local as="$1" doc="$2"
  if [ "$as" = root ]; then
    PELM_WINDIR="$work/win" "$pelm" "$doc" >"$work/out.log" 2>&1 &
  else
    setpriv --reuid="$user" --regid="$user" --clear-groups \
      env -u XDG_RUNTIME_DIR HOME="$work/home" PELM_WINDIR="$work/home/win" DISPLAY="$DISPLAY" "$pelm" "$doc" >"$work/out.log" 2>&1 &
  fi
  pid=$!
  win=$(wait_window "Pelm - $doc" 200)
  [ -n "$win" ] || fail "Pelm did not show $doc"
}

# A change the document holds: the window made wider. Then File > Save.
change_and_save() {
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  local width
  width=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  xdotool windowsize "$win" $((width + 60)) 200
  sleep 1
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key alt+f; sleep 0.5
  xdotool key s; sleep 1.5
}

# The error box, if one came up (its caption is "Error").
error_box() { wait_window "Error" "${1:-30}"; }

stop_pelm() {
  kill "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}

# A document to start from: Save As of the first quotation.
mkdir -p "$work/win" "$work/home/win" "$work/real"
PELM_WINDIR="$work/win" "$pelm" >"$work/out.log" 2>&1 &
pid=$!
win=$(wait_window "Pelm" 200)
[ -n "$win" ] || fail "the Pelm window did not appear"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key alt+f; sleep 0.5; xdotool key a; sleep 1
dialog=$(wait_window "File Save As")
[ -n "$dialog" ] || fail "no Save As dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool type --delay 20 "$work/real/t.PEL"; xdotool key Return; sleep 1.5
[ "$(stat -c %s "$work/real/t.PEL" 2>/dev/null)" = 1518 ] || fail "Save As wrote no document"
stop_pelm
base="$work/base.PEL"
cp "$work/real/t.PEL" "$base"

# 1. Through a symlink: the link stays a link, its target holds the new content.
ln -s real/t.PEL "$work/link.PEL"
start_pelm root "$work/link.PEL"
change_and_save
[ -z "$(error_box 5)" ] || fail "Save through the link showed an error"
stop_pelm
[ -L "$work/link.PEL" ] || fail "link.PEL is no longer a symlink"
[ "$(readlink "$work/link.PEL")" = real/t.PEL ] || fail "the link points elsewhere"
cmp -s "$work/real/t.PEL" "$base" && fail "the link's target kept the old content"
[ "$(stat -c %s "$work/real/t.PEL")" = 1518 ] || fail "the target is not a whole document"

# 2. A read-only document of an ordinary user: refused, told, untouched.
mkdir -p "$work/user"
cp "$base" "$work/user/ro.PEL"
chown -R "$user:$user" "$work/user" "$work/home"
chmod 444 "$work/user/ro.PEL"
before=$(stat -c '%i %a %U %G' "$work/user/ro.PEL")
start_pelm "$user" "$work/user/ro.PEL"
change_and_save
box=$(error_box)
[ -n "$box" ] || fail "Save of a read-only document showed no message"
import -window root "$work/readonly.png" 2>/dev/null || true
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return; sleep 0.5
stop_pelm
cmp -s "$work/user/ro.PEL" "$base" || fail "the read-only document was changed"
[ "$(stat -c '%i %a %U %G' "$work/user/ro.PEL")" = "$before" ] || fail "the read-only document's inode, mode or owner changed"

# 3. A writable document in a folder the user cannot write: saved in place, same file.
mkdir -p "$work/rodir"
chmod 755 "$work/rodir"
cp "$base" "$work/rodir/wf.PEL"
chown "$user:$user" "$work/rodir/wf.PEL"
chmod 644 "$work/rodir/wf.PEL"
before=$(stat -c '%i %a %U %G' "$work/rodir/wf.PEL")
start_pelm "$user" "$work/rodir/wf.PEL"
change_and_save
[ -z "$(error_box 5)" ] || fail "Save in a folder the user cannot write showed an error"
stop_pelm
cmp -s "$work/rodir/wf.PEL" "$base" && fail "the document in the unwritable folder kept the old content"
[ "$(stat -c '%i %a %U %G' "$work/rodir/wf.PEL")" = "$before" ] || fail "inode, mode or owner changed"
[ "$(ls -A "$work/rodir")" = wf.PEL ] || fail "something was left in the folder: $(ls -A "$work/rodir")"
[ -z "$(ls -A "$work/home/win" | grep kept)" ] || fail "the kept copy stayed: $(ls -A "$work/home/win")"

echo "ok"
