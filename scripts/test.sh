#!/usr/bin/env bash
# Set-up, then build and run the whole test suite: the optimised build runs
# everything, the long CPU exercisers included; the AddressSanitizer +
# UndefinedBehaviorSanitizer build runs the quick suite; the clang build runs
# the ROM-image fuzz target for a fixed number of inputs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup.sh"

# build_and_test BUILD_DIR "CTEST ARGS" CMAKE ARGS...
build_and_test() {
  local build="$1" ctest_args="$2"
  shift 2
  cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
  cmake --build "$build" -j "$jobs"
  # shellcheck disable=SC2086 # ctest_args holds separate words on purpose
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 1800 $ctest_args
}

build_and_test "$root/build/release" "" -DCMAKE_BUILD_TYPE=Release
build_and_test "$root/build/asan" "-LE long" -DCMAKE_BUILD_TYPE=Debug -DVELBOR_SANITIZE=ON
bash "$root/scripts/fuzz.sh"
echo "test: all tests passed"
