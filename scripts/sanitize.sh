#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/
# and runs every test under them, leaks included. Like ./test.sh, X11 tests run against Xvfb
# servers this script starts and stops: the test beds of tests/beds/beds.sh for the tests that
# declare one, then the shared server for the rest. Arguments go to ctest:
#   scripts/sanitize.sh                 the whole suite
#   scripts/sanitize.sh -R settings     only the tests whose names match
# Not part of ./test.sh: it takes several times as long.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

build=build-sanitize
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVINE_SANITIZE=ON "${launcher[@]}"
fi
cmake --build "$build"

# Any report fails the test it comes from: undefined behaviour stops the program as an error would.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export XDG_RUNTIME_DIR=/tmp/runtime-$(id -u)
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
source scripts/xserver.sh
source tests/beds/beds.sh
export BUILD_DIR=$build
trap stop_xserver EXIT

status=0
for bed in "${BEDS[@]}"; do
  run_bed "$bed" --output-on-failure --timeout 1800 "$@" || status=1
done

start_xserver 1920 1080
ctest --test-dir "$build" --output-on-failure --timeout 1800 -j2 -LE '^bed:' "$@" || status=1
stop_xserver
exit $status
