#!/usr/bin/env bash
# The Debian package of the build: lintian-clean, a maintainer to write to, the copyright
# file, the man pages gzipped and rendering without a warning. Then, as root, installed,
# started, purged and installed again: purge leaves nothing of the package behind, and the
# next start of the program mends the user's registration, which the first start made and
# the purge left pointing at a program that is gone.
set -u
build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
pid=
installed_here=0
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ $installed_here = 1 ] && locked dpkg --purge pelm >/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# dpkg waits for nobody: another install on the machine holds its lock for a while.
locked() {
  local i
  for i in $(seq 150); do
    "$@" 2>"$work/dpkg.err" && return 0
    grep -qi 'lock' "$work/dpkg.err" || { cat "$work/dpkg.err" >&2; return 1; }
    sleep 2
  done
  return 1
}

for tool in cpack dpkg-deb lintian man gzip; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null 2>"$work/cpack.err") ||
  fail "cpack: $(cat "$work/cpack.err")"
deb=$(ls "$work"/out/pelm_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "cpack made no package"

maintainer=$(dpkg-deb -f "$deb" Maintainer)
[ "$maintainer" = "Pelm maintainers <maintainers@pelm.org>" ] || fail "the maintainer is '$maintainer'"

# Debian's own checker, on the package as it is: no error and no warning.
lintian --tag-display-limit 0 "$deb" 2>/dev/null | grep -E '^[EW]: ' >"$work/lintian"
[ -s "$work/lintian" ] && fail "lintian: $(cat "$work/lintian")"

root=$work/root
dpkg-deb -x "$deb" "$root"
copyright=$root/usr/share/doc/pelm/copyright
[ "$(head -n1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in the machine-readable format"
for field in Files Copyright License; do
  grep -q "^$field: ." "$copyright" || fail "the copyright file has no $field"
done

# Each man page gzipped with -9n (no name, no time stamp), rendering without a warning; the
# pages list what the programs take.
for page in pelm pelm-embed; do
  gz=$root/usr/share/man/man1/$page.1.gz
  [ -s "$gz" ] || fail "no $page.1.gz in the package"
  [ -e "$root/usr/share/man/man1/$page.1" ] && fail "$page.1 is also there uncompressed"
  gzip -t "$gz" || fail "$page.1.gz is not gzip"
  [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' \n')" = 0000000000 ] || fail "$page.1.gz keeps a name or a time"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$gz" 2>"$work/man.err")
  [ -s "$work/man.err" ] && fail "man $page: $(cat "$work/man.err")"
  echo "$text" >"$work/$page.txt"
done
for option in --print --snapshot --scale --seed --import --export-fortune --short --long --length \
              --match --all --help --version -help PELM_WINDIR XDG_DATA_HOME sLanguage ger swe \
              'EXIT STATUS'; do
  grep -q -- "$option" "$work/pelm.txt" || fail "the man page does not mention $option"
done
for word in new edit link show info --size --class --script 'EXIT STATUS'; do
  grep -q -- "$word" "$work/pelm-embed.txt" || fail "the pelm-embed page does not mention $word"
done

# Installing touches the machine: only as root (as CI runs), and never over a Pelm someone
# installed.
if [ "$(id -u)" -ne 0 ]; then
  echo "package: checked; install, purge and reinstall need root (skipped)"
  exit 0
fi
package_state() { dpkg-query -W -f='${db:Status-Status}' pelm 2>/dev/null; }
if [ -n "$(package_state)" ] && [ "$(package_state)" != not-installed ]; then
  echo "package: checked; a Pelm is installed on this machine, left alone (skipped the install)"
  exit 0
fi

home=$work/home
link=$home/.local/share/pelm/pelm
mkdir -p "$home"
# A window start as a user: the registration entries and the link they name.
start_once() {
  env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" \
    /usr/bin/pelm >"$work/pelm.out" 2>&1 &
  pid=$!
  local i
  # Started when its registration is there and the link it names leads to the program.
  for i in $(seq 150); do
    grep -qs 'StdFileEditing\\server=' "$home/.config/pelm/REG.DAT" && [ "$(readlink -e "$link")" = /usr/bin/pelm ] && break
    sleep 0.1
  done
  kill -TERM "$pid"; wait "$pid"; pid=
}
mkdir -p -m 700 "$work/run"
registration_is_current() {
  local server
  server=$(sed -n 's/^PelmClass\\protocol\\StdFileEditing\\server=//p' "$home/.config/pelm/REG.DAT")
  [ "$server" = "$link" ] || fail "$1: the registration names '$server' ($(cat "$work/pelm.out"))"
  [ "$(readlink -e "$server")" = /usr/bin/pelm ] || fail "$1: the registered server leads to '$(readlink "$server")'"
}

installed_here=1
locked dpkg -i "$deb" >/dev/null || fail "dpkg -i failed"
[ -x /usr/bin/pelm ] && [ -x /usr/bin/pelm-embed ] || fail "the programs were not installed"
start_once
registration_is_current "first start"

locked apt-get -o DPkg::Lock::Timeout=300 purge -y -qq pelm >/dev/null || fail "apt-get purge failed"
installed_here=0
[ -z "$(package_state)" ] || [ "$(package_state)" = not-installed ] || fail "pelm is left in the state $(package_state)"
for f in /usr/bin/pelm /usr/bin/pelm-embed /usr/share/pelm /usr/share/doc/pelm \
         /usr/share/man/man1/pelm.1.gz /usr/share/man/man1/pelm-embed.1.gz \
         /usr/share/applications/pelm.desktop /usr/share/mime/packages/pelm.xml \
         /usr/share/mime/application/x-pelm-quote.xml; do
  [ -e "$f" ] && fail "$f is left after the purge"
done
grep -qs 'pelm\.desktop' /usr/share/applications/mimeinfo.cache && fail "the desktop database still names pelm.desktop"
# The user's files are the user's: the link now leads nowhere. Make it lead to a program
# installed elsewhere once and gone since, which the next start must mend as well.
[ -L "$link" ] && [ ! -e "$link" ] || fail "after the purge the user's link is not a dangling one"
ln -sfn /usr/local/bin/pelm "$link"

installed_here=1
locked dpkg -i "$deb" >/dev/null || fail "dpkg -i after the purge failed"
start_once
registration_is_current "start after reinstall"
echo "package: ok"
