#!/usr/bin/env bash
# End to end: the quote file changes under a running Pelm, and Delete must change no line but
# the one it deletes.
#  1. An editor beside Pelm: four lines, squish on, --seed 1, Space three times; outside Pelm
#     the first line is shortened and the new file renamed over the old one; Backspace,
#     Ctrl+D, Yes.
#  2. Two running copies on one quote file: the first (squish off) steps three times; the
#     second (squish on) deletes its quotation; then the first steps back and deletes.
# After each, every line of the quote file is a line it held (or, for a delete without squish,
# one such line marked "//" in its first two bytes), and at most the lines deleted are gone.
set -u
pelm="$1"
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

quotes="$work/quotes"
mkdir -p "$quotes"

fail() { echo "FAIL: $*"; tail -20 "$work"/*.log 2>/dev/null; exit 1; }

. "$(dirname "$0")/xserver.sh"
private_home
start_xserver || fail "no X server came up"

# A settings folder for one copy: the shared quote folder, squish on or off, the window's place.
settings() { # folder TRUE|FALSE [x,y]
  mkdir -p "$1"
  printf '[Pelm]\r\nVersion=2.0\r\nQuoteFilePath=%s/\r\n' "$quotes" >"$1/PELM.INI"
  printf 'Options=5,MS Serif,16,0,FALSE,FALSE,-31,0,MS Sans Serif,32,0,FALSE,FALSE,-13,0,FALSE,0,FALSE,%s,FALSE,FALSE,FALSE,FALSE\r\n' \
    "$2" >>"$1/PELM.INI"
  printf 'MoreOptions=FALSE,TRUE,FALSE,32,32,1\r\nWinPos=%s,420,220\r\n' "${3:-20,20}" >>"$1/PELM.INI"
}

# Starts a copy with its settings folder; sets started to its pid.
start() { # folder log args...
  local folder=$1 log=$2
  shift 2
  PELM_WINDIR="$folder" "$pelm" "$@" >"$work/$log.log" 2>&1 &
  started=$!
  pids+=("$started")
}

# The main window of another copy than the one whose window is given (a search by process
# does not find Qt's windows on every server), or nothing after 30 s.
other_main_window() { # window
  local w width
  for _ in $(seq 300); do
    for w in $(xdotool search --onlyvisible --name '^Pelm' 2>/dev/null); do
      [ "$w" = "$1" ] && continue
      width=$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
      [ "${width:-0}" -ge 200 ] && { echo "$w"; return; }
    done
    sleep 0.1
  done
}

focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }

keys() { # window keys...
  local w=$1
  shift
  for k in "$@"; do focus "$w"; xdotool key "$k"; sleep 0.6; done
}

# Ctrl+D in the window, then Yes to the question; a message instead (the quotation on show is
# no line of the file) is closed with Enter.
delete_in() { # window
  keys "$1" ctrl+d
  local b
  b=$(wait_window "Really Delete Quote?" 30)
  if [ -n "$b" ]; then
    focus "$b"; xdotool key y
  else
    b=$(wait_window "Error" 30)
    [ -n "$b" ] && { focus "$b"; xdotool key Return; }
  fi
  sleep 1.5
}

close_all() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  pids=()
}

# Every line of the quote file is one of the given file's lines, or one of them marked "//";
# at most $2 of them are gone.
check_lines() { # original-file most-gone what
  tr -d '\r' <"$1" | sort >"$work/was"
  tr -d '\r' <"$quotes/PELM.DAT" | sort >"$work/now"
  local line foreign=0 marked=0
  while IFS= read -r line; do
    grep -qxF -- "$line" "$work/was" && continue
    if [ "${line:0:2}" = "//" ] && cut -c3- "$work/was" | grep -qxF -- "${line:2}"; then
      marked=$((marked + 1)); continue
    fi
    echo "changed line: $line"; foreign=$((foreign + 1))
  done <"$work/now"
  [ "$foreign" = 0 ] || fail "$3: $foreign lines changed that were not deleted"
  local gone
  gone=$(comm -23 "$work/was" "$work/now" | wc -l)
  [ "$gone" -le "$2" ] || fail "$3: $gone lines gone, at most $2 deleted"
  echo "$3: $gone lines deleted or marked ($marked marked), no other line changed"
}

four() { # first line
  printf '%s\r\n' "$1" "Second quotation of the file - Beta" "Third quotation of the file - Gamma" \
    "Fourth quotation of the file - Delta"
}

# ---- 1. An editor changes the file beside Pelm.
four "First quotation of the file - Alpha" >"$quotes/PELM.DAT"
settings "$work/one" TRUE
start "$work/one" one --seed 1
w=$(wait_main_window); [ -n "$w" ] || fail "editor case: no window"
keys "$w" space space space
four "First - Alpha" >"$work/edited"
cp "$work/edited" "$quotes/PELM.DAT.new" && mv "$quotes/PELM.DAT.new" "$quotes/PELM.DAT"
keys "$w" BackSpace
delete_in "$w"
check_lines "$work/edited" 1 "editor beside Pelm"
close_all

# ---- 2. Two running copies, one squishes, the other marks.
for first in "Alpha one - A" "Beta two - B" "Gamma three - C" "Delta four - D" "Epsilon five - E" \
  "Zeta six - F" "Eta seven - G" "Theta eight - H"; do printf '%s\r\n' "$first"; done >"$quotes/PELM.DAT"
cp "$quotes/PELM.DAT" "$work/original"
settings "$work/mark" FALSE
settings "$work/squish" TRUE 500,400
start "$work/mark" mark --seed 1
a=$(wait_main_window); [ -n "$a" ] || fail "two copies: no window of the first"
keys "$a" space space space
start "$work/squish" squish --seed 7
b=$(other_main_window "$a"); [ -n "$b" ] || fail "two copies: no window of the second"
delete_in "$b"
cmp -s "$quotes/PELM.DAT" "$work/original" && fail "two copies: the second copy deleted nothing"
keys "$a" BackSpace
delete_in "$a"
check_lines "$work/original" 2 "two running copies"
close_all
echo "ok"
