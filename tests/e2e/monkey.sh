#!/usr/bin/env bash
# A user's random session: the real program under a private X server gets random keys, clicks
# and menu choices on a copy of a quote file for a while, and is started again whenever it
# exits. Afterwards: no crash (every exit was a clean one), no hang (it still answers and
# closes), and every line of the quote file is an original line, a line added during the run,
# or an original marked as a comment (deleted ones are simply gone).
#   monkey.sh PELM [SECONDS]    default $MONKEY_SECONDS, else 40; MONKEY_SEED repeats a run
set -u
pelm=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
seconds=${2:-${MONKEY_SECONDS:-40}}
seed=${MONKEY_SEED:-$$}
RANDOM=$seed
work=$(mktemp -d)
pid=""
xvfb=""
trap 'kill -9 "$pid" 2>/dev/null; kill $xvfb 2>/dev/null; cd /; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

export PELM_WINDIR="$work/win"
quotes="$work/quotes"
mkdir -p "$PELM_WINDIR" "$quotes" "$work/cwd"
cd "$work/cwd" || exit 1
# Edit Quote File starts the user's editor: here one that changes nothing.
export VISUAL=true EDITOR=true

fail() { echo "FAIL (seed $seed): $*"; tail -30 "$work/out.log" 2>/dev/null; exit 1; }

. "$here/xserver.sh"
private_home
start_xserver || fail "no X server came up"

# The originals: upper case, digits and a '#'; the monkey types only lower case, so whatever
# it adds can be told apart from them.
{
  printf '// THE MONKEY TEST FILE\r\n'
  for i in $(seq 300); do
    printf 'Q%d ORIGINAL QUOTATION NUMBER %d^SECOND PART - AUTHOR %d #%d\r\n' "$i" "$i" "$i" "$i"
  done
} >"$work/original.dat"
cp "$work/original.dat" "$quotes/PELM.DAT"
printf '[Pelm]\r\nQuoteFilePath=%s/\r\n' "$quotes" >"$PELM_WINDIR/PELM.INI"
# The clipboard holds text in the monkey's own letters, so a paste adds nothing else.
printf 'pasted words - clipboard' | xclip -selection clipboard -i 2>/dev/null &

keys=(a b c d e f g h i j k l m n o p q r s t u v w x y z space space Return Return BackSpace Tab Delete
      Up Down Left Right Home End Escape y n
      ctrl+f ctrl+e ctrl+a ctrl+d ctrl+d ctrl+o ctrl+v F1 Return space BackSpace)
# Menu choices by their letters; Copy and Cut are left out, since the copied quotation would
# come back through Paste into the Add dialog as lines that are neither original nor typed.
menus=("alt+f n" "alt+f o" "alt+f s" "alt+f a" "alt+f q" "alt+f d" "alt+f e" "alt+f i" "alt+f x" "alt+e p"
       "alt+b n" "alt+b p" "alt+b f" "alt+b n" "alt+o q" "alt+o b" "alt+o c" "alt+o f" "alt+o o"
       "alt+h c" "alt+h s" "alt+h h" "alt+h a")

events=0 starts=0
start() {
  "$pelm" >>"$work/out.log" 2>&1 &
  pid=$!
  starts=$((starts + 1))
}

# A finished run must have ended cleanly; a signal or a sanitizer's report is a crash.
reap() {
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" = 0 ] || fail "the program ended with status $status"
  grep -q 'ERROR: AddressSanitizer\|runtime error:\|LeakSanitizer' "$work/out.log" && fail "a sanitizer report"
}

start
deadline=$((SECONDS + seconds))
while [ $SECONDS -lt $deadline ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    reap
    start
    sleep 0.5
  fi
  # A burst of events at whatever window has the focus: the program's main window, one of its
  # dialogs or message boxes.
  w=$(xdotool search --pid "$pid" --onlyvisible --name '.' 2>/dev/null | tail -1)
  [ -n "$w" ] && xdotool windowfocus "$w" 2>/dev/null
  burst=()
  for _ in $(seq 16); do
    burst+=("${keys[RANDOM % ${#keys[@]}]}")
  done
  xdotool key --delay 10 "${burst[@]}" 2>/dev/null
  events=$((events + ${#burst[@]}))
  case $((RANDOM % 4)) in
    0)
      read -r -a choice <<<"${menus[RANDOM % ${#menus[@]}]}"
      xdotool key --delay 120 "${choice[@]}" 2>/dev/null
      events=$((events + 1)) ;;
    1)
      if [ -n "$w" ]; then
        # Only the left button in the help viewer, as before: the test keeps its old mix.
        button=$((RANDOM % 3 == 0 ? 3 : 1))
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Pelm Help" ] && button=1
        xdotool mousemove --window "$w" $((RANDOM % 400)) $((RANDOM % 200)) click $button 2>/dev/null
        events=$((events + 1))
      fi ;;
  esac
done

# No hang: it still takes keys and closes (Esc closes dialogs and the main window, n declines
# a question), within a few seconds. The help viewer is left to close with the main window;
# the others each get a turn.
names() {
  for w in $(xdotool search --pid "$pid" --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w"; done | paste -sd '|'
}
# The keys are tried one at a time, and only until one of them closes a window: an n that
# follows an Esc which closed a dialog (the owner's keys go to its dialog) would reach the main
# window, whose unknown keys open Quick Help again.
windows() { xdotool search --pid "$pid" --onlyvisible --name '.' 2>/dev/null; }
close_by_keys() {
  local key before
  for _ in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || return 0
    for w in $(windows); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Pelm Help" ] && continue
      for key in "$@"; do
        before=$(windows)
        grep -qx "$w" <<<"$before" || break
        xdotool windowfocus "$w" 2>/dev/null && xdotool key "$key" 2>/dev/null
        sleep 0.15
        [ "$(windows)" = "$before" ] || break
      done
    done
    sleep 0.25
  done
  ! kill -0 "$pid" 2>/dev/null
}
if ! close_by_keys Escape n; then
  left=$(names)
  # Some window did not take Esc: the end of the session must still close the program.
  kill -TERM "$pid"
  close_by_keys n || fail "the program did not close: a hang (windows: $(names))"
  echo "monkey: note: windows left open after Esc: $left; closed by the end of the session"
fi
reap

# Every line: an original, an original marked as a comment, or one typed during the run (marked
# as a comment too when it was deleted again).
tr -d '\r' <"$work/original.dat" >"$work/original.lines"
sed 's|^..|//|' "$work/original.lines" >"$work/marked.lines"
bad=$(tr -d '\r' <"$quotes/PELM.DAT" | grep -v -x -F -f "$work/original.lines" | grep -v -x -F -f "$work/marked.lines" |
      grep -v -x -E '(//)?[a-z ^-]*' | grep -v '^//PELM.ADD added' || true)
[ -z "$bad" ] || fail "lines that are neither original, marked nor typed: $(echo "$bad" | head -5)"
kept=$(tr -d '\r' <"$quotes/PELM.DAT" | grep -c -x -F -f "$work/original.lines")
marked=$(tr -d '\r' <"$quotes/PELM.DAT" | grep -v -x -F -f "$work/original.lines" | grep -c -x -F -f "$work/marked.lines")
added=$(tr -d '\r' <"$quotes/PELM.DAT" | grep -c -x -E '[a-z ^-]+')
echo "monkey: $events events in ${seconds}s over $starts runs (seed $seed); nothing lost:" \
     "$kept originals kept, $marked marked, $((301 - kept - marked)) deleted, $added added"
