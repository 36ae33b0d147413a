#!/usr/bin/env bash
# Installs what building, running and testing Pelm needs, from Debian's packages.
# Idempotent: packages already present are not touched.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev qt6-base-dev-tools
  fonts-liberation fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils
  dbus dbus-x11
  openbox
  desktop-file-utils shared-mime-info xdg-utils libxml2-utils libglib2.0-bin dpkg-dev fakeroot man-db
  libwmf-bin
  xclip
  x11-apps imagemagick
  qt6-wayland weston xwayland
  clang libclang-rt-14-dev
  fonts-urw-base35 x11-xserver-utils
  at-spi2-core python3-pyatspi python3-xlib
  faketime
  lintian qt6-qpa-plugins
  fortune-mod fortunes-min fortunes fortune-anarchism
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
