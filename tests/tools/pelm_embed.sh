#!/usr/bin/env bash
# pelm-embed as a user runs it, against the library's recording test server on a private
# session bus: a scripted new object, its info and pictures, editing it again, the errors for
# a damaged object file and wrong usage, and a server killed mid-session.
# Arguments: pelm-embed, the test server.
set -u
if [ -z "${PELM_EMBED_TEST_BUS:-}" ]; then
  PELM_EMBED_TEST_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
embed="$1"
server="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PELM_WINDIR="$work/win" FAKE_OLE_LOG="$work/server.log"
mkdir -p "$PELM_WINDIR"
printf 'WIN16REG 1\nFakeClass\\protocol\\StdFileEditing\\server=%s\n' "$server" >"$PELM_WINDIR/REG.DAT"

fail() { echo "FAIL: $*"; echo "--- server log"; cat "$FAKE_OLE_LOG" 2>/dev/null; exit 1; }
obj="$work/q.obj"

# A new object, shown, changed, updated and closed by script.
"$embed" --class FakeClass --size 8000x3000 --script 'show;wait changed;update;close' new "$obj" \
  || fail "new exited with $?"
grep -qx "SetDocDimensions 0 0 8000 3000" "$FAKE_OLE_LOG" || fail "the size did not reach the server"
grep -qx "SetHostNames pelm-embed|q.obj" "$FAKE_OLE_LOG" || fail "the host names did not reach the server"
info=$("$embed" info "$obj") || fail "info exited with $?"
expected="class FakeClass
Native 16 bytes
METAFILEPICT 80 bytes, 2000 x 1000 (0.01 mm)
BITMAP 90 bytes, 8 x 4 pixels"
[ "$info" = "$expected" ] || fail "info printed: $info"
# The first native byte counts the server's changes: shown once.
[ "$(head -c 40 "$obj" | tail -c 1 | od -An -tu1 | tr -d ' ')" = 2 ] || fail "the update did not reach the file"

# The stored picture, without the server.
"$embed" show "$obj" "$work/q.png" || fail "show png exited with $?"
[ "$(identify -format "%m %wx%h" "$work/q.png")" = "PNG 75x37" ] || fail "the PNG is $(identify "$work/q.png")"
"$embed" show "$obj" "$work/q.svg" || fail "show svg exited with $?"
grep -q '<svg' "$work/q.svg" || fail "no SVG written"
"$embed" show "$obj" "$work/q.wmf" || fail "show wmf exited with $?"
wmf2svg "$work/q.wmf" | grep -q '<svg' || fail "wmf2svg cannot read the picture"

# Edited again: the server gets the stored native data back.
: >"$FAKE_OLE_LOG"
"$embed" --class FakeClass --script 'store' edit "$obj" || fail "edit exited with $?"
grep -qx "SetData Native 16" "$FAKE_OLE_LOG" || fail "edit did not hand over the native data"

# Errors: a damaged object file, wrong usage, an unregistered class.
printf 'PELM-EMBED 1\nclass FakeClass\nnative 999\nshort' >"$work/bad.obj"
"$embed" info "$work/bad.obj" 2>"$work/err"; rc=$?
[ $rc = 1 ] && grep -q damaged "$work/err" || fail "a damaged file gave $rc: $(cat "$work/err")"
"$embed" frobnicate 2>/dev/null; [ $? = 2 ] || fail "wrong usage is not status 2"
"$embed" --size 5x5 new "$work/x.obj" 2>/dev/null; [ $? = 1 ] || fail "an absurd size was taken"
"$embed" --class NoSuchClass --script 'store' new "$work/x.obj" 2>"$work/err"; rc=$?
[ $rc = 1 ] && grep -q "not registered" "$work/err" || fail "an unknown class gave $rc: $(cat "$work/err")"

# The server killed mid-session: a clear error, and the object file as it was.
cp "$obj" "$work/before.obj"
: >"$FAKE_OLE_LOG"
"$embed" --class FakeClass --script 'wait closed' edit "$obj" 2>"$work/err" &
client=$!
for _ in $(seq 100); do grep -q '^Start' "$FAKE_OLE_LOG" 2>/dev/null && grep -q 'SetHostNames' "$FAKE_OLE_LOG" && break; sleep 0.1; done
pid=$(sed -n 's/^Start \([0-9]*\).*/\1/p' "$FAKE_OLE_LOG" | head -1)
[ -n "$pid" ] || fail "no server started"
kill -9 "$pid"
wait "$client"; rc=$?
[ $rc = 1 ] || fail "the client ended with $rc after its server was killed"
grep -q "the server ended" "$work/err" || fail "no clear error: $(cat "$work/err")"
cmp -s "$obj" "$work/before.obj" || fail "the object file changed"
echo "pelm-embed: all passed"
