#!/usr/bin/env bash
# End to end: --snapshot --scale R draws the quote window at R dots per pixel. The pictures at
# 1, 1.5 and 2 are R times as large; at 2 the text is drawn at the finer resolution (not the
# picture at 1 with every pixel doubled), and every one-pixel line of the border is ceil(R)
# dots across, so all of them have one width at each ratio, and lines side by side meet.
set -u
pelm="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v convert >/dev/null || { echo "skipped: ImageMagick is not installed"; exit 0; }
export PELM_WINDIR="$work/win"
mkdir -p "$PELM_WINDIR"
unset DISPLAY WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

fail() { echo "FAIL: $*"; exit 1; }

for r in 1 1.5 2; do
  "$pelm" --snapshot "$work/s$r.png" --scale "$r" --seed 7 >"$work/out$r.log" 2>&1 || { cat "$work/out$r.log"; fail "--scale $r failed"; }
done
"$pelm" --snapshot "$work/bad.png" --scale 0.5 >/dev/null 2>&1 && fail "--scale 0.5 was taken"
"$pelm" --snapshot "$work/bad.png" --scale two >/dev/null 2>&1 && fail "--scale two was taken"

size() { identify -format '%w %h' "$1"; }
read -r w1 h1 < <(size "$work/s1.png")
read -r w2 h2 < <(size "$work/s2.png")
read -r w15 h15 < <(size "$work/s1.5.png")
[ "$w2" -eq $((2 * w1)) ] && [ "$h2" -eq $((2 * h1)) ] || fail "at 2 the picture is ${w2}x$h2, not twice ${w1}x$h1"
[ "$w15" -eq $(((3 * w1 + 1) / 2)) ] && [ "$h15" -eq $(((3 * h1 + 1) / 2)) ] || fail "at 1.5 the picture is ${w15}x$h15 for ${w1}x$h1"

# Not the picture at 1 doubled: many dots differ from it.
convert "$work/s1.png" -scale 200% "$work/doubled.png"
differ=$(compare -metric AE "$work/s2.png" "$work/doubled.png" null: 2>&1 | cut -d' ' -f1)
[ "${differ%.*}" -gt 200 ] || fail "the picture at 2 is the one at 1 doubled ($differ dots differ)"

# The runs of colour down the middle column, from the top edge through the border: every
# run that is not the background (the commonest colour there) is one of the border's
# one-pixel lines, each ceil(R) dots across. Lines side by side meet: of the etched line's
# two the later is whole and the earlier keeps at least a dot, with nothing between them.
runs() { # image column rows
  convert "$1" -crop "1x$3+$2+0" +repage txt:- | awk 'NR > 1 { print $NF }' |
    awk 'NR == 1 { c = $0; n = 1; next } $0 == c { n++; next } { print c, n; c = $0; n = 1 } END { print c, n }'
}
for r in 1 1.5 2; do
  read -r w h < <(size "$work/s$r.png")
  want=$(awk -v r="$r" 'BEGIN { w = int(r); if (w < r) w++; print w }')
  rows=$(awk -v r="$r" 'BEGIN { print int(24 * r) }')
  list=$(runs "$work/s$r.png" $((w / 2)) "$rows")
  background=$(awk '{ n[$1] += $2 } END { for (c in n) if (n[c] > best) { best = n[c]; b = c } print b }' <<<"$list")
  [ "$(awk -v b="$background" '$1 != b' <<<"$list" | wc -l)" -ge 2 ] || fail "at $r the border has no lines: $(tr '\n' ' ' <<<"$list")"
  bad=$(awk -v b="$background" -v want="$want" '
    { colour[NR] = $1; n[NR] = $2 }
    END {
      for (i = 1; i <= NR; i++) {
        if (colour[i] == b || i == NR) continue   # the last run may be cut by the crop
        covered = (i < NR && colour[i + 1] != b)
        if (covered ? (n[i] < 1 || n[i] > want) : n[i] != want) print colour[i], n[i]
      }
    }' <<<"$list")
  [ -z "$bad" ] || fail "at $r a line of the border is not $want dots across ($bad): $(tr '\n' ' ' <<<"$list")"
done
echo "ok"
