#!/usr/bin/env bash
# Installs what is missing, configures into build/ (or build-<sanitizer>/), builds and runs
# every test.
#   scripts/test.sh                       plain build in build/
#   scripts/test.sh --sanitizer address   address+undefined sanitizers in build-address/
#   scripts/test.sh --sanitizer thread    thread sanitizer in build-thread/
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

sanitizer=""
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitizer) sanitizer="$2"; shift 2 ;;
        *) echo "usage: $0 [--sanitizer address|thread]" >&2; exit 2 ;;
    esac
done

nk_install_packages linux
# The folders' includes follow the layers (README, Architecture).
python3 scripts/check-layering.py

build_dir=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ -n "$sanitizer" ]; then
    build_dir="build-$sanitizer"
    options+=(-DNK_SANITIZER="$sanitizer" -DNK_BUILD_BENCH=OFF)
fi

cmake -S . -B "$build_dir" "${options[@]}"
cmake --build "$build_dir" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 300
