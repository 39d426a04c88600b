# Sourced by test.sh and the test beds: start_weston starts weston on its headless backend (one
# output, software rendering, no input devices) with its desktop shell, a compositor that offers
# neither wlr-layer-shell nor wlr-screencopy, where the overlay runs on its fallback; stop_weston
# ends it and gives the shell back its environment.
#
#   start_weston [--size 1280x720]
#
# The background is a plain #305070 and the shell's panel is off, so that what the program shows
# stands out. Screenshots come from weston-screenshooter (the debug option lets it in), which
# writes wayland-screenshot-*.png into its working folder.
#
# The bed's folder and user are made as for the sway bed (scripts/wayland-bed.sh);
# HALVINE_WESTON_AS holds the command prefix that runs as that user.
# Exported for clients: XDG_RUNTIME_DIR, WAYLAND_DISPLAY, HALVINE_WESTON_DIR, HALVINE_WESTON_HOME,
# HALVINE_WESTON_PROGRAM, HALVINE_WESTON_AS.
source "$(dirname "${BASH_SOURCE[0]}")/wayland-bed.sh"
WESTON_PID=
WESTON_SAVED_ENV=()
WESTON_EXPORTS=(XDG_RUNTIME_DIR WAYLAND_DISPLAY DISPLAY HALVINE_WESTON_DIR HALVINE_WESTON_HOME
  HALVINE_WESTON_PROGRAM HALVINE_WESTON_AS)

start_weston() {
  local size=1280x720
  while [ $# -gt 0 ]; do
    case $1 in
      --size) size=$2; shift ;;
      *) echo "start_weston: unknown option $1" >&2; return 2 ;;
    esac
    shift
  done
  local program=${BUILD_DIR:-build}/bin/Halvine3_Dsk
  if [ ! -x "$program" ]; then
    echo "start_weston: build $program first" >&2
    return 1
  fi
  wayland_bed_env_save WESTON_SAVED_ENV "${WESTON_EXPORTS[@]}"
  wayland_bed_make weston "$program" || return 1
  local dir=$BED_DIR as=("${BED_AS[@]}")
  export HALVINE_WESTON_DIR=$dir HALVINE_WESTON_HOME=$dir/home HALVINE_WESTON_PROGRAM=$dir/bin/Halvine3_Dsk
  export HALVINE_WESTON_AS="${as[*]}"

  cat >"$dir/weston.ini" <<INI
[core]
idle-time=0
[shell]
background-color=0xff305070
panel-position=none
locking=false
animation=none
startup-animation=none
INI
  env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM \
    XDG_RUNTIME_DIR="$dir/run" HOME="$dir/home" "${as[@]}" \
    weston --config="$dir/weston.ini" --backend=headless-backend.so --use-pixman \
    --width="${size%x*}" --height="${size#*x}" --socket=wayland-1 --debug >"$dir/weston.log" 2>&1 &
  WESTON_PID=$!
  export XDG_RUNTIME_DIR=$dir/run WAYLAND_DISPLAY=wayland-1
  unset DISPLAY
  local i
  for ((i = 0; i < 150; i++)); do
    [ -S "$dir/run/wayland-1" ] && grep -q 'launching.*weston-desktop-shell' "$dir/weston.log" && return 0
    kill -0 "$WESTON_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "start_weston: weston did not start; see $dir/weston.log" >&2
  stop_weston
  return 1
}

stop_weston() {
  if [ -n "$WESTON_PID" ]; then
    kill "$WESTON_PID" 2>/dev/null || true
    wait "$WESTON_PID" 2>/dev/null || true
  fi
  WESTON_PID=
  # HALVINE_WESTON_KEEP=1 keeps the folder, logs included, for a look after a failure.
  if [ -n "${HALVINE_WESTON_DIR:-}" ] && [ -z "${HALVINE_WESTON_KEEP:-}" ]; then rm -rf "$HALVINE_WESTON_DIR"; fi
  wayland_bed_env_restore WESTON_SAVED_ENV "${WESTON_EXPORTS[@]}"
}
