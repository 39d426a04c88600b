# Sourced by test.sh and the test beds: start_sway starts sway on its headless backend (no screen,
# no input devices, software rendering), with a program of ours below the overlay and a pointer to
# drive it; stop_sway ends everything it started and gives the shell back its environment.
#
#   start_sway [--outputs "1280x720 800x600"] [--mode-key F9] [--no-clients] [--nested]
#
# --nested starts sway in a window of the current X11 or Wayland session instead of headless (one
# output, the window's; no clients); ./run.sh --wayland uses it to let people try the program.
#
# Outputs HEADLESS-1, -2, ... get the sizes given and sit side by side from 0,0. The mode key is
# bound the way users bind it: "bindsym KEY exec Halvine3_Dsk --toggle". Unless --no-clients, a
# virtual pointer (halvine_vpointer) reads commands from HALVINE_SWAY_POINTER, answering in
# HALVINE_SWAY_POINTER_LOG, and a terminal (foot) fills HEADLESS-1 with tests/beds/clicklog.py,
# which logs the clicks and keys it gets to HALVINE_SWAY_CLICKS; its background is #1d5e3a.
#
# sway refuses to run as root: the bed's folder and user are made by scripts/wayland-bed.sh, the
# program and the pointer copied into it; HALVINE_SWAY_AS holds the command prefix that runs as
# the bed's user (empty for users other than root).
# Exported for clients: XDG_RUNTIME_DIR, WAYLAND_DISPLAY, SWAYSOCK, HALVINE_SWAY_DIR,
# HALVINE_SWAY_HOME, HALVINE_SWAY_PROGRAM, HALVINE_SWAY_MODE_KEY, HALVINE_SWAY_AS.
source "$(dirname "${BASH_SOURCE[0]}")/wayland-bed.sh"
SWAY_PIDS=()
SWAY_SAVED_ENV=()
SWAY_EXPORTS=(XDG_RUNTIME_DIR WAYLAND_DISPLAY SWAYSOCK DISPLAY HALVINE_SWAY_DIR HALVINE_SWAY_HOME
  HALVINE_SWAY_PROGRAM HALVINE_SWAY_MODE_KEY HALVINE_SWAY_AS HALVINE_SWAY_POINTER HALVINE_SWAY_POINTER_LOG
  HALVINE_SWAY_CLICKS)

# sway_wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds.
sway_wait_for() {
  local tries=$(($1 * 10)) i
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

start_sway() {
  local outputs="1280x720 800x600" key=F9 clients=1 nested=0
  while [ $# -gt 0 ]; do
    case $1 in
      --outputs) outputs=$2; shift ;;
      --mode-key) key=$2; shift ;;
      --no-clients) clients=0 ;;
      --nested) nested=1; clients=0 ;;
      *) echo "start_sway: unknown option $1" >&2; return 2 ;;
    esac
    shift
  done
  local build=${BUILD_DIR:-build}
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  local program=$build/bin/Halvine3_Dsk pointer=$build/bin/halvine_vpointer
  if [ ! -x "$program" ] || { [ "$clients" = 1 ] && [ ! -x "$pointer" ]; }; then
    echo "start_sway: build $program and $pointer first" >&2
    return 1
  fi
  wayland_bed_env_save SWAY_SAVED_ENV "${SWAY_EXPORTS[@]}"
  local programs=("$program")
  if [ "$clients" = 1 ]; then programs+=("$pointer" "$here/tests/beds/clicklog.py"); fi
  wayland_bed_make sway "${programs[@]}" || return 1
  local dir=$BED_DIR as=("${BED_AS[@]}")
  export HALVINE_SWAY_DIR=$dir HALVINE_SWAY_HOME=$dir/home HALVINE_SWAY_PROGRAM=$dir/bin/Halvine3_Dsk
  export HALVINE_SWAY_MODE_KEY=$key HALVINE_SWAY_AS="${as[*]}"

  cat >"$dir/sway.conf" <<CONF
