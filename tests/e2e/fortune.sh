#!/usr/bin/env bash
# End to end: Debian's fortune collections into a fresh quote file with --import, out again with
# --export-fortune, checked by strfile and fortune, and imported back to the same quote lines;
# offensive (rot13) collections only when asked; failures as one line on stderr; then the File
# menu's Import Quotations on a private X server.
set -u
pelm="$1"
work=$(mktemp -d)
pid=""
xvfb=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

fortunes=/usr/share/games/fortunes
[ -f "$fortunes/fortunes" ] && [ -x /usr/games/fortune ] && command -v strfile >/dev/null ||
  { echo "skipped: fortune-mod and fortunes-min are not installed"; exit 0; }

fail() { echo "FAIL: $*"; exit 1; }

export PELM_WINDIR="$work/win"
mkdir -p "$PELM_WINDIR" "$work/quotes"
# A fresh quote file in a folder of its own.
use_quotes() { # folder
  mkdir -p "$1"
  : >"$1/PELM.DAT"
  printf '[Pelm]\r\nQuoteFilePath=%s/\r\n' "$1" >"$PELM_WINDIR/PELM.INI"
}
# The command-line modes need no display.
mkdir -m 700 "$work/runtime"
run() { env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" "$pelm" "$@"; }

# ---- Import of real collections
use_quotes "$work/quotes"
collections=("$fortunes/fortunes" "$fortunes/literature" "$fortunes/riddles")
[ -f "$fortunes/anarchism" ] && collections+=("$fortunes/anarchism")
run --import "${collections[@]}" >"$work/import.out" 2>"$work/import.err" || fail "--import exited $?: $(cat "$work/import.err")"
[ -s "$work/import.err" ] && fail "--import wrote to stderr: $(cat "$work/import.err")"
added=$(sed -n 's/^Quotations added: //p' "$work/import.out")
[ "${added:-0}" -gt 400 ] || fail "too few quotations added: $(cat "$work/import.out")"
lines=$(grep -c . "$work/quotes/PELM.DAT")
[ "$lines" = "$added" ] || fail "the quote file has $lines lines, the count says $added"
# Windows-1252 with CR LF, one line each, within 1023 bytes.
grep -qv $'\r$' "$work/quotes/PELM.DAT" && fail "a quote line without CR LF"
awk '{ if (length($0) > 1024) exit 1 }' "$work/quotes/PELM.DAT" || fail "a quote line longer than 1023 bytes"
grep -q -x -F $'Big book, big bore. - Callimachus\r' "$work/quotes/PELM.DAT" || fail "an attribution did not become a byline"
# The registration and the settings belong to a window start.
[ -e "$PELM_WINDIR/REG.DAT" ] && fail "--import wrote the registration database"

# Again: every one is a duplicate now, and the file stays as it is.
cp "$work/quotes/PELM.DAT" "$work/first.DAT"
run --import "$fortunes/fortunes" >"$work/again.out" 2>&1 || fail "the second --import failed"
grep -q '^Quotations added: 0$' "$work/again.out" || fail "the second import added quotations: $(cat "$work/again.out")"
cmp -s "$work/quotes/PELM.DAT" "$work/first.DAT" || fail "the second import changed the quote file"

# ---- Export, checked by the fortune tools
run --export-fortune "$work/out" >"$work/export.out" 2>"$work/export.err" || fail "--export-fortune exited $?: $(cat "$work/export.err")"
grep -q "^Quotations exported: $added\$" "$work/export.out" || fail "export count: $(cat "$work/export.out")"
iconv -f UTF-8 -t UTF-8 "$work/out" >/dev/null || fail "the export is not UTF-8"
# strfile reads the file as we do and makes the same index byte for byte.
cp "$work/out" "$work/check"
strfile -s "$work/check" "$work/check.dat" >/dev/null || fail "strfile refused the export"
cmp "$work/out.dat" "$work/check.dat" || fail "our index differs from strfile's"
for _ in 1 2 3 4 5; do
  /usr/games/fortune "$work/out" >"$work/cookie" 2>&1 || fail "fortune failed: $(cat "$work/cookie")"
  [ -s "$work/cookie" ] || fail "fortune printed nothing"
  # Every line fortune prints is a line of the export.
  while IFS= read -r line; do
    grep -q -x -F -- "$line" "$work/out" || fail "fortune printed a line that is not Pelm's: $line"
  done <"$work/cookie"
done

# The export imported again gives the same quote lines.
use_quotes "$work/again"
run --import "$work/out" >"$work/back.out" 2>&1 || fail "importing the export failed: $(cat "$work/back.out")"
if ! cmp -s "$work/again/PELM.DAT" "$work/first.DAT"; then
  diff <(tr -d '\r' <"$work/first.DAT") <(tr -d '\r' <"$work/again/PELM.DAT") | head -20
  fail "the export imported again gives other quote lines"
fi

# ---- Offensive collections: rot13 with the index's mark, skipped unless asked
use_quotes "$work/rude"
printf 'Gur jbefg jbeqf.\n%%\n' >"$work/rude/jokes"
strfile -x -s "$work/rude/jokes" >/dev/null || fail "strfile -x failed"
run --import "$work/rude/jokes" >"$work/rude.out" 2>&1 || fail "import of an offensive file failed"
grep -q '^Offensive collections skipped: 1$' "$work/rude.out" || fail "the offensive file was not skipped: $(cat "$work/rude.out")"
[ -s "$work/rude/PELM.DAT" ] && fail "an offensive quotation was added without being asked for"
run --import --offensive "$work/rude/jokes" >/dev/null 2>&1 || fail "--offensive failed"
[ "$(cat "$work/rude/PELM.DAT")" = $'The worst words.\r' ] || fail "rot13 was not undone: $(cat "$work/rude/PELM.DAT")"

# ---- Failures: exit 1, one line on stderr, nothing on stdout, nothing added
use_quotes "$work/fails"
run --import "$work/missing" >"$work/fail.out" 2>"$work/fail.err" && fail "--import of a missing file succeeded"
[ -s "$work/fail.out" ] && fail "a failed --import wrote to stdout"
[ "$(wc -l <"$work/fail.err")" = 1 ] || fail "not one line on stderr: $(cat "$work/fail.err")"
grep -q "$work/missing" "$work/fail.err" || fail "the reason does not name the file: $(cat "$work/fail.err")"
run --import >/dev/null 2>"$work/fail.err" && fail "--import without a file succeeded"
[ "$(wc -l <"$work/fail.err")" = 1 ] || fail "not one line on stderr for --import alone"
run --export-fortune "$work/no/such/folder/out" >/dev/null 2>"$work/fail.err" && fail "export into a missing folder succeeded"
[ "$(wc -l <"$work/fail.err")" = 1 ] || fail "not one line on stderr for a failed export"

# ---- The File menu's Import Quotations
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "ok (menu skipped: no Xvfb or xdotool)"; exit 0; }
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
. "$(dirname "$0")/xserver.sh"
private_home
start_xserver || fail "no X server came up"
use_quotes "$work/menu"
printf 'Kept quotation.\r\n' >"$work/menu/PELM.DAT"
printf 'Kept quotation.\n%%\nMenu quotation.\n\t\t-- Tester\n%%\n' >"$work/menu.fortune"
"$pelm" >"$work/gui.log" 2>&1 &
pid=$!
win=$(wait_main_window)
[ -n "$win" ] || fail "the Pelm window did not appear"
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5
xdotool key alt+f; sleep 0.5
xdotool key t; sleep 1
dialog=$(wait_window "Import Quotations")
[ -n "$dialog" ] || fail "no Import Quotations file dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool type --delay 20 "$work/menu.fortune"
xdotool key Return
for _ in $(seq 50); do
  grep -q 'Menu quotation' "$work/menu/PELM.DAT" && break
  sleep 0.1
