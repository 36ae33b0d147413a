#!/usr/bin/env bash
# End to end: Pelm as a screen reader reads it. Pelm runs under a private X server and a
# private session bus with the accessibility bus of at-spi2-core; atspi_tree.py dumps the
# tree over AT-SPI. Checks: the quotation and its byline are readable; the File menu lists its
# items with their states; each control of the options dialog has the label the user sees and
# its state; the delete question has its text and its Yes and No buttons; the help viewer
# names its index and closes with Esc; after five more dialogs have come and gone, neither
# the tree nor the X server holds any of them.
set -u
pelm="$1"
here=$(cd "$(dirname "$0")" && pwd)

launcher=""
for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$l" ] && { launcher=$l; break; }
done
[ -n "$launcher" ] || { echo "skipped: at-spi2-core is not installed"; exit 0; }
command -v dbus-run-session >/dev/null || { echo "skipped: dbus-run-session is not installed"; exit 0; }
# The system's Python has the bindings of the Debian package (a python3 first on PATH may not).
py=""
for p in /usr/bin/python3 python3; do
  "$p" -c 'import pyatspi' 2>/dev/null && { py=$p; break; }
done
[ -n "$py" ] || { echo "skipped: python3-pyatspi is not installed"; exit 0; }
if [ -z "${PELM_PRIVATE_BUS:-}" ]; then
  PELM_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pid=""
busPid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; [ -n "$busPid" ] && kill "$busPid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

export PELM_WINDIR="$work/win"
mkdir -p "$PELM_WINDIR" "$work/quotes"
printf '%s\r\n' 'Less is more. - Ludwig Mies' >"$work/quotes/PELM.DAT"
printf '[Pelm]\r\nQuoteFilePath=%s/\r\n' "$work/quotes" >"$PELM_WINDIR/PELM.INI"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

. "$here/xserver.sh"
start_xserver || { echo "FAIL: no X server came up"; exit 1; }

"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
busPid=$!
busUp=""
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    busUp=1
    break
  fi
  sleep 0.1
done
[ -n "$busUp" ] || { echo "skipped: the accessibility bus of at-spi2-core does not start here"; cat "$work/bus.log"; exit 0; }

QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$pelm" >"$work/out.log" 2>&1 &
pid=$!

fail() { echo "FAIL: $*"; echo "--- tree"; cat "$work/tree.txt" 2>/dev/null; echo "--- output"; cat "$work/out.log"; exit 1; }

dump() { "$py" "$here/atspi_tree.py" pelm 100 >"$work/tree.txt" 2>"$work/dump.err" || fail "no tree: $(cat "$work/dump.err")"; }
# A line of the tree that matches (an extended regular expression), or nothing.
line() { grep -E -m1 -- "$1" "$work/tree.txt"; }
has() { line "$1" >/dev/null || fail "${2:-no line like: $1}"; }
# The line for an object of this role and name has (or, with !, lacks) the state.
state() { # role name state [!]
  local l
  l=$(line "^ *$1 \| $2 \|") || fail "no $1 named \"$2\""
  local states
  states=$(echo "$l" | awk -F' \\| ' '{print $3}')
  if [ "${4:-}" = "!" ]; then
    echo ",$states," | grep -q ",$3," && fail "$1 \"$2\" is $3: $l"
  else
    echo ",$states," | grep -q ",$3," || fail "$1 \"$2\" is not $3: $l"
  fi
  return 0
}
wait_gone() { for _ in $(seq 50); do [ -z "$(find_window "$1")" ] && return 0; sleep 0.1; done; fail "\"$1\" did not close"; }

win=$(wait_main_window)
[ -n "$win" ] || fail "the Pelm window did not appear"
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 1

# The main window: the frame, its menu bar, and the quotation with its byline on their lines.
dump
has '^  frame \| Pelm \|' "the main window is not a frame named Pelm"
has '^ *menu bar \|' "the main window has no menu bar"
has '^ *label \| Less is more\.\\n\\n- Ludwig Mies \|' "the quotation and its byline cannot be read"

