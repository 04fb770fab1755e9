#!/usr/bin/env bash
# Set-up, then build and run the whole test suite in both configurations: the
# optimised build runs everything, the long CPU exercisers included; the
# AddressSanitizer + UndefinedBehaviorSanitizer build runs the quick suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/setup.sh"

configure_and_test() {
  local build="$1"; shift
  local ctest_args=("$1"); shift
  cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 1800 ${ctest_args[@]}
}

configure_and_test "$root/build/release" "" -DCMAKE_BUILD_TYPE=Release
configure_and_test "$root/build/asan" "-LE long" -DCMAKE_BUILD_TYPE=Debug -DVELBOR_SANITIZE=ON
echo "test: all tests passed in both configurations"
