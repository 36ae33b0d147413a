#!/usr/bin/env bash
# End to end: quote documents with real keyboard input under a private X server.
# Save As through the file dialog writes a 1518-byte document; a start with the document's
# absolute path (with a blank in it) shows it and names it in the title; New and Open bring
# it back; an accented name is saved as the disk spells it and found again.
set -u
pelm="$1"
. "$(dirname "$0")/xserver.sh"
begin_e2e
mkdir -p "$work/my docs"
doc="$work/my docs/first quote.PEL"
# The accented letter gets a key of its own: xdotool would otherwise lend it a spare key only
# for the moment of the key press, and the program may read the key after it was given back.
xmodmap -e "keycode 206 = eacute Eacute" || fail "xmodmap could not map the accented letter"

# Types a path into the file dialog with the given title and confirms it.
answer_dialog() {
  local title="$1" path="$2" dialog=""
  for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "no \"$title\" dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  xdotool type --delay 20 "$path"
  xdotool key Return
  sleep 1
}

# Starts Pelm and saves its quotation with Save As under the path (the dialog adds .PEL to a
# name without an extension).
start_and_save_as() {
  "$pelm" >"$work/out.log" 2>&1 &
  pid=$!
  win=$(wait_window "Pelm")
  [ -n "$win" ] || fail "the Pelm window did not appear"
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  file_menu a
  answer_dialog "File Save As" "$1"
}

# New forgets the file, then Open finds the document again by the path and names it in the
# title; Esc closes Pelm.
new_then_open() {
  local path="$1"
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  file_menu n
  win=$(wait_window "Pelm")
  [ -n "$win" ] || fail "New did not give the untitled title"
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  file_menu o
  answer_dialog "File Open" "$path"
  win=$(wait_window "Pelm - $path")
  [ -n "$win" ] || fail "Open did not bring \"$path\" back"
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key Escape
  wait_exit
}

# 1. Save As writes the document.
start_and_save_as "$doc"
[ -f "$doc" ] || fail "Save As wrote no file"
size=$(stat -c %s "$doc")
[ "$size" = 1518 ] || fail "the document has $size bytes, not 1518"
win=$(wait_window "Pelm - $doc")
[ -n "$win" ] || fail "the title does not name the saved document"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key Escape
wait_exit

# 2. Started with the document's absolute path: shown at once, named in the title.
"$pelm" "$doc" >"$work/out.log" 2>&1 &
pid=$!
win=$(wait_window "Pelm - $doc")
[ -n "$win" ] || fail "a start with the document did not show it under its name"

# 3. New forgets the file; Open brings the document back.
new_then_open "$doc"

# 4. A script's print and snapshot of the document show the document, whatever the seed.
cp "$doc" "$work/plain.PEL"
for seed in 1 2; do
  env -u DISPLAY "$pelm" --print "$work/plain.PEL" --seed $seed >"$work/print$seed" 2>>"$work/out.log" \
    || fail "--print with the document failed"
  env -u DISPLAY "$pelm" --snapshot "$work/shot$seed.png" "$work/plain.PEL" --seed $seed 2>>"$work/out.log" \
    || fail "--snapshot with the document failed"
done
[ -s "$work/print1" ] || fail "--print with the document printed nothing"
cmp -s "$work/print1" "$work/print2" || fail "--print did not print the document's quotation"
cmp -s "$work/shot1.png" "$work/shot2.png" || fail "--snapshot did not draw the document's quotation"

# 5. An accented name: saved under that name on the disk, and opened again by it.
accented="$work/my docs/Café"
start_and_save_as "$accented"
[ "$(stat -c %s "$accented.PEL" 2>/dev/null)" = 1518 ] || fail "Save As did not write \"Café.PEL\": $(ls -b "$work/my docs")"
[ "$(ls "$work/my docs" | wc -l)" = 2 ] || fail "Save As wrote another name: $(ls -b "$work/my docs")"
win=$(wait_window "Pelm - $accented.PEL")
[ -n "$win" ] || fail "the title does not name \"Café.PEL\""
new_then_open "$accented.PEL"

echo "ok"
