# Sourced by run.sh and test.sh: start_xserver starts Xvfb on a free display with a compositing
# manager (so transparent pixels show what is below) and exports DISPLAY; stop_xserver ends both.
XSERVER_PIDS=()

start_xserver() {
  local width=${1:-1920} height=${2:-1080}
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
  xcompmgr >/tmp/halvine-xcompmgr-${n}.log 2>&1 &
  XSERVER_PIDS+=($!)
}

stop_xserver() {
  local pid
  for pid in "${XSERVER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${XSERVER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  XSERVER_PIDS=()
}
