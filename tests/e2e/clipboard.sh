#!/usr/bin/env bash
# End to end: Copy in one running copy of Pelm, read the clipboard as other programs do (xclip),
# then Paste in a second running copy and check that it shows the same quotation with the same
# look, by copying it back and comparing the two pictures pixel for pixel.
set -u
pelm="$1"
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

fail() { echo "FAIL: $*"; cat "$work"/*.log 2>/dev/null; exit 1; }
for tool in xclip identify compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh)"
done

. "$(dirname "$0")/xserver.sh"
private_home
start_xserver || { echo "FAIL: no X server came up"; exit 1; }

# A copy of Pelm with its own settings and a quote file of one quotation.
start_copy() { # name quotation
  local dir="$work/$1"
  mkdir -p "$dir"
  printf '%s\r\n' "$2" >"$dir/PELM.DAT"
  printf '[Pelm]\r\nQuoteFilePath=%s/\r\n' "$dir" >"$dir/PELM.INI"
  PELM_WINDIR="$dir" "$pelm" >"$work/$1.log" 2>&1 &
  pids+=($!)
  last_pid=$!
}


keys() { # window keys...
  local w=$1; shift
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  sleep 0.3
  xdotool key "$@"
  sleep 1
}

start_copy first 'To be or not to be. - Hamlet^Act III'
first=$(wait_main_window "$last_pid")
[ -n "$first" ] || fail "the first copy's window did not appear"
keys "$first" ctrl+c

targets=$(xclip -o -selection clipboard -t TARGETS 2>/dev/null)
for t in text/plain image/png image/x-wmf application/x-win16-PelmClass; do
  grep -qx "$t" <<<"$targets" || fail "the clipboard does not offer $t (offers: $(tr '\n' ' ' <<<"$targets"))"
done

# The text: the byline and every line after it indented by a tab.
xclip -o -selection clipboard -t text/plain >"$work/text.txt" || fail "no text on the clipboard"
printf 'To be or not to be.\n\t - Hamlet\n\tAct III\n' >"$work/expected.txt"
cmp -s "$work/text.txt" "$work/expected.txt" || fail "the text is '$(cat -A "$work/text.txt")'"

# The bitmap: a PNG of the quote window, which is the window's client area.
xclip -o -selection clipboard -t image/png >"$work/first.png" || fail "no PNG on the clipboard"
size=$(identify -format '%wx%h' "$work/first.png" 2>/dev/null) || fail "the PNG does not decode"
read -r win_w win_h < <(xdotool getwindowgeometry "$first" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
png_w=${size%x*}; png_h=${size#*x}
[ "$png_w" -lt "$win_w" ] && [ "$png_h" -lt "$win_h" ] && [ "$png_w" -gt 300 ] && [ "$png_h" -gt 40 ] ||
  fail "the PNG is $size for a window of ${win_w}x${win_h}"
# It is what the screen shows: the client area sits inside borders as wide as the side ones.
border=$(( (win_w - png_w) / 2 ))
top=$(( win_h - png_h - border ))
import -window "$first" "$work/screen.png" 2>/dev/null || fail "no screenshot"
convert "$work/screen.png" -crop "${png_w}x${png_h}+${border}+${top}" +repage "$work/client.png"
diff=$(compare -metric AE "$work/first.png" "$work/client.png" null: 2>&1)
[ "$diff" = 0 ] || fail "the PNG differs from the window on the screen in $diff pixels"

# The metafile picture: a placeable WMF that another reader converts.
xclip -o -selection clipboard -t image/x-wmf >"$work/first.wmf" || fail "no WMF on the clipboard"
if command -v wmf2svg >/dev/null; then
  wmf2svg -o "$work/first.svg" "$work/first.wmf" >/dev/null 2>&1 || fail "wmf2svg cannot read the WMF"
  grep -q '<svg' "$work/first.svg" || fail "wmf2svg made no picture"
  grep -q 'Hamlet' "$work/first.svg" || fail "the WMF has no byline text"
  # Its size follows the picture's extents: the placeable header's box at its units per inch,
  # here the window's client size at 96 per inch, as wmf2svg draws it.
  read -r right bottom inch < <(od -An -t d2 -j 10 -N 6 "$work/first.wmf")
  svg=$(grep -o '<svg width="[0-9.]*" height="[0-9.]*"' "$work/first.svg" | grep -o '[0-9.]*' | paste -sd x)
  [ "$svg" = "$((right * 96 / inch))x$((bottom * 96 / inch))" ] && [ "$svg" = "$size" ] ||
    fail "the SVG is $svg for extents ${right}x${bottom} at $inch per inch and a PNG of $size"
else
  echo "note: wmf2svg is not installed; the WMF was not converted"
fi

# Paste in a second copy showing another quotation, then copy it back: the same picture.
start_copy second 'Well begun is half done. - Aristotle'
second=$(wait_main_window "$last_pid")
[ -n "$second" ] || fail "the second copy's window did not appear"
keys "$second" ctrl+v
keys "$second" ctrl+c
xclip -o -selection clipboard -t text/plain >"$work/second.txt"
cmp -s "$work/second.txt" "$work/expected.txt" || fail "the pasted copy shows '$(cat -A "$work/second.txt")'"
xclip -o -selection clipboard -t image/png >"$work/second.png"
diff=$(compare -metric AE "$work/first.png" "$work/second.png" null: 2>&1)
[ "$diff" = 0 ] || fail "the pasted quotation looks different ($diff pixels)"

for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null || fail "a copy of Pelm ended"; done
echo "ok"
