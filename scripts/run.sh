#!/usr/bin/env bash
# Starts the built program on the bundled quote file. Without a desktop display it does what
# it can there: prints a quotation, draws the window into a PNG and says how to see it.
set -u
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/pelm "$@"
fi

snapshot=$PWD/build/pelm-snapshot.png
status=0
echo "No desktop display (DISPLAY and WAYLAND_DISPLAY are not set); here is a quotation:"
echo
build/pelm --print "$@" || status=1
echo
if build/pelm --snapshot "$snapshot" "$@"; then
  echo "The quote window as it would look is in $snapshot: open it in an image viewer."
else
  status=1
fi
echo "To see the window itself, run \`make run\` in a desktop session (or over ssh -X from one)."
exit $status