done
[ "$(tr -d '\r' <"$work/menu/PELM.DAT")" = $'Kept quotation.\nMenu quotation. - Tester' ] ||
  fail "the menu import gave: $(cat "$work/menu/PELM.DAT")"
box=$(wait_window "Import Quotations")
[ -n "$box" ] || fail "no message with the counts"
[ -n "${SHOT:-}" ] && import -window root "$SHOT"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return; sleep 0.5

# ---- The File menu's Export Quotations: fortune and strfile take what it wrote.
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.5
xdotool key alt+f; sleep 0.5
xdotool key p; sleep 1
dialog=$(wait_window "Export Quotations")
[ -n "$dialog" ] || fail "no Export Quotations file dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool type --delay 20 "$work/menu-out"
xdotool key Return
box=$(wait_window "Export Quotations")
[ -n "$box" ] || fail "no message with the count of the export"
[ -s "$work/menu-out" ] && [ -s "$work/menu-out.dat" ] || fail "the menu export wrote no fortune file with its index"
strfile -s "$work/menu-out" "$work/menu-check.dat" || fail "strfile refused the menu's fortune file"
/usr/games/fortune -m 'Menu quotation' "$work/menu-out" 2>&1 | grep -q 'Menu quotation' ||
  fail "fortune did not find the exported quotation"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return; sleep 0.5
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Pelm did not close"
wait "$pid"
pid=""
echo "ok"
