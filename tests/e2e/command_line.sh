#!/usr/bin/env bash
# The command line for scripts, as cron or ssh runs it: no display, no session bus, no runtime
# folder, a home of its own. Every exit status, standard output and standard error of the
# switches; three prints in a row differ; nothing is written in the user's folders.
#   command_line.sh PELM
set -u
built=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# An installed program (PREFIX/bin with PREFIX/share/pelm) whose user has never started it.
mkdir -p "$out/usr/bin" "$out/usr/share/pelm" "$out/home"
cp "$built" "$out/usr/bin/pelm"
cp "$(dirname "$built")/pelm-desktop.so" "$out/usr/bin/"   # the desktop part, found beside it
pelm=$out/usr/bin/pelm
{
  printf '// A comment line that holds Wit and the word comment\r\n'
  printf 'Brevity is the soul of wit. - William Shakespeare\r\n'
  printf 'Well begun is half done. - Aristotle\r\n'
  printf 'Caf\xe9 \x93cr\xe8me\x94. - Ren\xe9e\r\n'
  printf 'A long one: %s - Nobody\r\n' "$(printf 'words %.0s' $(seq 40))"
  printf 'First line^second line - Someone\r\n'
} >"$out/usr/share/pelm/PELM.DAT"

# A document of its own: the quotation in its place, the rest of the look left to the program.
python3 - "$out/doc.pel" <<'PY'
import struct, sys
image = bytearray(1518)
struct.pack_into('<4h', image, 6, 0, 0, 400, 160)
text = b'A document keeps its own quotation. - The Tester'
image[494:494 + len(text)] = text
open(sys.argv[1], 'wb').write(image)
PY

run() {   # args...: the run as a script gets it; sets status, stdout in $out/o, stderr in $out/e
  (cd "$out/work" && env -i PATH=/usr/bin:/bin HOME="$out/home" LANG=C.UTF-8 "$pelm" "$@" >"$out/o" 2>"$out/e")
  status=$?
}
mkdir -p "$out/work"

# args | status | stdout (a grep -x pattern of one line, "-" for nothing) | stderr (grep -E, "-" for nothing)
while IFS='|' read -r args want stdout stderr; do
  [ -z "$args" ] && continue
  eval "set -- $args"
  run "$@"
  [ "$status" -eq "$want" ] || fail "pelm $args: exit $status, expected $want ($(cat "$out/e"))"
  if [ "$stdout" = "-" ]; then
    [ -s "$out/o" ] && fail "pelm $args wrote to stdout: $(cat "$out/o")"
  else
    grep -qxE -- "$stdout" "$out/o" || fail "pelm $args printed '$(cat "$out/o")', expected a line '$stdout'"
  fi
  if [ "$stderr" = "-" ]; then
    [ -s "$out/e" ] && fail "pelm $args wrote to stderr: $(cat "$out/e")"
  else
    [ "$(wc -l <"$out/e")" -eq 1 ] || fail "pelm $args: not one line on stderr: $(cat "$out/e")"
    grep -qE -- "$stderr" "$out/e" || fail "pelm $args said '$(cat "$out/e")', expected '$stderr'"
  fi
done <<'EOF'
--print --seed 1|0|.+|-
--print ../doc.pel|0|A document keeps its own quotation\.|-
--snapshot shot.png --seed 1|0|-|-
--snapshot shot.png ../doc.pel|0|-|-
--print --match ARISTOTLE|0|	 - Aristotle|-
--print --match "soul of"|0|Brevity is the soul of wit\.|-
--print --match comment|1|-|No quotation in .*PELM.DAT matches
--print --match Wit --all|0|Brevity is the soul of wit\.|-
--print --short --length 40 --all|0|Well begun is half done\.|-
--print --long --all|0|A long one: (words )+|-
--print --long --length 1000|1|-|No quotation in .* matches
--print --match second|0|second line|-
--print missing.pel|1|-|could not open missing\.pel: .*no such file
--snapshot shot.png missing.pel|1|-|could not open missing\.pel
--snapshot nodir/shot.png|1|-|could not save nodir/shot\.png: .+
--bogus|2|-|unknown option '--bogus'.*try pelm --help
-h|2|-|'-h' is not an option.*try pelm --help
-help|2|-|'-help' is not an option.*try pelm --help
--match x|2|-|--print
--print --length|2|-|--length needs a number
--print --length 0|2|-|--length needs a number
--print --match|2|-|--match needs
--print --short --long|2|-|exclude each other
--print --all --snapshot s.png|2|-|without --snapshot
--print --short ../doc.pel|2|-|not from the document
EOF

# --all: every quotation that passes, in the file's order, a line holding % between two.
run --print --all --match e --short --length 60
[ "$status" -eq 0 ] || fail "--all: exit $status"
[ "$(grep -c '^%$' "$out/o")" -eq 3 ] || fail "--all printed $(cat "$out/o")"
[ "$(head -1 "$out/o")" = "Brevity is the soul of wit." ] || fail "--all does not keep the file's order"
grep -q '^Caf' "$out/o" || fail "--all left out the accented quotation"
grep -q 'comment' "$out/o" && fail "--all printed a comment line"

# --help lists every option the scripts use.
run --help
[ "$status" -eq 0 ] || fail "--help: exit $status"
for option in --print --short --long --length --match --all --snapshot --seed; do
  grep -q -- "$option" "$out/o" || fail "--help does not list $option"
done

# Three prints in a row, within a second, without --seed: not all the same quotation.
run --print; a=$(cat "$out/o")
run --print; b=$(cat "$out/o")
run --print; c=$(cat "$out/o")
seen=$(printf '%s\n%s\n%s\n' "$a" "$b" "$c" | sort -u | grep -vc '^	 - ')
# With five quotations, three equal picks in a row happen once in 25 runs; a fourth settles it.
if [ "$seen" -lt 2 ]; then
  run --print; d=$(cat "$out/o")
  [ "$d" != "$a" ] || fail "four prints in a row printed the same quotation: $a"
fi

# The same seed, the same quotation.
run --print --seed 7; a=$(cat "$out/o")
run --print --seed 7
[ "$(cat "$out/o")" = "$a" ] || fail "--seed 7 printed two different quotations"
[ "$(head -c 8 "$out/work/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no snapshot written"

# Nothing under the home folder: no registration, no link, no copy of the quote file, no settings.
[ -e "$out/home/.local/share/pelm" ] && fail "a run made $(find "$out/home/.local" | tr '\n' ' ')"
[ -e "$out/home/.config" ] && fail "a run made $(find "$out/home/.config" | tr '\n' ' ')"
[ -z "$(find "$out/home" -mindepth 1)" ] || fail "a run wrote $(find "$out/home" -mindepth 1 | tr '\n' ' ')"
echo "command line for scripts: ok"
