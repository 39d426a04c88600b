# Sourced by run.sh, test.sh and the test beds: start_xserver starts Xvfb on a free display and,
# unless told otherwise, a compositing manager (so transparent pixels show what is below), and
# exports DISPLAY; stop_xserver ends everything it started.
#
#   start_xserver [WIDTH [HEIGHT]] [--no-compositor] [--wm openbox] [--dpi N] [--layout XKB]
#
# --dpi sets Xft.dpi the way desktops do for scaled displays (144 = 150 %, 192 = 200 %);
# --layout sets the keyboard layout with setxkbmap (fr, de, ...).
XSERVER_PIDS=()

start_xserver() {
  local width=1920 height=1080 compositor=1 wm="" dpi="" layout=""
  [[ ${1:-} =~ ^[0-9]+$ ]] && { width=$1; shift; }
  [[ ${1:-} =~ ^[0-9]+$ ]] && { height=$1; shift; }
  while [ $# -gt 0 ]; do
    case $1 in
      --no-compositor) compositor=0 ;;
      --wm) wm=$2; shift ;;
      --dpi) dpi=$2; shift ;;
      --layout) layout=$2; shift ;;
      *) echo "start_xserver: unknown option $1" >&2; return 2 ;;
    esac
    shift
  done
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] || break
  done
  Xvfb ":${n}" -screen 0 "${width}x${height}x24" -noreset +extension RANDR +extension XInputExtension \
    -nolisten tcp >/tmp/halvine-xvfb-${n}.log 2>&1 &
  XSERVER_PIDS+=($!)
  export DISPLAY=":${n}"
  local i
  for i in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "Xvfb did not start on ${DISPLAY}; see /tmp/halvine-xvfb-${n}.log" >&2
    return 1
  fi
  # Resources and layout come first: programs read them when they connect.
  if [ -n "$dpi" ]; then echo "Xft.dpi: ${dpi}" | xrdb -merge; fi
  if [ -n "$layout" ]; then setxkbmap "$layout"; fi
  if [ -n "$wm" ]; then
    "$wm" >/tmp/halvine-${wm}-${n}.log 2>&1 &
    XSERVER_PIDS+=($!)
    # A window manager announces itself on the root window once it manages the screen.
    for i in $(seq 1 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
  fi
  if [ "$compositor" = 1 ]; then
    xcompmgr >/tmp/halvine-xcompmgr-${n}.log 2>&1 &
    XSERVER_PIDS+=($!)
  fi
}

stop_xserver() {
  local pid
  for pid in "${XSERVER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${XSERVER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  XSERVER_PIDS=()
}
