#!/usr/bin/env bash
# Renders the About window, the tray menu, the monitor, the settings dialog and the name prompt
# on a virtual X server (Xvfb) into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
nk_install_packages linux

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target nkmidi-screenshots nkmidi-dialog-screenshots >/dev/null

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 1
DISPLAY="$display" QT_QPA_PLATFORM=xcb ./build/tools/screenshots/nkmidi-screenshots docs
DISPLAY="$display" QT_QPA_PLATFORM=xcb ./build/tools/dialog-screenshots/nkmidi-dialog-screenshots docs
