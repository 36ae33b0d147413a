#!/usr/bin/env bash
# End to end: a document with a file keeps its quotation while the minutes pass (a clock that
# runs sixty times too fast), where an untitled window changes its own; and a FIFO named as a
# document never holds the program up.
set -u
pelm="$1"
. "$(dirname "$0")/xserver.sh"
begin_e2e
doc="$work/kept.PEL"
command -v faketime >/dev/null || fail "faketime is not installed (scripts/deps.sh installs it)"

# 1. A FIFO as the document of a snapshot: refused at once, not waited on.
mkfifo "$work/pipe.PEL"
timeout 30 env -u DISPLAY "$pelm" --snapshot "$work/shot.png" "$work/pipe.PEL" >"$work/out.log" 2>&1
[ $? -eq 124 ] && fail "--snapshot waited on a FIFO"

# The quote window's picture, as a checksum.
picture() {
  import -window "$1" "$work/pic.png" 2>/dev/null && md5sum <"$work/pic.png"
}

# 2. The window starts with the FIFO named on the command line: it shows, untitled.
"$pelm" "$work/pipe.PEL" >"$work/out.log" 2>&1 &
pid=$!
[ -n "$(wait_main_window "$pid")" ] || fail "a FIFO on the command line held the window up"
kill "$pid"
wait "$pid" 2>/dev/null

# The fast clock is a preloaded library that cannot start beside the address sanitizer; the
# ordinary build runs the rest.
if grep -qa __asan_init "$pelm"; then
  echo "named document: the fast clock is left out in the sanitizer build"
  exit 0
fi

# 3. The clock runs fast enough to change an untitled window's quotation...
faketime -f '+0 x60' "$pelm" --seed 7 >"$work/out.log" 2>&1 &
pid=$!
win=$(wait_main_window "$pid")
[ -n "$win" ] || fail "the untitled window did not appear"
sleep 2
first=$(picture "$win")
changed=""
for _ in $(seq 30); do
  sleep 1
  [ "$(picture "$win")" != "$first" ] && { changed=1; break; }
done
[ -n "$changed" ] || fail "the untitled window kept its quotation for 30 fast minutes: the fast clock does not work here"
# ... and the quotation on show goes into a document with Save As.
dialog=""
for _ in 1 2 3; do
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key alt+f; sleep 0.5; xdotool key a; sleep 1
  dialog=$(wait_window "File Save As" 50)
  [ -n "$dialog" ] && break
  xdotool key Escape; sleep 0.5
done
[ -n "$dialog" ] || fail "no Save As dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool type --delay 20 "$doc"
xdotool key Return
win=$(wait_window "Pelm - $doc")
[ -n "$win" ] || fail "Save As did not name the document"
cp "$doc" "$work/saved.PEL"
kill "$pid"
wait "$pid" 2>/dev/null

# 4. The same clock leaves a named document's quotation alone, and closing asks nothing.
faketime -f '+0 x60' "$pelm" "$doc" >"$work/out.log" 2>&1 &
pid=$!
win=$(wait_window "Pelm - $doc" 300)
[ -n "$win" ] || fail "the document did not open under its name"
sleep 2
first=$(picture "$win")
for _ in $(seq 15); do
  sleep 1
  [ "$(picture "$win")" = "$first" ] || fail "the timer replaced the document's quotation"
done
# The end of the session closes it without a question: nothing of the document changed.
kill -TERM "$pid"
wait_exit
cmp -s "$doc" "$work/saved.PEL" || fail "the document changed on the disk"
echo "named document: passed"
