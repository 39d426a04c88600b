#!/usr/bin/env bash
# Installs what is missing, builds, and starts the overlay.
#   ./run.sh [OPTIONS]             on the current X11 display, or on a virtual one when none is set
#   ./run.sh --wayland [OPTIONS]   inside a sway of its own: in a window of the current X11 or
#                                  Wayland session where there is one, headless otherwise
# OPTIONS go to the program (Halvine3_Dsk --help).
set -euo pipefail
cd "$(dirname "$0")"
wayland=0
if [ "${1:-}" = --wayland ]; then
  wayland=1
  shift
fi
scripts/deps.sh
scripts/build.sh
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

if [ "$wayland" = 1 ]; then
  source scripts/sway.sh
  trap stop_sway EXIT
  # The mode key of a fresh start is Esc; sway binds it the way users bind it.
  if [ -n "${WAYLAND_DISPLAY:-}${DISPLAY:-}" ] && start_sway --nested --mode-key Escape; then
    echo "sway runs in a window of this session; Esc (bound by sway) switches between drawing and passing clicks through."
  else
    start_sway --outputs 1920x1080 --mode-key Escape --no-clients
    cat <<TEXT
sway runs headless (no session to open a window in). To look at it and drive it, in another shell:
  export XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR WAYLAND_DISPLAY=$WAYLAND_DISPLAY SWAYSOCK=$SWAYSOCK
  grim /tmp/halvine-wayland.png      # a screenshot
  wtype -s 100 -k Escape             # the mode key, through sway's binding
and from the command line, as the user the overlay runs as:
  ${HALVINE_SWAY_AS:+$HALVINE_SWAY_AS }$HALVINE_SWAY_PROGRAM --toggle
TEXT
  fi
  # The program runs as the bed's user, as sway does, so that the key binding reaches it.
  # shellcheck disable=SC2086
  (cd "$HALVINE_SWAY_HOME" && env -u DBUS_SESSION_BUS_ADDRESS HOME="$HALVINE_SWAY_HOME" QT_QPA_PLATFORM=wayland \
    $HALVINE_SWAY_AS "$HALVINE_SWAY_PROGRAM" "$@")
  exit
fi

if [ -z "${DISPLAY:-}" ]; then
  source scripts/xserver.sh
  start_xserver
  trap stop_xserver EXIT
  echo "No X display was set: started a virtual one (Xvfb with a compositing manager) on ${DISPLAY}."
fi
build/bin/Halvine3_Dsk "$@"
