#!/usr/bin/env bash
# --help, --version, --print and --snapshot work without a display; an unknown option or a
# missing value is one line on stderr and exit status 2.
set -u
pelm=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

check() {   # expected-status args...
  local want=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$pelm" "$@" >"$out/stdout" 2>"$out/stderr"
  local got=$?
  [ "$got" -eq "$want" ] || fail "pelm $*: exit $got, expected $want ($(cat "$out/stderr"))"
}

check 0 --help
grep -q '^Usage: pelm' "$out/stdout" || fail "--help prints no usage"
grep -q -- '--version' "$out/stdout" || fail "--help does not list --version"
[ -s "$out/stderr" ] && fail "--help wrote to stderr"

check 0 --version
grep -qx 'pelm [0-9][0-9.]*' "$out/stdout" || fail "--version printed '$(cat "$out/stdout")'"

check 0 some.pel --version            # anywhere on the line

for bad in --bogus --print=x; do
  check 2 "$bad"
  [ "$(wc -l <"$out/stderr")" -eq 1 ] || fail "$bad: not a one-line error"
  grep -q -- "$bad" "$out/stderr" || fail "$bad: the error does not name the option"
  [ -s "$out/stdout" ] && fail "$bad wrote to stdout"
done

long=$(printf 'x%.0s' $(seq 300)).png
for bad in "--seed" "--seed abc" "--seed 4294967296" "--seed -1" "--snapshot" "--snapshot --print" "--snapshot $long"; do
  # shellcheck disable=SC2086
  check 2 $bad
  [ "$(wc -l <"$out/stderr")" -eq 1 ] || fail "$bad: not a one-line error"
done

# A print and a snapshot without a display, on a quote file of our own, leave no settings.
# (A login session has its runtime folder; without one Qt says so on stderr.)
export PELM_WINDIR=$out/win XDG_RUNTIME_DIR=$out/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$PELM_WINDIR" "$out/quotes"
printf '[Pelm]\r\nQuoteFilePath=%s/\r\n' "$out/quotes" >"$PELM_WINDIR/PELM.INI"
printf 'Plain first line. - Nobody\r\nCaf\xe9 \x93cr\xe8me\x94 - Ren\xe9e\r\n' >"$out/quotes/PELM.DAT"
cp "$PELM_WINDIR/PELM.INI" "$out/ini.before"

check 0 --print --seed 9
[ -s "$out/stderr" ] && fail "--print wrote to stderr: $(cat "$out/stderr")"
[ "$(cat "$out/stdout")" = "$(printf 'Caf\xc3\xa9 \xe2\x80\x9ccr\xc3\xa8me\xe2\x80\x9d\n\t - Ren\xc3\xa9e')" ] \
  || fail "--print printed '$(cat "$out/stdout")'"

check 0 --snapshot "$out/shot.png" --seed 9
[ -s "$out/stdout" ] && fail "--snapshot wrote to stdout"
[ "$(head -c 8 "$out/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG written"
cmp -s "$PELM_WINDIR/PELM.INI" "$out/ini.before" || fail "a print or snapshot run changed the settings"

rm "$out/quotes/PELM.DAT"
check 1 --print
[ -s "$out/stdout" ] && fail "--print without a quote file printed '$(cat "$out/stdout")'"
grep -q 'not found' "$out/stderr" || fail "--print without a quote file did not say so"
unset PELM_WINDIR XDG_RUNTIME_DIR

# Without a display, the program itself still says so and fails (documented options pass).
check 1 -x
grep -q 'display' "$out/stderr" || fail "no display message"
echo "command line: ok"
