#!/usr/bin/env bash
# End to end: names outside Windows-1252 under a private X server with real keyboard input.
# Save As under a typed Cyrillic name writes exactly that file; the Open dialog lists a
# Cyrillic and an emoji name, and each opens from the list by the keyboard with its real name
# in the title; a start with such a name on the command line titles it the same way.
set -u
pelm="$1"
. "$(dirname "$0")/xserver.sh"
begin_e2e
names="$work/names"
mkdir -p "$names"
cyrillic="Привет"
emoji="😀"

# The file dialog with the given title, focused.
focus_dialog() {
  local dialog=""
  for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "no \"$1\" dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.5
}

start_in_names() {
  (cd "$names" && exec "$pelm" "$@") >"$work/out.log" 2>&1 &
  pid=$!
}

# 1. Save As under a typed Cyrillic name (the dialog adds .PEL).
start_in_names
win=$(wait_window "Pelm")
[ -n "$win" ] || fail "the Pelm window did not appear"
xdotool windowfocus --sync "$win" 2>/dev/null || true
file_menu a
focus_dialog "File Save As"
# The letters get keys of their own first: xdotool would otherwise lend one spare key to each
# letter in turn, and the program may read a key after it was lent to the next letter.
xmodmap -e "keycode 200 = Cyrillic_pe Cyrillic_PE" -e "keycode 201 = Cyrillic_er Cyrillic_ER" \
  -e "keycode 202 = Cyrillic_i Cyrillic_I" -e "keycode 203 = Cyrillic_ve Cyrillic_VE" \
  -e "keycode 204 = Cyrillic_ie Cyrillic_IE" -e "keycode 205 = Cyrillic_te Cyrillic_TE" \
  || fail "xmodmap could not map the Cyrillic letters"
sleep 1
for letter in $(echo "$cyrillic" | grep -o .); do xdotool type "$letter"; sleep 0.2; done
xdotool key Return
sleep 1
[ "$(stat -c %s "$names/$cyrillic.PEL" 2>/dev/null)" = 1518 ] \
  || fail "Save As did not write \"$cyrillic.PEL\": $(ls -b "$names")"
[ "$(ls "$names" | wc -l)" = 1 ] || fail "Save As wrote another name: $(ls -b "$names")"
win=$(wait_window "Pelm - $names/$cyrillic.PEL")
[ -n "$win" ] || fail "the title is \"$(xdotool getwindowname "$(wait_main_window "$pid")")\""
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key Escape
wait_exit

# 2. Open from the list, by the keyboard: Tab to the files, a letter-free walk with the arrows.
cp "$names/$cyrillic.PEL" "$names/$emoji.PEL"
open_from_list() { # downs expected-name
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  file_menu o
  focus_dialog "File Open"
  xdotool key Tab; sleep 0.3
  for _ in $(seq "$1"); do xdotool key Down; sleep 0.2; done
  [ -n "${SHOT:-}" ] && import -window root "$SHOT.$1.png"
  xdotool key Return
  sleep 1
  win=$(wait_window "Pelm - $names/$2")
  [ -n "$win" ] || fail "Open did not title \"$2\": \"$(xdotool getwindowname "$(wait_main_window "$pid")")\""
}
start_in_names
win=$(wait_window "Pelm")
[ -n "$win" ] || fail "the Pelm window did not appear"
open_from_list 1 "$cyrillic.PEL"
open_from_list 2 "$emoji.PEL"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key Escape
wait_exit

# 3. Started with the names on the command line: titled as the file manager shows them.
for name in "$cyrillic.PEL" "$emoji.PEL"; do
  start_in_names "$names/$name"
  win=$(wait_window "Pelm - $names/$name")
  [ -n "$win" ] || fail "a start with \"$name\" is titled \"$(xdotool getwindowname "$(wait_main_window "$pid")")\""
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key Escape
  wait_exit
done

echo "ok"