# The File menu, opened with its mnemonic: every item with its state; Save is grayed until the
# document has a name.
xdotool key alt+f
sleep 1
dump
for item in New 'Open\.\.\.' Save 'Delete Quote\.\.\.' 'Edit Quote File' 'Import\.\.\.' Exit; do
  has "^ *menu item \| $item \|" "the File menu does not list \"$item\""
done
state 'menu item' 'Open\.\.\.' enabled
state 'menu item' Save enabled !
has '^ *menu item \| Delete Quote\.\.\. \|.*\| [^|]*Ctrl\+D[^|]* \|' "Delete Quote does not tell its key Ctrl+D"
xdotool key Escape Escape
sleep 0.5

# The options dialog: each field is named by the text before it and holds its number; each
# check box has its words and its state; OK is the default button.
xdotool key ctrl+o
[ -n "$(wait_window 'Other Pelm Options')" ] || fail "the options dialog did not open"
sleep 0.5
dump
has '^  dialog \| Other Pelm Options \|' "the options dialog is not a dialog of that name"
for field in 'Height:32' 'Width:32' 'Shadow Border Width:1' 'Minutes to next quote:5'; do
  has "^ *(text|entry) \| ${field%%:*} \|[^|]*\| ${field##*:} \|" "no field \"${field%%:*}\" holding ${field##*:}"
done
has '^ *(panel|grouping) \| Quote Border \|' "the group box \"Quote Border\" is missing"
state 'check box' 'Scaleable Quotation Marks' checked !
state 'check box' 'Scribe Line Around Quote' checked
state 'check box' 'Squish file on delete' checked !
state 'push button' OK is-default
state 'push button' Apply is-default !
has '^ *push button \| Cancel \|' "no Cancel button"
has '^ *push button \| Help \|' "no Help button"
xdotool key Escape
wait_gone 'Other Pelm Options'

# The delete question: its text and its two buttons.
xdotool key ctrl+d
[ -n "$(wait_window 'Really Delete Quote?')" ] || fail "the delete question did not appear"
sleep 0.5
dump
has '^  alert \| Really Delete Quote\? \|' "the delete question is not an alert"
question=$(line '^ *label \| [^|]*\?[^|]* \|') || fail "the question's text cannot be read"
has '^ *push button \| Yes \|' "no Yes button"
has '^ *push button \| No \|' "no No button"
xdotool key n
wait_gone 'Really Delete Quote?'

# The help viewer: its topic is read as text; its Search dialog names the keyword field and the
# list; Esc closes both (without a window manager there is no other key for that).
xdotool key F1
[ -n "$(wait_window 'Pelm Help')" ] || fail "the help viewer did not open"
sleep 0.5
dump
has 'Pelm shows one quotation at a time' "the help viewer's topic cannot be read"
xdotool key alt+s
[ -n "$(wait_window 'Search')" ] || fail "Alt+S did not open the help viewer's Search"
sleep 0.5
dump
has '^ *(text|entry) \| Type a word' "the help viewer's keyword field has no name"
has '^ *list \| Keywords: \|' "the help viewer's keyword list has no name"
xdotool key Escape
wait_gone 'Search'
xdotool key Escape
wait_gone 'Pelm Help'

# Five more dialogs, and nothing of them stays.
for _ in 1 2 3 4 5; do
  xdotool key ctrl+o
  [ -n "$(wait_window 'Other Pelm Options')" ] || fail "the options dialog did not open again"
  xdotool key Escape
  wait_gone 'Other Pelm Options'
done
sleep 1
dump
tops=$(grep -c -E '^  [a-z]' "$work/tree.txt")
[ "$tops" = 1 ] || fail "the tree holds $tops top-level objects, not only the main window"
left=$(xwininfo -root -tree | grep -c -E '"(Other Pelm Options|Really Delete Quote\?)"')
[ "$left" = 0 ] || fail "$left closed dialogs stay on the X server"
kill -0 "$pid" 2>/dev/null || fail "Pelm ended"
echo "ok"
