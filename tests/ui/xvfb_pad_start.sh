#!/bin/bash
# Starts the program with no game on the X display this runs on, the test pad
# preloaded and playing OUT_DIR/pad.txt, and notes whether a game started.
# Usage: xvfb_pad_start.sh PROGRAM ROM_DIR PAD_LIBRARY OUT_DIR [OPTION...]
# Touches OUT_DIR/go once the window shows, then writes OUT_DIR/started:
# "yes" when the window's title names Pacman within 10 seconds, else "no".
# The OPTIONs go to the program.
set -u
program=$1 roms=$2 pad=$3 out=$4
shift 4

# An AddressSanitizer build wants its runtime first among the loaded libraries;
# the preloaded pad comes before it, so that check is turned off.
VELBOR_TEST_PAD_SCRIPT="$out/pad.txt" LD_PRELOAD="$pad" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    "$program" --rom-dir "$roms" --throttle --no-sound "$@" &
pid=$!
window=$(timeout 20 xdotool search --sync --name "^Velbor .* - No Game Loaded$" | head -1)
[ -n "$window" ] || { kill "$pid"; exit 1; }
sleep 1
touch "$out/go"
if timeout 10 xdotool search --sync --name "^Velbor .* - Pacman$" >/dev/null 2>&1; then
    echo yes >"$out/started"
else
    echo no >"$out/started"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
