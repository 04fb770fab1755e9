#!/bin/bash
# Plays the board-test program on the X display this runs on with the test pad
# preloaded, playing OUT_DIR/pad.txt, and captures the window at each point the
# pad's script signals.
# Usage: xvfb_pad.sh PROGRAM ROM_DIR PAD_LIBRARY OUT_DIR PATIENCE CAPTURE... [-- OPTION...]
# Touches OUT_DIR/go once the window shows. For each CAPTURE in turn it waits
# for OUT_DIR/CAPTURE.ready (PATIENCE seconds in all, and only while the program
# runs), then writes OUT_DIR/CAPTURE.png and touches OUT_DIR/CAPTURE.done. The
# OPTIONs go to the program, which is then stopped as logging out would
# (SIGTERM) and must end as it does on that signal (status 143, or 0 had it
# closed already), which a sanitizer's report would change. Its
# stderr is kept in OUT_DIR/stderr.txt, and copied to this script's stderr
# when it has ended.
set -u
program=$1 roms=$2 pad=$3 out=$4 patience=$5
shift 5
captures=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    captures+=("$1")
    shift
done
[ $# -gt 0 ] && shift

# An AddressSanitizer build wants its runtime first among the loaded libraries;
# the preloaded pad comes before it, so that check is turned off.
VELBOR_TEST_PAD_SCRIPT="$out/pad.txt" LD_PRELOAD="$pad" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    "$program" --rom-dir "$roms" --game pacman --throttle "$@" 2>"$out/stderr.txt" &
pid=$!
finish() {  # STATUS: this script's, unless the program itself failed
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    local ended=$?
    cat "$out/stderr.txt" >&2
    # 128 + SIGTERM is the program's own status after it has closed on it.
    if [ "$1" -eq 0 ] && [ "$ended" -ne 0 ] && [ "$ended" -ne 143 ]; then
        echo "the program ended with status $ended" >&2
        exit "$ended"
    fi
    exit "$1"
}
window=$(timeout 20 xdotool search --sync --name "^Velbor .* - Pacman$" | head -1)
[ -n "$window" ] || finish 1
sleep 1
touch "$out/go"

tenths_left=$((patience * 10))
wait_for() {  # FILE
    while [ ! -e "$1" ] && [ "$tenths_left" -gt 0 ] && kill -0 "$pid" 2>/dev/null; do
        sleep 0.1
        tenths_left=$((tenths_left - 1))
    done
}

for capture in "${captures[@]}"; do
    wait_for "$out/$capture.ready"
    sleep 0.5  # some frames, for the board to show what it reads
    timeout 20 import -window "$window" "$out/$capture.png" 2>/dev/null
    touch "$out/$capture.done"
done

finish 0
