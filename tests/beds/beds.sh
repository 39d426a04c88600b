# Sourced by test.sh, after scripts/xserver.sh, scripts/sway.sh and scripts/weston.sh: the set-ups the end-to-end
# tests run on, one per kind of desktop people have. A test executable declares the beds it runs
# on (halvine_test ... BEDS name ...); run_bed starts that set-up on a server of its own, runs
# the tests labelled for it there and stops it again. Tests learn which bed they are on from
# HALVINE_BED.
#
#   lab            Xvfb 1920x1080 with xcompmgr, no window manager (the shared server)
#   openbox        openbox with xcompmgr
#   openbox-bare   openbox without a compositing manager
#   bare           no window manager and no compositing manager
#   dpi144/dpi192  xcompmgr, Xft.dpi 144 (150 %) or 192 (200 %)
#   kbd-fr/kbd-de  xcompmgr, French AZERTY or German QWERTZ keyboard
#   sway           no X server: a headless sway (Wayland) of scripts/sway.sh with two outputs
#   weston         no X server: a headless weston of scripts/weston.sh, a Wayland compositor
#                  without layer shell or screen copy, one output of 1280x720
BEDS=(openbox openbox-bare bare dpi144 dpi192 kbd-fr kbd-de sway weston)

bed_options() {
  case $1 in
    lab) echo "" ;;
    openbox) echo "--wm openbox" ;;
    openbox-bare) echo "--wm openbox --no-compositor" ;;
    bare) echo "--no-compositor" ;;
    dpi144) echo "--dpi 144" ;;
    dpi192) echo "--dpi 192" ;;
    kbd-fr) echo "--layout fr" ;;
    kbd-de) echo "--layout de" ;;
    sway | weston) echo "" ;;
    *) echo "unknown bed $1" >&2; return 2 ;;
  esac
}

# run_bed NAME CTEST_ARGS...: runs the tests declared for bed NAME on a fresh server of that kind,
# from the build folder in BUILD_DIR (build/ when unset).
run_bed() {
  local name=$1; shift
  local options
  options=$(bed_options "$name") || return 2
  # Listing the labels runs every test executable once; it is done once for all beds.
  [ -n "${BED_LABELS:-}" ] || BED_LABELS=$(ctest --test-dir "${BUILD_DIR:-build}" --print-labels 2>/dev/null)
  grep -Eq "^ *bed:(.*:)?${name}:" <<<"$BED_LABELS" || return 0
  echo "=== Tests on the '${name}' desktop"
  local status=0
  if [ "$name" = sway ]; then
    start_sway || return 1
  elif [ "$name" = weston ]; then
    start_weston || return 1
  else
    # shellcheck disable=SC2086
    start_xserver 1920 1080 $options || return 1
  fi
  HALVINE_BED=$name ctest --test-dir "${BUILD_DIR:-build}" -L "^bed:(.*:)?${name}:" "$@" || status=$?
  case $name in
    sway) stop_sway ;;
    weston) stop_weston ;;
    *) stop_xserver ;;
  esac
  return $status
}
