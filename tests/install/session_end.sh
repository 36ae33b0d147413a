#!/usr/bin/env bash
# The end of the desktop session (SIGTERM, SIGHUP) closes the main window through its close
# steps: the window position is written and the program ends by itself.
set -u
pelm=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'kill -KILL $pid 2>/dev/null; rm -rf "$work"' EXIT

for sig in TERM HUP; do
  rm -f "$work/PELM.INI"
  PELM_WINDIR=$work QT_QPA_PLATFORM=offscreen "$pelm" >"$work/out" 2>&1 &
  pid=$!
  sleep 2
  kill -0 $pid 2>/dev/null || fail "pelm ended before SIG$sig: $(cat "$work/out")"
  kill -$sig $pid
  for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "pelm still runs 5 s after SIG$sig"
  wait $pid
  status=$?
  [ $status -eq 0 ] || fail "SIG$sig: exit status $status"
  grep -q '^WinPos=-\?[0-9]*,-\?[0-9]*,-\?[0-9]*,-\?[0-9]*' "$work/PELM.INI" 2>/dev/null ||
    fail "SIG$sig left no WinPos line: $(cat "$work/PELM.INI" 2>/dev/null)"
done
echo "session end: ok"
