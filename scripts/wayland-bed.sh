# Sourced by scripts/sway.sh and scripts/weston.sh: what their Wayland test beds share.
#
# A bed lives in a folder of its own under /tmp: run/ (its XDG_RUNTIME_DIR), home/, and bin/ with
# copies of the programs it runs, so that the bed's user can run them wherever the build lives (a
# clone under /root is closed to others). The compositors refuse to run as root, so as root
# everything of a bed runs as nobody (uid 65534), which owns run/ and home/.

# wayland_bed_make KIND PROGRAM...: makes the folder /tmp/halvine-KIND.*, copies the programs into
# its bin/, and sets BED_DIR and BED_AS, the command prefix that runs a command as the bed's user
# (empty for users other than root).
wayland_bed_make() {
  local kind=$1
  shift
  BED_DIR=$(mktemp -d "/tmp/halvine-${kind}.XXXXXX") || return 1
  chmod 755 "$BED_DIR"
  mkdir -p "$BED_DIR/run" "$BED_DIR/home" "$BED_DIR/bin"
  chmod 700 "$BED_DIR/run"
  cp "$@" "$BED_DIR/bin/"
  BED_AS=()
  if [ "$(id -u)" = 0 ]; then
    BED_AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chown -R 65534:65534 "$BED_DIR/run" "$BED_DIR/home"
  fi
}

# wayland_bed_env_save ARRAY NAME...: keeps NAME=value in ARRAY for each NAME that is set, so that
# stopping the bed gives the shell its environment back.
wayland_bed_env_save() {
  local -n kept=$1
  shift
  kept=()
  local name
  for name in "$@"; do
    if [ -n "${!name+set}" ]; then kept+=("$name=${!name}"); fi
  done
}

# wayland_bed_env_restore ARRAY NAME...: unsets every NAME and exports what ARRAY kept.
wayland_bed_env_restore() {
  local -n kept=$1
  shift
  local name entry
  for name in "$@"; do unset "$name"; done
  for entry in "${kept[@]}"; do export "${entry?}"; done
  kept=()
}
