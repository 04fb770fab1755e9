#!/bin/bash
# Starts the board-test program on the X display this runs on as a player
# would, with no options, and captures its window: twice, three seconds
# apart, to read its frame rate; then with 5, 1 and Q held in turn. Then
# starts it again with --no-throttle and captures it twice, a second apart.
# Then, with the kept settings OUT_DIR/kept.ini in place of the player's file,
# twice more, without and with --throttle, and once with kept-full.ini,
# noting the size of its window other than the main window.
# Usage: xvfb_defaults.sh PROGRAM ROM_DIR OUT_DIR (XDG_CONFIG_HOME set)
# Writes OUT_DIR/NAME.png and, for the timed captures, OUT_DIR/NAME.time (the
# seconds since the epoch just before the capture), and OUT_DIR/full.size.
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

cp "$out/kept.ini" "$XDG_CONFIG_HOME/velbor/velbor.ini"
start
sleep 2
capture kept1
sleep 1
capture kept2
stop

start --throttle
sleep 2
capture over1
sleep 3
capture over2
stop

cp "$out/kept-full.ini" "$XDG_CONFIG_HOME/velbor/velbor.ini"
start
sleep 3
for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do  # the full-screen window
    [ "$id" != "$window" ] && xdotool getwindowgeometry --shell "$id" >"$out/full.size"
done
stop
exit 0
