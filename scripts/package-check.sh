#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: its control fields and file
# list, the desktop entry, the AppStream data, the manual page and lintian. Then it unpacks the
# package into a scratch root and drives the installed program once, end to end, on the X server
# in DISPLAY (./test.sh starts one).
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "package-check: $*" >&2; exit 1; }

root=$(mktemp -d)
overlay=
trap '[ -z "$overlay" ] || kill "$overlay" 2>/dev/null || true; rm -rf "$root"' EXIT
cmake --build build --target package >"$root/package.log" 2>&1 || { cat "$root/package.log"; fail "no package built"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
deb="build/halvine-desktop_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"

info=$(dpkg-deb -I "$deb")
for field in "Package: halvine-desktop" "Version: ${version}" "Section: graphics" "Maintainer: " "Homepage: "; do
  grep -q "^ ${field}" <<<"$info" || fail "control field '${field}' missing"
done
# Generated from the binary, so the libraries it really links must be there.
for lib in libqt6widgets6 libqt6dbus6 libqt6network6 libxi6 libc6; do
  grep -q "^ Depends:.*\b${lib}\b" <<<"$info" || fail "Depends lacks ${lib}"
done

id=org.example.halvine.Desktop
files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
expected=(./usr/bin/Halvine3_Dsk ./usr/share/applications/${id}.desktop ./usr/share/metainfo/${id}.metainfo.xml
          ./usr/share/man/man1/Halvine3_Dsk.1.gz ./usr/share/doc/halvine-desktop/copyright
          ./usr/share/doc/halvine-desktop/changelog.gz ./usr/share/icons/hicolor/scalable/apps/${id}.svg)
for size in 16 22 24 32 48 64 128 256; do expected+=(./usr/share/icons/hicolor/${size}x${size}/apps/${id}.png); done
for f in "${expected[@]}"; do grep -qxF "$f" <<<"$files" || fail "the package lacks $f"; done

dpkg -x "$deb" "$root/install"
desktop-file-validate "$root/install/usr/share/applications/${id}.desktop"
appstreamcli validate --no-net "$root/install/usr/share/metainfo/${id}.metainfo.xml" >/dev/null
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/install/usr/share/man/man1/Halvine3_Dsk.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "the manual page: $man_warnings"
lintian_out=$(lintian --fail-on error "$deb" 2>&1) || fail "lintian reports errors: $lintian_out"

# The installed program, on its own settings and runtime folders, without a session bus.
bin="$root/install/usr/bin/Halvine3_Dsk"
[ "$("$bin" --version)" = "Halvine3_Dsk ${version}" ] || fail "--version of the installed program"
mkdir -p "$root/config" "$root/runtime" && chmod 700 "$root/runtime"
run() { env -u DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME="$root/config" XDG_RUNTIME_DIR="$root/runtime" "$bin" "$@"; }
run --mode whiteboard >"$root/overlay.log" 2>&1 &
overlay=$!
# Until its socket is there, a second start could win the race to be the overlay itself.
for _ in $(seq 1 150); do [ -S "$root/runtime/${id}.socket" ] && break; sleep 0.1; done
[ -S "$root/runtime/${id}.socket" ] || fail "the installed overlay did not start: $(cat "$root/overlay.log")"
run --save "$root/board.png" || fail "--save on the installed overlay"
pixel=$(convert "$root/board.png" -crop 1x1+701+701 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
[ "$pixel" = 255,255,255 ] || fail "the saved whiteboard shows $pixel, not white"
run --quit || fail "--quit"
wait "$overlay" || fail "the installed overlay ended with $?: $(cat "$root/overlay.log")"
overlay=
echo "package-check: $deb is sound"
