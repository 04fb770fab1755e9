#!/usr/bin/env bash
# Set-up, build, and start Velbor on the bundled board-test program as the
# desktop entry starts it: throttled (the default), with sound, at the
# largest whole scale that fits the screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target velbor boardtest_romset
exec "$build/app/velbor" --rom-dir "$build/boardtest" --game boardtest --scale auto "$@"
