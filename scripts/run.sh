#!/usr/bin/env bash
# Starts the built program on the bundled quote file; a desktop display is needed.
set -u
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Pelm needs a desktop display (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
  echo "Run it from a desktop session, or under a virtual display: xvfb-run make run" >&2
  exit 1
fi
exec build/pelm "$@"
