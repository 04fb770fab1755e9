#!/usr/bin/env bash
# Installs the build into an empty prefix and starts the installed program as
# its desktop entry does, from an empty folder: it must find the bundled
# board-test ROM set under the prefix and play it as the boardtest game.
# Then installs into a ~/.local-like prefix whose data folder already holds a
# player's own pacman.zip: the board test, in its own folder there, must not
# shadow it.
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for file in bin/velbor share/applications/velbor.desktop share/icons/hicolor/32x32/apps/velbor.png \
            share/velbor/roms/boardtest/boardtest.rom share/velbor/roms/boardtest/boardtest.6e \
            share/velbor/roms/boardtest/boardtest.5f share/velbor/roms/boardtest/82s126.1m; do
  [ -f "$scratch/prefix/$file" ] || { echo "install: $file is missing" >&2; exit 1; }
done
# Nothing a player's Pacman set could be shadowed by.
for shadow in share/velbor/roms/pacman.rom share/velbor/roms/pacman; do
  [ ! -e "$scratch/prefix/$shadow" ] || { echo "install: $shadow was installed" >&2; exit 1; }
done
grep -qx 'Exec=velbor --scale auto' "$scratch/prefix/share/applications/velbor.desktop"

mkdir "$scratch/empty"
cd "$scratch/empty"
XDG_DATA_HOME="$scratch/no-data" "$scratch/prefix/bin/velbor" --headless --game boardtest \
  --frames 600 --settings "$scratch/hiscores.ini" --dump-ram "$scratch/ram.bin"
# The board-test program's first-draw mark at 0x4040 shows that it booted,
# and its hi-score went to its own section alone.
[ "$(od -An -tx1 -j $((0x4040)) -N1 "$scratch/ram.bin" | tr -d ' ')" = 3c ]
grep -qx '\[BoardTestHiScore\]' "$scratch/hiscores.ini"
if grep -q '\[PacmanHiScore\]' "$scratch/hiscores.ini"; then
  echo "install: the board test stored into Pacman's hi-score section" >&2
  exit 1
fi

# A player's home: their own Pacman set as pacman.zip in ~/.local/share/velbor/roms,
# then the program installed into ~/.local.
home="$scratch/home"
roms="$home/.local/share/velbor/roms"
mkdir -p "$roms"
sets="$build/boardtest/pacman"
(cd "$sets" && zip -q -X "$roms/pacman.zip" pacman.6e pacman.6f pacman.6h pacman.6j pacman.5e \
  pacman.5f)
cmake --install "$build" --prefix "$home/.local" >/dev/null
listing=$(env -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" \
  "$home/.local/bin/velbor" --list-roms) || true
echo "$listing" | grep -qx "pacman    complete: $roms/pacman.zip" ||
  { echo "install: the player's pacman.zip was not found:" >&2; echo "$listing" >&2; exit 1; }
echo "$listing" | grep -qx "boardtest complete: $roms/boardtest (combined file)" ||
  { echo "install: the board test was not found as boardtest:" >&2; echo "$listing" >&2; exit 1; }
