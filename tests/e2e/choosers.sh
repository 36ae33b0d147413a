#!/usr/bin/env bash
# End to end: the font dialog is the layer's own window with its caption (on a bare X server
# too; WM=openbox runs it under openbox), the main window's caption is inactive while it is up
# and active again after it, and after Esc closes the Find dialog. Alt+Space opens the system
# menu, and Esc closes it without a command. SHOTS=dir keeps the screenshots.
set -u
pelm="$1"
. "$(dirname "$0")/xserver.sh"
begin_e2e
start_pelm
shot() { [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/$1.png" 2>/dev/null; true; }
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5

# The colour of the caption bar just right of the system box: navy when active, grey when not.
caption() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  import -window root -depth 8 -crop "1x1+$((X + 30))+$((Y + 8))" txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}'
}
up() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
wait_up() { for _ in $(seq 50); do up "$1" && return 0; sleep 0.1; done; return 1; }
wait_gone() { for _ in $(seq 50); do up "$1" || return 0; sleep 0.1; done; return 1; }
wait_caption() { for _ in $(seq 30); do [ "$(caption)" = "$1" ] && return 0; sleep 0.1; done; return 1; }

wait_caption "#000080" || fail "the main window's caption is not active at first ($(caption))"

# Options, Quote Font...
xdotool key alt+o; sleep 0.3; xdotool key q
wait_up "Font" || fail "the font dialog did not appear with its caption"
sleep 0.5
shot font
wait_caption "#808080" || fail "the owner's caption stays active under the font dialog ($(caption))"
xdotool key Escape
wait_gone "Font" || fail "Esc did not close the font dialog"
wait_caption "#000080" || fail "the caption did not turn active after the font dialog ($(caption))"

# Options, Background Color...: Define Custom Colors >> by keyboard, red 0, green 128, blue 255
# typed into the fields, Add to Custom Colors, OK. The window takes the colour, and the
# settings keep it with the new custom colour first.
xdotool key alt+o; sleep 0.3; xdotool key c
wait_up "Color" || fail "the colour dialog did not appear"
sleep 0.5
shot colour-closed
xdotool key alt+d; sleep 0.3
for field in "r 0" "g 128" "u 255"; do
  set -- $field
  xdotool key "alt+$1"; sleep 0.1; xdotool type "$2"; sleep 0.1
done
xdotool key alt+a; sleep 0.3
shot colour-defined
xdotool key Return
wait_gone "Color" || fail "Enter did not close the colour dialog"
ini="$PELM_WINDIR/PELM.INI"
for _ in $(seq 30); do grep -q '^CustomColors=16744448,16777215,' "$ini" 2>/dev/null && break; sleep 0.1; done
grep -q '^CustomColors=16744448,16777215,' "$ini" || fail "the custom colour was not kept: $(grep -i color "$ini")"
grep -q '^Colors=.*, 0,128,255' "$ini" || fail "the background colour was not kept: $(grep -i color "$ini")"
eval "$(xdotool getwindowgeometry --shell "$win")"
inside=$(import -window root -depth 8 -crop "1x1+$((X + 12))+$((Y + HEIGHT - 12))" txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}')
[ "$inside" = "#0080FF" ] || fail "the window is not painted in the chosen colour ($inside)"
shot colour-applied
wait_caption "#000080" || fail "the caption did not turn active after the colour dialog ($(caption))"

# Find, then Esc.
xdotool key ctrl+f
wait_up "Find Quote" || fail "the Find dialog did not appear"
sleep 0.3
xdotool key Escape
wait_gone "Find Quote" || fail "Esc did not close the Find dialog"
wait_caption "#000080" || fail "the caption did not turn active after Find ($(caption))"
shot after-find

# On a bare server nobody iconifies windows: Minimize from the system menu leaves the layer's
# own icon at the foot of the screen, and a double click on it brings the window back.
if [ -z "${WM:-}" ]; then
  xdotool key alt+space; sleep 0.7; xdotool key n
  icon=""
  for _ in $(seq 30); do
    icon=$(xdotool search --onlyvisible --name '^Pelm$' 2>/dev/null | while read -r w; do
      eval "$(xdotool getwindowgeometry --shell "$w")"; [ "$WIDTH" -lt 100 ] && echo "$w"; done | head -1)
    [ -n "$icon" ] && break
    sleep 0.1
  done
  [ -n "$icon" ] || fail "the minimised window left no icon"
  shot icon
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 16)) click --repeat 2 --delay 100 1
  for _ in $(seq 30); do
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH" -gt 100 ] && xdotool search --onlyvisible --name '^Pelm$' | grep -qx "$win" && break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^Pelm$' | grep -qx "$win" || fail "the icon did not restore the window"
  wait_caption "#000080" || fail "the restored window is not active ($(caption))"
fi

# Alt+Space opens the system menu; Esc closes it and Pelm keeps running with the keyboard.
xdotool key alt+space; sleep 0.7
shot system-menu
xdotool key Escape; sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "Pelm ended"
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the keyboard did not come back to Pelm"

# File Open: Esc closes it; with it open again, the end of the session still ends Pelm.
"$pelm" >>"$work/out.log" 2>&1 &
pid=$!
win=$(wait_main_window "$pid")
[ -n "$win" ] || fail "the Pelm window did not appear again"
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5
xdotool key alt+f; sleep 0.3; xdotool key o
wait_up "File Open" || fail "the File Open dialog did not appear"
sleep 0.5
xdotool key Escape
wait_gone "File Open" || fail "Esc did not close the File Open dialog"
xdotool key alt+f; sleep 0.3; xdotool key o
wait_up "File Open" || fail "the File Open dialog did not appear the second time"
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the end of the session did not end Pelm under File Open"
wait "$pid" || fail "Pelm ended with status $? under File Open"
echo "ok"
