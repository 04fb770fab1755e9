#!/bin/bash
# Plays the board-test program on the X display this runs on and types the
# play keys through the X server (xdotool), capturing the window after each
# step. States go under OUT_DIR/data, screenshots into OUT_DIR/pictures.
# Usage: xvfb_play_keys.sh keys|record PROGRAM ROM_DIR OUT_DIR
# keys: writes OUT_DIR/NAME.png for every step and OUT_DIR/times (a line
# "NAME SECONDS" per capture, the clock's time just before it).
# record: plays with --record OUT_DIR/window.rec, pauses, saves the state
# (F2), captures OUT_DIR/final.png, ends the run with Esc (which writes the
# recording) and then the program with SIGTERM, which closes it as its window
# would; OUT_DIR/status holds the program's exit status.
set -u
mode=$1 program=$2 roms=$3 out=$4
mkdir -p "$out/data" "$out/pictures"
export XDG_DATA_HOME="$out/data" XDG_PICTURES_DIR="$out/pictures"
setxkbmap us

options=(--rom-dir "$roms" --game pacman --throttle --no-gamepad --no-sound)
[ "$mode" = record ] && options+=(--record "$out/window.rec")
"$program" "${options[@]}" &
pid=$!
window=$(timeout 20 xdotool search --sync --name "^Velbor .* - Pacman$" | head -1)
[ -n "$window" ] || { kill "$pid"; exit 1; }
sleep 2

shot() {  # NAME
    kill -0 "$pid" 2>/dev/null || exit 1
    echo "$1 $(date +%s.%N)" >>"$out/times"
    timeout 20 import -window "$window" "$out/$1.png" 2>/dev/null
}
key() {  # KEY...: each typed, then a moment for the program to act on it
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.3
    done
}

if [ "$mode" = record ]; then
    # A coin, a start, then the joystick: the recording holds every frame's input.
    key 3 1
    xdotool keydown Left
    sleep 1
    xdotool keydown Up
    sleep 0.5
    xdotool keyup Left
    sleep 0.5
    xdotool keyup Up
    sleep 4  # past the hi-score restore, nine seconds into the run
    key Right Down p F2
    sleep 2.5  # the message fades
    shot final
    key Escape
    for _ in $(seq 50); do
        [ -e "$out/window.rec" ] && break
        sleep 0.1
    done
    kill -TERM "$pid"
    wait "$pid"
    echo $? >"$out/status"
    exit 0
fi

# Paused, a second apart; one frame on; states in slots 0, 1 and 9, a frame apart.
key p
shot paused
sleep 1
shot paused-later
key k
shot advanced
key F2 k F7 F2 k F6 F6 F2
shot slot9
# Play on, then fast-forward and back, a second each.
key p
shot playing
sleep 1
shot playing-later
key space
shot fast
sleep 1
shot fast-later
key space
shot normal
sleep 1
shot normal-later
# R held: the frames go back.
xdotool keydown r
sleep 0.5
shot rewinding
sleep 1
shot rewinding-later
xdotool keyup r
# Paused again, slot 1 loaded and a frame on from it.
key p F7 F7 F4 k
shot loaded
# The screenshot, taken once the message has gone, then shown with its message.
sleep 2.5
shot before-screenshot
key F8
shot after-screenshot

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
