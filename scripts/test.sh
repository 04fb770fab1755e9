#!/usr/bin/env bash
# Set-up, then build and run the whole test suite: the optimised build runs
# everything, the long CPU exercisers included; the AddressSanitizer +
# UndefinedBehaviorSanitizer build runs the quick suite; a clang build with
# ThreadSanitizer builds and runs the two-machine test alone; the clang build
# runs the ROM-image fuzz target for a fixed number of inputs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup.sh"

# build_and_test BUILD_DIR "CTEST ARGS" "TARGETS" CMAKE ARGS... (no TARGETS: all)
build_and_test() {
  local build="$1" ctest_args="$2" targets="$3"
  shift 3
  cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
  # shellcheck disable=SC2086 # targets holds separate words on purpose
  cmake --build "$build" -j "$jobs" ${targets:+--target $targets}
  # shellcheck disable=SC2086 # ctest_args holds separate words on purpose
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 1800 $ctest_args
}

build_and_test "$root/build/release" "" "" -DCMAKE_BUILD_TYPE=Release
build_and_test "$root/build/asan" "-LE long" "" -DCMAKE_BUILD_TYPE=Debug -DVELBOR_SANITIZE=ON
build_and_test "$root/build/tsan" "-R ^two_boards --no-tests=error" velbor_two_boards_tests \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DVELBOR_TSAN=ON -DVELBOR_BUILD_BENCH=OFF
bash "$root/scripts/fuzz.sh"
echo "test: all tests passed"
