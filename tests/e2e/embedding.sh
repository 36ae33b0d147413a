#!/usr/bin/env bash
# End to end: pelm-embed embeds Pelm quotations through the session bus, with the real program
# under a private X server and a private bus. A new object with a scripted edit (next
# quotation, Update) reaches the object file, whose picture wmf2svg reads; edit hands the
# same quotation back; a killed client leaves no server behind; a killed server gives the
# client an error and leaves the object intact; two clients at once get a server each.
# Arguments: pelm, pelm-embed.
set -u
[ -n "${PELM_E2E_TRACE:-}" ] && set -x
if [ -z "${PELM_E2E_BUS:-}" ]; then
  PELM_E2E_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
pelm="$1"
embed="$2"
work=$(mktemp -d)
client=""
trap 'kill $client 2>/dev/null; pkill_servers; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
export PELM_WINDIR="$work/win" WIN16_OLE_TIMEOUT_MS=20000
mkdir -p "$PELM_WINDIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# The servers this script started: Pelm processes started with -Embedding and our windir.
servers() {
  local p
  for p in $(pgrep -x "$(basename "$pelm")" 2>/dev/null); do
    tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qx "PELM_WINDIR=$PELM_WINDIR" && echo "$p"
  done
}
pkill_servers() { local p; for p in $(servers); do kill -9 "$p" 2>/dev/null; done; }
fail() { echo "FAIL: $*"; cat "$work"/*.err 2>/dev/null; exit 1; }

. "$(dirname "$0")/xserver.sh"
private_home
start_xserver || fail "no X server came up"

wait_title() { wait_window "$1" 200; }
# Two object files alike but for the native data's painted flag, a painting work value that
# says only whether the server had painted when it handed the data out.
same_object() {
  local f at
  cp "$1" "$work/same.a"; cp "$2" "$work/same.b"
  for f in "$work/same.a" "$work/same.b"; do
    at=$(grep -abo '^native 1518$' "$f" | head -1 | cut -d: -f1)
    [ -n "$at" ] && printf '\0\0' | dd of="$f" bs=1 seek=$((at + 12 + 4)) conv=notrunc status=none
  done
  cmp -s "$work/same.a" "$work/same.b"
}
native() { "$embed" info "$1" | sed -n 's/^Native \([0-9]*\) bytes$/\1/p'; }

# Pelm writes its registration entries at start.
"$pelm" >"$work/first.err" 2>&1 &
first=$!
win=$(wait_title "Pelm")
kill "$first" 2>/dev/null; wait "$first" 2>/dev/null

# 1. A new object, edited by keys: next quotation, then Update.
"$embed" new "$work/q.obj" 2>"$work/new.err" &
client=$!
win=$(wait_title "Pelm - q.obj in pelm-embed")
if [ -z "$win" ]; then
  kill "$client" 2>/dev/null; wait "$client" 2>/dev/null; client=""
  fail "no Pelm window for the object"
fi
[ -f "$work/q.obj" ] || fail "the new object was not stored"
before=$(md5sum <"$work/q.obj")
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5
xdotool key space; sleep 1
xdotool key ctrl+u
for _ in $(seq 100); do [ "$(md5sum <"$work/q.obj")" != "$before" ] && break; sleep 0.1; done
[ "$(md5sum <"$work/q.obj")" != "$before" ] || fail "Update did not reach the object file"
[ "$(native "$work/q.obj")" = 1518 ] || fail "the native data is not a 1518-byte document"
"$embed" show "$work/q.obj" "$work/q.wmf" && wmf2svg "$work/q.wmf" | grep -q '<svg' || fail "wmf2svg cannot read the picture"
"$embed" show "$work/q.obj" "$work/q.png" || fail "show drew nothing"

# 2. The client killed: its server ends within a few seconds.
kill -9 "$client"; wait "$client" 2>/dev/null; client=""
for _ in $(seq 50); do [ -z "$(servers)" ] && break; sleep 0.1; done
[ -z "$(servers)" ] || fail "a server outlived its killed client"

# 3. Edit: the server gets the stored quotation back and hands the same one out.
cp "$work/q.obj" "$work/stored.obj"
"$embed" --script 'store' edit "$work/q.obj" 2>"$work/edit.err" || fail "edit failed"
"$embed" show "$work/stored.obj" "$work/a.wmf"; "$embed" show "$work/q.obj" "$work/b.wmf"
# The look and the quotation, from the window's rectangle on: the painted flag before it only
# says whether the server had painted yet when it handed the data out.
cmp -s -i 47 -n 600 "$work/q.obj" "$work/stored.obj" || fail "edit changed the quotation"

# 4. The server killed mid-session: an error, and the object as it was.
"$embed" --script 'wait closed' edit "$work/q.obj" 2>"$work/killed.err" &
client=$!
for _ in $(seq 200); do [ -n "$(servers)" ] && break; sleep 0.1; done
sleep 1
kill -9 $(servers)
wait "$client"; rc=$?; client=""
[ $rc = 1 ] && grep -q "server ended" "$work/killed.err" || fail "the client said $rc: $(cat "$work/killed.err")"
same_object "$work/q.obj" "$work/stored.obj" || fail "the object changed when its server was killed"

# 5. Two clients at once, each with a server of its own.
"$embed" --script 'store' new "$work/one.obj" 2>"$work/one.err" & a=$!
"$embed" --script 'store' new "$work/two.obj" 2>"$work/two.err" & b=$!
wait $a || fail "the first of two clients failed"
wait $b || fail "the second of two clients failed"
[ "$(native "$work/one.obj")" = 1518 ] && [ "$(native "$work/two.obj")" = 1518 ] || fail "two clients: no objects"
# 6. A link follows its document: the document saved in the server reaches the linked object.
native_bytes() { # object file, output: the stored native data
  local at
  at=$(grep -abo '^native 1518$' "$1" | head -1 | cut -d: -f1)
  [ -n "$at" ] && dd if="$1" of="$2" bs=1 skip=$((at + 12)) count=1518 status=none
}
native_bytes "$work/one.obj" "$work/doc.PEL" || fail "no native data to make a document of"
"$embed" link "$work/doc.PEL" "$work/l.obj" 2>"$work/link.err" &
client=$!
win=$(wait_title "Pelm - $work/doc.PEL")
[ -n "$win" ] || fail "no Pelm window for the linked document"
before=$(md5sum <"$work/doc.PEL")
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5
xdotool key space; sleep 1
xdotool key alt+f; sleep 0.5; xdotool key s
for _ in $(seq 100); do [ "$(md5sum <"$work/doc.PEL")" != "$before" ] && break; sleep 0.1; done
[ "$(md5sum <"$work/doc.PEL")" != "$before" ] || fail "Save did not write the linked document"
for _ in $(seq 50); do native_bytes "$work/l.obj" "$work/l.native" && cmp -s "$work/l.native" "$work/doc.PEL" && break; sleep 0.1; done
cmp -s "$work/l.native" "$work/doc.PEL" || fail "the linked object did not follow the saved document"
# 7. Save As in the server: the link follows the document to its new name.
xdotool key alt+f; sleep 0.5; xdotool key a
dialog=$(wait_window "File Save As" 100)
[ -n "$dialog" ] || fail "no Save As dialog in the linked server"
sleep 0.5
xdotool type --delay 20 "$work/moved.PEL"; xdotool key Return
[ -n "$(wait_title "Pelm - $work/moved.PEL")" ] || fail "Save As did not rename the linked document"
for _ in $(seq 50); do "$embed" info "$work/l.obj" | grep -qx "link $work/moved.PEL" && break; sleep 0.1; done
"$embed" info "$work/l.obj" | grep -qx "link $work/moved.PEL" || fail "the link did not follow Save As: $("$embed" info "$work/l.obj" | grep '^link')"
native_bytes "$work/l.obj" "$work/l.native" && cmp -s "$work/l.native" "$work/moved.PEL" || fail "the linked object does not hold the renamed document"
kill "$client" 2>/dev/null; wait "$client" 2>/dev/null; client=""
echo "embedding: all passed"
