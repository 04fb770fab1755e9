#!/bin/bash
# Plays the board-test program on the X display this runs on, with keys typed
# through the X server (xdotool), and captures the window after each step.
# Usage: xvfb_keys.sh PROGRAM ROM_DIR OUT_DIR
# Writes OUT_DIR/alt.png, german.png, french.png and OUT_DIR/alive (one line
# per step, "yes" while the program still runs).
set -u
program=$1 roms=$2 out=$3
setxkbmap us
"$program" --rom-dir "$roms" --game pacman --throttle --no-gamepad &
pid=$!
window=$(timeout 20 xdotool search --sync --name "Velbor 0.10 - Pacman" | head -1)
[ -n "$window" ] || { kill "$pid"; exit 1; }
sleep 2

step() {  # NAME: after a pause, note whether the program runs and capture it
    sleep 1
    if ! kill -0 "$pid" 2>/dev/null; then
        echo no >>"$out/alive"
        exit 0
    fi
    echo yes >>"$out/alive"
    timeout 20 import -window "$window" "$out/$1.png" 2>/dev/null
}

# A lone Alt, a tap of Down, then Return: no menu may open, nothing stays held.
xdotool key alt
sleep 0.2
xdotool keydown Down
sleep 0.05
xdotool keyup Down
sleep 0.2
xdotool key Return
step alt

# German layout: 3 down, Shift down, 3 up (the key now types "section").
setxkbmap de
xdotool keydown 3
sleep 0.2
xdotool keydown shift
sleep 0.2
xdotool keyup 3
sleep 0.2
xdotool keyup shift
step german

# French layout: the key that types "&" is the 1 key; held while captured.
setxkbmap fr
xdotool keydown ampersand
step french
xdotool keyup ampersand

setxkbmap us
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
