#!/usr/bin/env bash
# Installs what is missing, builds, and starts the overlay.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if [ -z "${DISPLAY:-}" ]; then
  source scripts/xserver.sh
  start_xserver
  trap stop_xserver EXIT
  echo "No X display was set: started a virtual one (Xvfb with a compositing manager) on ${DISPLAY}."
fi
build/bin/Halvine3_Dsk "$@"
