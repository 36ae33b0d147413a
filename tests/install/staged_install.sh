#!/usr/bin/env bash
# A staged install lists every file, its desktop entry and MIME type are valid, a .PEL file
# gets the type, and the installed program finds its data and gives the user a quote file.
set -u
pelm=$1
build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
stage=$(mktemp -d)
trap 'kill -KILL $pid 2>/dev/null; rm -rf "$stage"' EXIT
pid=

cmake --install "$build" --prefix "$stage/usr" >/dev/null || fail "cmake --install failed"

expected=(
  usr/bin/pelm usr/bin/pelm-embed
  usr/share/pelm/PELM.DAT usr/share/pelm/PELM.HLP usr/share/pelm/WINHELP.HLP
  usr/share/man/man1/pelm.1.gz usr/share/man/man1/pelm-embed.1.gz
  usr/share/doc/pelm/copyright usr/share/doc/pelm/changelog.gz
  usr/share/applications/pelm.desktop
  usr/share/mime/packages/pelm.xml
  usr/share/icons/hicolor/scalable/apps/pelm.svg
)
for s in 16 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${s}x$s/apps/pelm.png"); done
for f in "${expected[@]}"; do [ -s "$stage/$f" ] || fail "not installed: $f"; done
[ -x "$stage/usr/bin/pelm" ] && [ -x "$stage/usr/bin/pelm-embed" ] || fail "the programs are not executable"
# The desktop part lies in the program's private folder under libexec; the program itself loads nothing of Qt's GUI,
# so that a print for a script costs no more than the kernel's start.
desktop=$(cd "$stage/usr" && ls libexec/pelm/pelm-desktop.so 2>/dev/null | head -1)
[ -n "$desktop" ] || fail "the desktop part is not installed under libexec/pelm"
needed=$(objdump -p "$stage/usr/bin/pelm" | awk '/NEEDED/ {print $2}')
grep -q 'libQt6Core' <<<"$needed" || fail "the program does not use Qt Core: $needed"
grep -E 'libQt6(Gui|Widgets|DBus)' <<<"$needed" && fail "the program loads Qt's GUI libraries itself"

# The checkers come with the set-up (scripts/deps.sh): one that is missing is a failure, not a pass.
for tool in desktop-file-validate xmllint update-mime-database xdg-mime gio man; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done
desktop-file-validate "$stage/usr/share/applications/pelm.desktop" || fail "desktop entry invalid"
xmllint --noout "$stage/usr/share/mime/packages/pelm.xml" || fail "MIME XML is not well-formed"
# The man pages are installed gzipped only, and render without a warning.
for name in pelm pelm-embed; do
  [ -e "$stage/usr/share/man/man1/$name.1" ] && fail "$name.1 is installed uncompressed"
  page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$stage/usr/share/man/man1/$name.1.gz" 2>"$stage/man.err")
  [ ! -s "$stage/man.err" ] && grep -q "^ *$name " <<<"$page" || fail "the man page $name: $(cat "$stage/man.err")"
done
# xdg-mime asks GLib's gio under a GNOME desktop, which reads the staged MIME database.
{
  update-mime-database "$stage/usr/share/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
  # A real document (the format number 2, the two font dialogs of size 46) and a bare name.
  head -c 1518 /dev/zero >"$stage/QUOTE.PEL"
  printf '\x02' | dd of="$stage/QUOTE.PEL" bs=1 seek=0 conv=notrunc status=none
  printf '\x2e' | dd of="$stage/QUOTE.PEL" bs=1 seek=72 conv=notrunc status=none
  printf '\x2e' | dd of="$stage/QUOTE.PEL" bs=1 seek=176 conv=notrunc status=none
  cp "$stage/QUOTE.PEL" "$stage/lower.pel"
  cp "$stage/QUOTE.PEL" "$stage/no-extension"
  for f in QUOTE.PEL lower.pel no-extension; do
    type=$(XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS="$stage/usr/share" XDG_DATA_HOME="$stage/nohome" xdg-mime query filetype "$stage/$f" 2>/dev/null)
    [ "${type%%;*}" = application/x-pelm-quote ] || fail "$f has the type '$type'"
  done
}

# The installed program: help and bundled data from share/pelm, the quote file copied into
# the user's data folder on first use, the bundled copy untouched.
home=$stage/home
mkdir -p "$home/config"
PELM_WINDIR=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=offscreen \
  "$stage/usr/bin/pelm" >"$stage/out" 2>&1 &
pid=$!
for _ in $(seq 50); do [ -s "$home/data/pelm/PELM.DAT" ] && break; sleep 0.1; done
kill -TERM $pid; wait $pid
cmp -s "$home/data/pelm/PELM.DAT" "$stage/usr/share/pelm/PELM.DAT" ||
  fail "the user's quote file is not a copy of the bundled one: $(cat "$stage/out")"
[ -w "$home/data/pelm/PELM.DAT" ] || fail "the user's quote file cannot be written"
[ -e "$home/data/pelm/PELM.HLP" ] && fail "the help file was copied"
grep -qi 'not found' "$stage/out" && fail "the installed program misses a file: $(cat "$stage/out")"
echo "staged install: ok"
