#!/usr/bin/env bash
# Installs the build into an empty prefix and starts the installed program as
# its desktop entry does, from an empty folder: it must find the bundled
# board-test ROM set under the prefix and play it.
set -euo pipefail
build="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for file in bin/velbor share/applications/velbor.desktop share/icons/hicolor/32x32/apps/velbor.png \
            share/velbor/roms/pacman.rom share/velbor/roms/pacman/pacman.6e; do
  [ -f "$scratch/prefix/$file" ] || { echo "install: $file is missing" >&2; exit 1; }
done
grep -qx 'Exec=velbor --throttle --scale auto' "$scratch/prefix/share/applications/velbor.desktop"

mkdir "$scratch/empty"
cd "$scratch/empty"
XDG_DATA_HOME="$scratch/no-data" "$scratch/prefix/bin/velbor" --headless --game pacman --frames 600 \
  --settings "$scratch/hiscores.ini" --dump-ram "$scratch/ram.bin"
# The board-test program's first-draw mark at 0x4040 shows that it booted.
[ "$(od -An -tx1 -j $((0x4040)) -N1 "$scratch/ram.bin" | tr -d ' ')" = 3c ]
