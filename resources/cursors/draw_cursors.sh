#!/usr/bin/env bash
# Rebuilds the cursor PNGs in this folder from draw_cursors.cpp (needs g++ and the Qt 6 Gui headers).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -fPIC "$here/draw_cursors.cpp" -o "$tmp/draw_cursors" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/draw_cursors" "$here"
