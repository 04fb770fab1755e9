#!/usr/bin/env bash
# A throttled run of the board-test program in a virtual X display, measured
# from outside over SECONDS (default 60): frames a second, counted with a
# uprobe on the board's CPU slice (one call per frame; needs root for perf
# probe), and the
# share of one core that Velbor's process used (all its threads, from
# /proc/PID/stat). Extra arguments go to velbor.
#   usage: bench/throttle/measure_throttle.sh [SECONDS] [velbor options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELBOR_BUILD:-$root/build/release}
velbor="$build/app/velbor"
seconds=${1:-60}
shift || true

# A probe of this run's own name, removed at the end.
probe=probe_velbor:frames$$
slice=$(nm "$velbor" | awk '/ T .*Board6RunCpu/ && !found {found = 1; print $1}' | sed 's/^0*//')
perf probe -q -x "$velbor" --add "frames$$=0x$slice"
trap 'perf probe -q -d "$probe" 2>/dev/null || true' EXIT

xvfb-run -a -s "-screen 0 1024x768x24" \
  "$velbor" --rom-dir "$build/boardtest" --game pacman --throttle "$@" &
runner=$!
pid=""
for _ in $(seq 50); do
  pid=$(pgrep -P "$runner" -x velbor || true)
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "velbor did not start" >&2; exit 1; }
sleep 3  # past start-up

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
start_ticks=$(cpu_ticks "$pid")
report=$(perf stat -e "$probe" -p "$pid" -- sleep "$seconds" 2>&1)
end_ticks=$(cpu_ticks "$pid")
frames=$(awk -v p="frames$$" '$0 ~ p {gsub(",", "", $1); print $1}' <<<"$report")
elapsed=$(awk '/seconds time elapsed/ {print $1}' <<<"$report")

kill "$pid"
wait "$runner" 2>/dev/null || true

hz=$(getconf CLK_TCK)
awk -v f="$frames" -v wall="$elapsed" -v c0="$start_ticks" -v c1="$end_ticks" -v hz="$hz" 'BEGIN {
  printf "frames %d in %.2f s: %.3f frames/s; CPU %.2f s = %.1f %% of one core\n",
         f, wall, f / wall, (c1 - c0) / hz, 100 * (c1 - c0) / hz / wall
}'
