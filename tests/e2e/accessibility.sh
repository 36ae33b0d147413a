#!/usr/bin/env bash
# End to end: Pelm as a screen reader reads it. Pelm runs under a private X server and a
# private session bus with the accessibility bus of at-spi2-core; atspi_tree.py dumps the
# tree over AT-SPI. Checks: the quotation and its byline are readable; the File menu lists its
# items with their states, and the items of the open menu are read without '&' and key hint,
# the key given as the accelerator; the caption, its boxes and the system menu are objects; a
# new quotation is told as a name change; each control of the options, find, add and file
# dialogs and of the font chooser has the label the user sees and its state; the colour grid
# tells its colour and each move in it; About and Quick
# Help can be read; the delete question has its text and its Yes and No buttons; the help
# viewer's links are link objects that Tab focuses in turn and whose press jumps, and it names
# its index and closes with Esc; after five more dialogs have come and gone,
# neither the tree nor the X server holds any of them.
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
  # The accessibility bus puts its socket under XDG_RUNTIME_DIR (else under HOME, shared with
  # every other run): a folder of this run's own, so that runs side by side keep their buses.
  runtime=$(mktemp -d)
  XDG_RUNTIME_DIR="$runtime" PELM_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
  rc=$?
  rm -rf "$runtime"
  exit $rc
fi

work=$(mktemp -d)
pid=""
busPid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; [ -n "$busPid" ] && kill "$busPid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

export PELM_WINDIR="$work/win"
mkdir -p "$PELM_WINDIR" "$work/quotes"
printf '%s\r\n' 'Less is more. - Ludwig Mies' 'Brevity is wit. - Anna Bell' >"$work/quotes/PELM.DAT"
printf '[Pelm]\r\nQuoteFilePath=%s/\r\n' "$work/quotes" >"$PELM_WINDIR/PELM.INI"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

. "$here/xserver.sh"
private_home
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
# Events: listen while the keys given are pressed (each a separate xdotool key call).
listen() { # keys...
  rm -f "$work/stop" "$work/events.txt"
  "$py" "$here/atspi_events.py" pelm 30 "$work/stop" >"$work/events.txt" 2>&1 &
  local listener=$! k
  for _ in $(seq 100); do grep -q '^listening' "$work/events.txt" 2>/dev/null && break; sleep 0.1; done
  for k in "$@"; do xdotool key $k; sleep 0.3; done
  sleep 1
  touch "$work/stop"
  wait "$listener"
}
event() { grep -E -m1 -- "$1" "$work/events.txt" >/dev/null || { echo "--- events"; cat "$work/events.txt"; fail "${2:-no event like: $1}"; }; }
# Opens a dialog with the keys, waits for its title and dumps the tree.
open_dialog() { # title keys...
  local title=$1
  shift
  xdotool key "$@"
  [ -n "$(wait_window "$title")" ] || fail "\"$title\" did not open"
  sleep 0.5
  dump
  has "^  (dialog|alert) \| $(echo "$title" | sed 's/[.?]/\\&/g') \|" "\"$title\" is not a dialog of that name"
}
close_dialog() { xdotool key Escape; wait_gone "$1"; }
wait_gone() { for _ in $(seq 50); do [ -z "$(find_window "$1")" ] && return 0; sleep 0.1; done; fail "\"$1\" did not close"; }

win=$(wait_main_window)
[ -n "$win" ] || fail "the Pelm window did not appear"
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 1

# The main window: the frame, its menu bar, and the quotation with its byline on their lines.
dump
has '^  frame \| Pelm \|' "the main window is not a frame named Pelm"
has '^ *menu bar \|' "the main window has no menu bar"
has '^ *label \| (Less is more\.\\n\\n- Ludwig Mies|Brevity is wit\.\\n\\n- Anna Bell) \|[^|]*focused' "the quotation and its byline cannot be read, or do not have the reader's focus"

# The caption with the title, its boxes, and the system menu with its items as the window's
# state allows them.
has '^    (text|title bar) \| Pelm \|' "the caption is not an object named Pelm"
has '^      push button \| System Menu \|.*ShowMenu=Alt\+Space' "no system box that opens its menu"
has '^      push button \| Minimize \|.*Press=' "no minimise box"
has '^      push button \| Maximize \|.*Press=' "no maximise box"
state 'menu item' Restore enabled !
state 'menu item' Move enabled
state 'menu item' Size enabled
has '^ *menu item \| Close \|.*\| Press=c;;Alt\+F4 \|' "the system menu's Close does not tell Alt+F4"

# A new quotation is told as a change of the quote window's name.
listen space space space space space space
event '^object:property-change:accessible-name.*\| label \| (Less is more|Brevity is wit)' "no name change for a new quotation"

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

# The open File menu as the screen reader follows it down to Delete Quote: each item named
# without '&' and key hint, the mnemonic and the key as its key bindings.
listen alt+f Down Down Down Down Down Escape Escape
event '^focus:.*\| menu item \| Open\.\.\. \|[^|]*\|[^|]*\| Press=o;; \|.*\| popup menu File *$' "the open File menu does not read Open..."
event '^focus:.*\| menu item \| Delete Quote\.\.\. \|[^|]*\|[^|]*\| Press=d;;Ctrl\+D \|' "the open menu does not read Delete Quote... with Ctrl+D"
if grep -P '^focus:.*\| menu item \| [^|]*(\t|&)' "$work/events.txt"; then
  fail "an open menu's item is named with its key hint or '&'"
fi
grep '^focus:' "$work/events.txt" | tail -1 | grep -qE '^focus:.*\) \| label \| (Less is more|Brevity is wit)' ||
  fail "leaving the menu does not give the reader's focus back to the quotation"
