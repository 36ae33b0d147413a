#!/usr/bin/env bash
# Crash test: the real program under a private X server is killed (SIGKILL) at a random moment
# while it squishes a large quote file, saves a document, adds a quotation, merges PELM.ADD and
# writes its settings. After every kill the files must be the old ones or the new ones (or a
# complete copy the program names), never less, and the next start must run.
#   kill.sh PELM [ROUNDS]    ROUNDS kills of each operation (default $KILL_ROUNDS, else 4)
set -u
pelm="$1"
rounds=${2:-${KILL_ROUNDS:-4}}
work=$(mktemp -d)
pid=""
trap 'kill -9 "$pid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

export PELM_WINDIR="$work/win"
quotes="$work/quotes"
mkdir -p "$PELM_WINDIR" "$quotes"
kills=0
finished=0    # kills that came after the program had ended
declare -A outcomes   # operation -> "old" and "new" counts
outcome() { outcomes[$1 $2]=$(( ${outcomes[$1 $2]:-0} + 1 )); }

fail() { echo "FAIL: $*"; cat "$work/out.log" 2>/dev/null | tail -20; exit 1; }

. "$(dirname "$0")/xserver.sh"
private_home
start_xserver || fail "no X server came up"

# A random pause of up to $1 milliseconds.
pause() { sleep "$(awk -v ms=$((RANDOM % $1)) 'BEGIN { printf "%.3f", ms / 1000 }')"; }

# The first visible window whose title is exactly $1, waited for up to $2 tenths of a second.
wait_window() {
  local w
  for _ in $(seq "${2:-100}"); do
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return; }
    done
    kill -0 "$pid" 2>/dev/null || return
    sleep 0.1
  done
}

focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }

start() {
  "$pelm" "$@" >"$work/out.log" 2>&1 &
  pid=$!
}

kill_now() {
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
  else
    finished=$((finished + 1))
  fi
  wait "$pid" 2>/dev/null
  pid=""
  kills=$((kills + 1))
}

settings() {
  local squish=${1:-FALSE}
  printf '[Other]\r\nKeep=this\r\n[Pelm]\r\nVersion=2.0\r\nQuoteFilePath=%s/\r\n' "$quotes" >"$PELM_WINDIR/PELM.INI"
  printf 'Options=5,MS Serif,16,0,FALSE,FALSE,-31,0,MS Sans Serif,32,0,FALSE,FALSE,-13,0,FALSE,0,FALSE,%s,FALSE,FALSE,FALSE,FALSE\r\n' \
    "$squish" >>"$PELM_WINDIR/PELM.INI"
  printf 'MoreOptions=FALSE,TRUE,FALSE,32,32,1\r\nWinPos=20,20,420,220\r\n' >>"$PELM_WINDIR/PELM.INI"
}

# $1 numbered quotations of the part $2, one a line, each ended by CR LF. Each part has its
# own lines: a squish's temporary file left by a kill is no copy of another part's file.
quote_file() { awk -v n="$1" -v part="$2" 'BEGIN { for (i = 1; i <= n; i++) printf "Quotation number %d of the %s test, long enough to count - Author %d\r\n", i, part, i }'; }

# Lines of a file without their CR LF, empty ones left out, sorted.
lines_of() { tr -d '\r' <"$1" | grep -v '^$' | sort; }

# The next start takes whatever the kill left: it must come up and show a quotation.
check_restart() {
  start
  local w
  w=$(wait_window "Pelm" 150)
  [ -n "$w" ] || fail "$1: the program did not come up again after a kill"
  kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""
}

# ---- Squish: the file is the old one or the old one without exactly one line.
quote_file 150000 squish >"$work/big.dat"
lines_of "$work/big.dat" >"$work/big.lines"
for r in $(seq "$rounds"); do
  cp "$work/big.dat" "$quotes/PELM.DAT"
  settings TRUE
  start
  w=$(wait_window "Pelm") ; [ -n "$w" ] || fail "squish: no window"
  focus "$w"
  xdotool key ctrl+d
  b=$(wait_window "Really Delete Quote?" 50); [ -n "$b" ] || fail "squish: no confirmation"
  focus "$b"; xdotool key y
  pause 120
  kill_now
  if ! cmp -s "$quotes/PELM.DAT" "$work/big.dat"; then
    lines_of "$quotes/PELM.DAT" >"$work/now.lines"
    gone=$(comm -23 "$work/big.lines" "$work/now.lines" | wc -l)
    extra=$(comm -13 "$work/big.lines" "$work/now.lines" | wc -l)
    [ "$gone" = 1 ] && [ "$extra" = 0 ] || fail "squish round $r: $gone lines lost, $extra foreign"
    outcome squish new
  else
    outcome squish old
  fi
done
check_restart squish