output * bg #305070 solid_color
default_border none
default_floating_border none
focus_follows_mouse no
seat seat0 fallback true
bindsym $key exec $HALVINE_SWAY_PROGRAM --toggle
CONF
  # Headless: no screen, no input devices, software rendering. Nested: wlroots picks the session's
  # window system by the variables it finds (a Wayland socket by its full path, as the runtime
  # folder changes; an X display with a copy of its key that the bed's user can read).
  local backend=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
  if [ "$nested" = 1 ]; then
    backend=()
    if [ -n "${WAYLAND_DISPLAY:-}" ] && [ ${#as[@]} -eq 0 ]; then
      local socket=$WAYLAND_DISPLAY
      [[ $socket == /* ]] || socket=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$socket
      backend=(WAYLAND_DISPLAY="$socket")
    elif [ -n "${DISPLAY:-}" ]; then
      backend=(DISPLAY="$DISPLAY")
      if xauth extract "$dir/xauthority" "$DISPLAY" 2>/dev/null && [ -f "$dir/xauthority" ]; then
        [ ${#as[@]} -gt 0 ] && chown 65534:65534 "$dir/xauthority"
        backend+=(XAUTHORITY="$dir/xauthority")
      fi
    else
      echo "start_sway: no X11 or Wayland session to open a window in (as root only an X display can be used)" >&2
      stop_sway
      return 1
    fi
  fi
  # What sway runs for the binding inherits this environment: no session bus, so the program's
  # single-instance front uses its socket in the runtime folder, where the overlay listens.
  env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u SWAYSOCK -u QT_QPA_PLATFORM -u XAUTHORITY \
    XDG_RUNTIME_DIR="$dir/run" HOME="$dir/home" QT_QPA_PLATFORM=wayland "${backend[@]}" \
    "${as[@]}" sway -c "$dir/sway.conf" >"$dir/sway.log" 2>&1 &
  SWAY_PIDS+=($!)
  export XDG_RUNTIME_DIR=$dir/run
  unset DISPLAY
  if ! sway_wait_for 15 compgen -G "$dir/run/sway-ipc.*.sock"; then
    echo "start_sway: sway did not start; see $dir/sway.log" >&2
    stop_sway
    return 1
  fi
  SWAYSOCK=$(compgen -G "$dir/run/sway-ipc.*.sock" | head -1)
  WAYLAND_DISPLAY=$(cd "$dir/run" && compgen -G "wayland-*" | grep -v '\.lock$' | head -1)
  export SWAYSOCK WAYLAND_DISPLAY
  sway_wait_for 10 swaymsg -t get_version || { echo "start_sway: sway does not answer" >&2; stop_sway; return 1; }
  [ "$nested" = 1 ] && return 0

  # The headless backend starts with HEADLESS-1; each further size makes one more output.
  local size x=0 n=0 height=0 h
  for size in $outputs; do
    n=$((n + 1))
    [ "$n" -gt 1 ] && swaymsg -q create_output
    swaymsg -q output "HEADLESS-$n" mode "$size" position "$x" 0
    x=$((x + ${size%x*}))
    h=${size#*x}
    [ "$h" -gt "$height" ] && height=$h
  done
  sway_wait_for 10 sway_outputs_are "$outputs" || {
    echo "start_sway: the outputs did not come up as $outputs" >&2
    stop_sway
    return 1
  }
  [ "$clients" = 1 ] || return 0

  export HALVINE_SWAY_POINTER=$dir/pointer.fifo HALVINE_SWAY_POINTER_LOG=$dir/pointer.log
  export HALVINE_SWAY_CLICKS=$dir/clicks.log
  mkfifo "$HALVINE_SWAY_POINTER"
  : >"$HALVINE_SWAY_CLICKS"
  [ ${#as[@]} -gt 0 ] && chown 65534:65534 "$HALVINE_SWAY_POINTER" "$HALVINE_SWAY_CLICKS"
  "${as[@]}" "$dir/bin/halvine_vpointer" "$HALVINE_SWAY_POINTER" >"$HALVINE_SWAY_POINTER_LOG" 2>&1 &
  SWAY_PIDS+=($!)
  if ! sway_wait_for 10 grep -q '^ready' "$HALVINE_SWAY_POINTER_LOG"; then
    echo "start_sway: the virtual pointer did not start; see $HALVINE_SWAY_POINTER_LOG" >&2
    stop_sway
    return 1
  fi
  echo "layout 0 0 $x $height" >"$HALVINE_SWAY_POINTER"
  # The terminal opens on the focused output, HEADLESS-1, and fills it.
  env HOME="$dir/home" "${as[@]}" foot -o font=monospace:size=11 -o colors.background=1d5e3a /usr/bin/python3 "$dir/bin/clicklog.py" \
    "$HALVINE_SWAY_CLICKS" >"$dir/foot.log" 2>&1 &
  SWAY_PIDS+=($!)
  if ! sway_wait_for 15 grep -q '^ready' "$HALVINE_SWAY_CLICKS" ||
    ! sway_wait_for 5 sway_terminal_shown; then
    echo "start_sway: the terminal did not come up; see $dir/foot.log" >&2
    stop_sway
    return 1
  fi
}

# sway_outputs_are "WxH ...": the active outputs have these sizes, in order.
sway_outputs_are() {
  local sizes
  sizes=$(swaymsg -t get_outputs -r | python3 -c '
import json, sys
outs = sorted((o for o in json.load(sys.stdin) if o["active"]), key=lambda o: o["rect"]["x"])
print(" ".join("%dx%d" % (o["rect"]["width"], o["rect"]["height"]) for o in outs))')
  [ "$sizes" = "$1" ]
}

sway_terminal_shown() {
  swaymsg -t get_tree -r | grep -q '"app_id": "foot"'
}

stop_sway() {
  local i pid
  # Clients first, sway last: a client whose compositor went first may wait for it.
  for ((i = ${#SWAY_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${SWAY_PIDS[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  SWAY_PIDS=()
  # HALVINE_SWAY_KEEP=1 keeps the folder, logs included, for a look after a failure.
  if [ -n "${HALVINE_SWAY_DIR:-}" ] && [ -z "${HALVINE_SWAY_KEEP:-}" ]; then rm -rf "$HALVINE_SWAY_DIR"; fi
  wayland_bed_env_restore SWAY_SAVED_ENV "${SWAY_EXPORTS[@]}"
}
