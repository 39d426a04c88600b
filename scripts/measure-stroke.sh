#!/usr/bin/env bash
# What one drawn stroke costs the real program: starts it on an X server of its own (Xvfb with a
# compositing manager) at the size given, with settings of its own, switches it into drawing with
# the mode key, draws one scripted stroke of 1000 pointer moves 4 ms apart and prints the CPU time
# the program, the X server and the compositor spent on it, and the program's resident memory
# after the start and after the stroke.
#
# usage: scripts/measure-stroke.sh WIDTH HEIGHT [zigzag|wave] [RUNS] [PROGRAM]
#   zigzag: a scribble that keeps coming back near itself; wave: a smooth sine.
#   RUNS (default 1): strokes drawn, each on a freshly started program.
#   PROGRAM (default build/bin/Halvine3_Dsk): another build to compare with.
# With PROFILE=FILE set, the program is sampled with perf during the stroke of the last run and the
# samples written to FILE (read them with: perf report -i FILE --no-children).
# Needs xdotool, Xvfb and xcompmgr (scripts/deps.sh installs them) and the shared stroke script at
# ../shared/tools/stroke-cost.sh beside the repository (STROKE_COST overrides its path).
set -euo pipefail
cd "$(dirname "$0")/.."

width=${1:?usage: $0 WIDTH HEIGHT [zigzag|wave] [RUNS] [PROGRAM]}
height=${2:?usage: $0 WIDTH HEIGHT [zigzag|wave] [RUNS] [PROGRAM]}
shape=${3:-zigzag}
runs=${4:-1}
program=${5:-build/bin/Halvine3_Dsk}
stroke_cost=${STROKE_COST:-../shared/tools/stroke-cost.sh}

case "$shape" in zigzag | wave) ;; *) echo "shape must be zigzag or wave, not '$shape'" >&2; exit 2 ;; esac
[ -x "$program" ] || { echo "no program at $program (build it first: scripts/build.sh)" >&2; exit 1; }
[ -r "$stroke_cost" ] || { echo "no stroke script at $stroke_cost" >&2; exit 1; }

source scripts/xserver.sh
work=$(mktemp -d /tmp/halvine-measure.XXXXXX)
app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  stop_xserver
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
start_xserver "$width" "$height"

rss_mb() { awk '/^VmRSS:/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }

# Waits up to 20 s for the overlay window to be mapped.
wait_shown() {
  local i
  for i in $(seq 1 200); do
    xwininfo -name "Dezora Desktop" 2>/dev/null | grep -q IsViewable && return 0
    kill -0 "$app" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

echo "program=$program size=${width}x${height} shape=$shape display=$DISPLAY"
for ((run = 1; run <= runs; run++)); do
  # Settings of its own, so the defaults apply (Esc is the mode key) and nothing of the user's is
  # read or written.
  rm -rf "$work/config" && mkdir -p "$work/config"
  XDG_CONFIG_HOME="$work/config" "$program" >"$work/app.log" 2>&1 &
  app=$!
  if ! wait_shown; then
    echo "the program did not show its window; its output:" >&2
    cat "$work/app.log" >&2
    exit 1
  fi
  sleep 2 # the desktop picture and the first composition settle
  start_rss=$(rss_mb "$app")
  DISPLAY=$DISPLAY xdotool key Escape
  sleep 1
  perf_pid=""
  if [ -n "${PROFILE:-}" ] && [ "$run" -eq "$runs" ]; then
    perf record -q -F 1000 --call-graph dwarf,16384 -o "$PROFILE" -p "$app" >/dev/null 2>&1 &
    perf_pid=$!
    sleep 0.5
  fi
  result=$("$stroke_cost" "$DISPLAY" "$app" 1000 0.004 "$shape")
  if [ -n "$perf_pid" ]; then kill -INT "$perf_pid"; wait "$perf_pid" || true; fi
  echo "run=$run $result rss_start_mb=$start_rss rss_after_mb=$(rss_mb "$app")"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
done