# ---- Document save: the document is the old one or a whole new one.
quote_file 50 save >"$quotes/PELM.DAT"
settings
doc="$work/kill test.PEL"
start
w=$(wait_window "Pelm"); [ -n "$w" ] || fail "save: no window"
focus "$w"; xdotool key alt+f; sleep 0.3; xdotool key a
d=$(wait_window "File Save As" 50); [ -n "$d" ] || fail "save: no Save As dialog"
focus "$d"; sleep 0.3; xdotool type --delay 10 "$doc"; xdotool key Return
for _ in $(seq 50); do [ -f "$doc" ] && break; sleep 0.1; done
[ "$(stat -c %s "$doc" 2>/dev/null)" = 1518 ] || fail "save: the first document was not written"
kill -9 "$pid"; wait "$pid" 2>/dev/null
for r in $(seq "$rounds"); do
  cp "$doc" "$work/old.PEL"
  start "$doc"
  w=$(wait_window "Pelm - $doc"); [ -n "$w" ] || fail "save: the document did not open"
  focus "$w"
  xdotool key space; sleep 0.3
  xdotool key alt+f; sleep 0.2; xdotool key s
  pause 200
  kill_now
  size=$(stat -c %s "$doc" 2>/dev/null || echo none)
  [ "$size" = 1518 ] || fail "save round $r: the document has $size bytes"
  if ! cmp -s "$doc" "$work/old.PEL"; then
    text=$(dd if="$doc" bs=1 skip=494 count=1024 2>/dev/null | tr -d '\0')
    grep -qF "$text" "$quotes/PELM.DAT" || fail "save round $r: the new document holds no quotation of the file"
    outcome save new
  else
    outcome save old
  fi
done

# ---- Add: the file is the old one or the old one with the new line.
quote_file 2000 add >"$work/add.dat"
for r in $(seq "$rounds"); do
  cp "$work/add.dat" "$quotes/PELM.DAT"
  settings
  start
  w=$(wait_window "Pelm"); [ -n "$w" ] || fail "add: no window"
  focus "$w"; xdotool key ctrl+a
  d=$(wait_window "Add a Quote" 50); [ -n "$d" ] || fail "add: no dialog"
  focus "$d"; sleep 0.2
  xdotool type --delay 5 "Added in round $r"
  xdotool key Return
  pause 150
  kill_now
  lines_of "$work/add.dat" >"$work/old.lines"
  lines_of "$quotes/PELM.DAT" >"$work/now.lines"
  if ! cmp -s "$work/old.lines" "$work/now.lines"; then
    [ -z "$(comm -23 "$work/old.lines" "$work/now.lines")" ] || fail "add round $r: an old line is lost"
    extra=$(comm -13 "$work/old.lines" "$work/now.lines")
    [ "$extra" = "Added in round $r" ] || fail "add round $r: the new lines are: $extra"
    outcome add new
  else
    outcome add old
  fi
done

# ---- Merge: the file is the old one or the old one with every addition; PELM.ADD is kept.
quote_file 3000 merge >"$work/merge.dat"
awk 'BEGIN { for (i = 1; i <= 30000; i++) printf "Addition %d waiting beside the quote file - Merger\r\n", i }' >"$work/merge.add"
lines_of "$work/merge.dat" >"$work/old.lines"
cat "$work/merge.dat" "$work/merge.add" >"$work/merged.dat"
lines_of "$work/merged.dat" >"$work/merged.lines"
for r in $(seq "$rounds"); do
  cp "$work/merge.dat" "$quotes/PELM.DAT"
  cp "$work/merge.add" "$quotes/PELM.ADD"
  settings
  start
  b=$(wait_window "Adding PELM.ADD file to PELM.DAT"); [ -n "$b" ] || fail "merge: no question"
  focus "$b"; xdotool key y
  pause 400
  kill_now
  cmp -s "$quotes/PELM.ADD" "$work/merge.add" || fail "merge round $r: PELM.ADD changed"
  lines_of "$quotes/PELM.DAT" | grep -v '^//PELM.ADD added' >"$work/now.lines"
  if cmp -s "$work/now.lines" "$work/old.lines"; then
    outcome merge old
  elif cmp -s "$work/now.lines" "$work/merged.lines"; then
    outcome merge new
  else
    fail "merge round $r: the quote file is neither the old one nor the merged one"
  fi
done

rm -f "$quotes/PELM.ADD"

# ---- Settings: Tab writes MoreOptions, Esc the window's place; every key stays whole.
quote_file 50 settings >"$quotes/PELM.DAT"
for r in $(seq "$rounds"); do
  settings
  cp "$PELM_WINDIR/PELM.INI" "$work/old.ini"
  start
  w=$(wait_window "Pelm"); [ -n "$w" ] || fail "settings: no window"
  focus "$w"
  xdotool key Tab Tab Tab Escape
  pause 150
  kill_now
  ini="$PELM_WINDIR/PELM.INI"
  tr -d '\r' <"$ini" >"$work/now.ini"
  for key in '^\[Other\]$' '^Keep=this$' '^\[Pelm\]$' '^Version=2.0$' "^QuoteFilePath=$quotes/\$" '^Options=5,MS Serif' \
      '^MoreOptions=(TRUE|FALSE),TRUE,FALSE,32,32,1$' '^WinPos=-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+$'; do
    grep -Eq "$key" "$work/now.ini" || fail "settings round $r: no line matches $key"
  done
  if cmp -s "$ini" "$work/old.ini"; then outcome settings old; else outcome settings new; fi
done
check_restart settings

summary=""
for op in squish save add merge settings; do
  summary+=" $op ${outcomes[$op old]:-0} old/${outcomes[$op new]:-0} new;"
done
echo "kill: $kills kills ($rounds of each of 5 operations), $finished after the program had ended; nothing lost."
echo "kill: files found afterwards:$summary"
