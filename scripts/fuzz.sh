#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in their own build folder and runs each from its
# corpus for a fixed number of inputs: the ROM-image target from our programs
# and ROM archives, the state target (the state and recording readers) from a
# state and a recording of the board-test program. Any crash, sanitizer
# report or broken invariant fails the script. Usage: fuzz.sh [RUNS] (default
# 200 inputs each, about a minute).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VELBOR_FUZZ_BUILD:-$root/build/fuzz}"
runs="${1:-200}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DVELBOR_SANITIZE=ON -DVELBOR_FUZZ=ON \
  -DVELBOR_BUILD_TESTS=OFF -DVELBOR_BUILD_BENCH=OFF -DVELBOR_FUZZ_RUNS="$runs" >/dev/null
cmake --build "$build" --target velbor_fuzz_rom fuzz_corpus velbor_fuzz_state fuzz_state_corpus
ctest --test-dir "$build/fuzz" -L fuzz --output-on-failure
echo "fuzz: $runs inputs of each target run without a finding"
