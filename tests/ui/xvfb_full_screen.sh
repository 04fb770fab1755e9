#!/bin/bash
# Switches the program to full screen under openbox on the X display this runs
# on, with the main window placed on each screen in turn, and notes what the
# window manager made of the full-screen window.
# Usage: xvfb_full_screen.sh PROGRAM ROM_DIR OUT_DIR SPLIT
# With SPLIT "split" the display's one wide screen is cut into two monitors of
# equal width, left and right, as two side-by-side displays are. Writes one
# line per screen to OUT_DIR/full_screen:
#   SCREEN_X SCREEN_Y SCREEN_W SCREEN_H WINDOW_X WINDOW_Y WINDOW_W WINDOW_H STATE...
# where STATE is the window's _NET_WM_STATE atoms.
set -u
program=$1 roms=$2 out=$3 split=$4

read -r width height < <(xdpyinfo | awk '/dimensions:/ { sub("x", " ", $2); print $2 }')
screens=("0 0 $width $height")
if [ "$split" = split ]; then
    half=$((width / 2))
    output=$(xrandr | awk '/ connected/ { print $1; exit }')
    xrandr --setmonitor left "$half/200x$height/150+0+0" "$output" >/dev/null || exit 1
    xrandr --setmonitor right "$half/200x$height/150+$half+0" none >/dev/null || exit 1
    screens=("0 0 $half $height" "$half 0 $half $height")
fi

openbox &
wm=$!
# openbox is managing the display once it names itself on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

"$program" --rom-dir "$roms" --game pacman --throttle --no-gamepad --no-sound &
pid=$!
finish() {
    kill "$pid" "$wm" 2>/dev/null
    wait "$pid" "$wm" 2>/dev/null
    exit "$1"
}
window=$(timeout 20 xdotool search --sync --name "Velbor 0.10 - Pacman" | head -1)
[ -n "$window" ] || finish 1
sleep 1

# The program's one window that is mapped, other than the main window.
full_screen_window() {
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$id" != "$window" ] && echo "$id" && return
    done
}

for screen in "${screens[@]}"; do
    read -r x y w h <<<"$screen"
    xdotool windowmove --sync "$window" $((x + 40)) $((y + 40)) || finish 1
    xdotool windowactivate --sync "$window" || finish 1
    sleep 0.5
    xdotool key F11
    full=""
    for _ in $(seq 50); do
        full=$(full_screen_window)
        [ -n "$full" ] && break
        sleep 0.1
    done
    [ -n "$full" ] || finish 1
    sleep 1  # the window manager's full-screen placement settles
    geometry=$(xwininfo -id "$full" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
    state=$(xprop -id "$full" _NET_WM_STATE | sed 's/^[^=]*= *//; s/,//g')
    echo "$x $y $w $h $geometry $state" >>"$out/full_screen"
    xdotool key F11  # back to the main window
    for _ in $(seq 50); do
        [ -z "$(full_screen_window)" ] && break
        sleep 0.1
    done
done
finish 0
