#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need, and only those that
# are missing: a second run installs nothing. Needs root or sudo when something is missing.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libx11-dev libxext-dev libxi-dev libxtst-dev libxrandr-dev libxcb-shape0-dev libxcb-xinput-dev
  libgtest-dev libbenchmark-dev
  libsqlite3-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils x11-xkb-utils xcompmgr imagemagick
  openbox
  fonts-dejavu-core locales
  poppler-utils xclip
  # One overlay per user: a private session bus in the tests (dbus-daemon), and the D-Bus tools
  # they call it with (gdbus, busctl).
  dbus-daemon libglib2.0-bin systemd
  # The Debian package: its dependencies from the binary (dpkg-shlibdeps) and its checks.
  dpkg-dev desktop-file-utils appstream lintian man-db
  # Wayland: the client library, Qt's wayland platform and the native interface header the layer
  # surfaces are made through; the headless sway test bed with its screenshots (grim), typing
  # (wtype), background (swaybg) and the terminal below the overlay (foot, running a python3 logger).
  libwayland-dev qt6-wayland qt6-base-private-dev
  sway swaybg foot grim wtype python3
  # A compositor without layer shell or screen copy, headless, for the overlay's fallback there.
  weston
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The settings are tested once under a locale whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale for the tests"
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
