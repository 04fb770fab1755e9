#!/usr/bin/env bash
# Installs the Debian 12 packages Velbor builds and tests with. As root it runs
# apt-get itself; otherwise it prints the one apt-get line to run and fails.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev libgl-dev fonts-dejavu-core
  z80asm
  xvfb xauth desktop-file-utils
  clang clang-format libclang-rt-14-dev git
  libsdl2-dev libarchive-dev zip p7zip-full dbus-daemon
  xdotool x11-apps x11-utils libxcb1-dev openbox x11-xserver-utils
  x11-xkb-utils imagemagick
  python3-dev python3-pybind11 python3-numpy python3-pytest
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: missing Debian packages; run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