# The system menu, opened with Alt+Space: its first item that the window allows.
listen alt+space Down Escape
event '^focus:.*\| menu item \| Move \|[^|]*\|[^|]*\| Press=m;; \|.*\| popup menu System Menu *$' "the open system menu does not read Move"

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

# Find: the field and the radio buttons; the line under "Find In..." takes no name.
open_dialog 'Find Quote' ctrl+f
has '^ *text \| Find what: \|[^|]*focused[^|]*\|.*SetFocus=Alt\+F' "the find field is not named and focused"
for r in Quotes Authors; do state 'radio button' $r checked !; done
state 'radio button' Both checked
has '^ *separator \|  \|' "the line under \"Find In...\" is named"
# Typing is told letter by letter, and the caret as it moves.
listen w i Left
event '^object:text-changed:insert\(1,i\) \| text \| Find what: \|' "a typed letter is not told alone"
event '^object:text-caret-moved\(1,\) \| text \| Find what: \|' "the caret's move is not told"
close_dialog 'Find Quote'

# Add: both fields by their labels, the note read as text.
open_dialog 'Add a Quote' ctrl+a
has '^ *text \| Quote Text: \|[^|]*multi-line' "the quote field is not named"
has '^ *text \| Byline Text: \|[^|]*multi-line' "the byline field is not named"
has '^ *label \| \(Use Ctrl-Enter to separate lines of text\.\) \|' "the note of the add dialog cannot be read"
state 'push button' Paste enabled !
close_dialog 'Add a Quote'

# About and Quick Help are read as text; the leader dots of Quick Help are not.
open_dialog 'About Pelm' alt+h a
has '^ *label \| Version [0-9]' "About does not tell the version"
state 'push button' OK focused
close_dialog 'About Pelm'
open_dialog 'Quick Help' z
has '^ *label \| F1 \|' "Quick Help does not read the key F1 without its dots"
has '^ *label \| Show next quote\. \|' "Quick Help does not read what Space does"
close_dialog 'Quick Help'

# The file dialogs: the name field, the file list under it, the folders by the folder shown,
# and the type box with its selected item.
for d in 'File Open:alt+f o' 'File Save As:alt+f a' 'File Import:alt+f i'; do
  open_dialog "${d%%:*}" ${d#*:}
  has '^ *text \| File Name: \|[^|]*focused[^|]*\| \*\.PEL \|' "${d%%:*}: the name field"
  has '^ *list \| File Name: \|' "${d%%:*}: the file list has no name"
  # Long folders are shown shortened from the left, as the label draws them.
  has '^ *list \| Directories: (/|\.\.\./)[^|]* \|.*SetFocus=Alt\+D' "${d%%:*}: the folder list is not named by the folder"
  has '^ *combo box \| List Files of Type: \|' "${d%%:*}: the type box"
  has '^ *list item \| [^|]*\(\*\.[A-Z]*\) \|[^|]*selected' "${d%%:*}: no type is selected"
  close_dialog "${d%%:*}"
done

# The font chooser: its boxes by their labels, the typed part and the list of each.
open_dialog Font alt+o q
for c in Font: 'Font Style:' Size:; do
  has "^ *combo box \| $c \|" "the font chooser's \"$c\" box has no name"
  has "^ *list \| $c \|" "the list of the font chooser's \"$c\" box has no name"
done
has '^ *list item \| [^|]* \|' "the font chooser's lists have no items"
has '^ *check box \| Underline \|' "no Underline check box"
close_dialog Font

# The colour chooser: the grid of colours tells the colour chosen in words, and the arrows
# change it as the reader hears.
sleep 0.5   # the main window has the keyboard again before its menu is opened
open_dialog Color alt+o c
has '^ *filler \| Basic Colors: \|[^|]*focused[^|]*\|.*\| Red [0-9]+, Green [0-9]+, Blue [0-9]+, [0-9]+ of 48$' "the colour grid does not tell its colour"
listen Right
event '^object:property-change:accessible-description.*\| Basic Colors: \|.*\| Red [0-9]+, Green' "moving in the colour grid is not told"
close_dialog Color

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

# The help viewer: its topic is read as text, each of its links a link object of the topic
# named by its words; its Search dialog names the keyword field and the list; Esc closes both
# (without a window manager there is no other key for that).
xdotool key F1
[ -n "$(wait_window 'Pelm Help')" ] || fail "the help viewer did not open"
sleep 0.5
dump
has '^ *label \| Pelm Help\\nPelm shows one quotation at a time' "the help viewer's topic cannot be read"
has '^ *link \| Keys and the mouse \|[^|]*focusable[^|]*\|[^|]*\| Press=' "the topic's first link is not a link to press"
has '^ *link \| The menus \|' "the topic's second link is not listed"
[ "$(grep -c -E '^ *link \|' "$work/tree.txt")" -ge 30 ] || fail "the topic's links are not all listed"
# Tab gives the reader's focus to one link after the other.
listen Tab Tab
event '^focus:.*\| link \| Keys and the mouse \|[^|]*focused' "Tab does not focus the first link"
event '^focus:.*\| link \| The menus \|[^|]*focused' "the second Tab does not focus the next link"
# The press jumps to the link's topic, as a click would.
"$py" "$here/atspi_act.py" pelm link 'The menus' press || fail "the link cannot be pressed over AT-SPI"
sleep 1
dump
has '^ *label \| The menus\\n' "pressing the link did not show its topic"
xdotool key BackSpace
sleep 0.5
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
