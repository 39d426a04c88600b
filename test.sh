#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. X11 tests run against real Xvfb servers
# this script starts and stops: the shared one (with a compositing manager) for most, and one per
# desktop set-up of tests/beds/beds.sh for the tests that need a window manager, no compositor,
# a scaled display or another keyboard layout; and a headless sway and weston for the Wayland tests.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
export XDG_RUNTIME_DIR=/tmp/runtime-$(id -u)
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
source scripts/xserver.sh
source scripts/sway.sh
source scripts/weston.sh
source tests/beds/beds.sh
trap 'stop_sway; stop_weston; stop_xserver' EXIT

status=0
for bed in "${BEDS[@]}"; do
  run_bed "$bed" --output-on-failure --timeout 600 || status=1
done

start_xserver 1920 1080

# --- The Debian package: built, validated (lintian, desktop entry, AppStream, manual page),
# unpacked into a scratch root and its program driven once on the shared X server.
scripts/package-check.sh || status=1

ctest --test-dir build --output-on-failure --timeout 600 -j2 -LE '^bed:' || status=1

stop_xserver
exit $status
