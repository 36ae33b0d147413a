#!/usr/bin/env bash
# End to end: each border of the main window dragged 50 times (DRAGS), by 10 to 120 pixels
# either way, bare (the layer sizes the window) or under openbox (WM=openbox). After every
# drag the real X window, the program's own window rectangle (its accessible object over
# AT-SPI) and the fitted height (the byline's place on the screen) must agree.
set -u
pelm="$1"
here=$(cd "$(dirname "$0")" && pwd)

launcher=""
for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$l" ] && { launcher=$l; break; }
done
[ -n "$launcher" ] || { echo "skipped: at-spi2-core is not installed"; exit 0; }
command -v dbus-run-session >/dev/null || { echo "skipped: dbus-run-session is not installed"; exit 0; }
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

. "$here/xserver.sh"
begin_e2e
busPid=""
trap '[ -n "$busPid" ] && kill "$busPid" 2>/dev/null; end_e2e' EXIT
mkdir -p "$work/quotes"
# One quotation that wraps to three to five lines over the widths the drags reach.
printf '%s\r\n' 'Beneath the rule of men entirely great, The pen is mightier than the sword. - Edward Bulwer-Lytton, Richelieu' \
  >"$work/quotes/PELM.DAT"
printf '[Pelm]\r\nQuoteFilePath=%s/\r\n' "$work/quotes" >"$PELM_WINDIR/PELM.INI"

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
[ -n "$busUp" ] || { echo "skipped: the accessibility bus of at-spi2-core does not start here"; exit 0; }

QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_pelm --seed 42

"$py" "$here/drag_sizes.py" "$win" "${DRAGS:-50}" || fail "after a drag, the window and the program disagree"
kill -0 "$pid" 2>/dev/null || fail "Pelm ended during the drags"
echo "ok: every drag kept the window, the program and the fitting in step (${WM:-bare})"
