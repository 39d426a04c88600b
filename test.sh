#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. X11 tests run against a real Xvfb server
# with a compositing manager that this script starts and stops.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
export XDG_RUNTIME_DIR=/tmp/runtime-$(id -u)
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
source scripts/xserver.sh
start_xserver 1920 1080
trap stop_xserver EXIT
ctest --test-dir build --output-on-failure --timeout 600 -j2

# --- The Debian package: built, validated (lintian, desktop entry, AppStream, manual page),
# unpacked into a scratch root and its program driven once on the X server above.
scripts/package-check.sh
