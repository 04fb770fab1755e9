#!/bin/bash
# Starts the board-test program on the X display this runs on as a player
# would, with no options, and captures its window: twice, three seconds
# apart, to read its frame rate; then with 5, 1 and Q held in turn. Then
# starts it again with --no-throttle and captures it twice, a second apart.
# Usage: xvfb_defaults.sh PROGRAM ROM_DIR OUT_DIR
# Writes OUT_DIR/NAME.png and, for the timed captures, OUT_DIR/NAME.time (the
# seconds since the epoch just before the capture).
set -u
program=$1 roms=$2 out=$3
setxkbmap us

start() {  # OPTION...: the program, once its window shows
    "$program" --rom-dir "$roms" --game boardtest --no-gamepad "$@" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --name "^Velbor .* - Board Test$" | head -1)
    [ -n "$window" ] || { kill "$pid"; exit 1; }
}

capture() {  # NAME
    date +%s.%N >"$out/$1.time"
    timeout 20 import -window "$window" "$out/$1.png" 2>/dev/null
}

held() {  # KEY NAME: the capture while KEY is held
    xdotool keydown "$1"
    sleep 1
    capture "$2"
    xdotool keyup "$1"
    sleep 0.5
}

stop() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

start
sleep 2
capture slow1
sleep 3
capture slow2
held 5 five
held 1 one
held q q
stop

start --no-throttle
sleep 2
capture fast1
sleep 1
capture fast2
stop
exit 0
