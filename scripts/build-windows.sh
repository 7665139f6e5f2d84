#!/usr/bin/env bash
# Cross-builds nkCom.dll, nkMidi.exe and their Windows test programs with mingw-w64: the 32-bit
# library (the interface other programs load) in build-win32/, the 64-bit one in build-win64/,
# each with its width of the test MIDI driver (tests/windows/winenktestmidi.drv) that the winmm
# tests give wine.
#   scripts/build-windows.sh
# The Linux build's tests (scripts/test.sh) then check both and run the 64-bit one under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

nk_install_packages windows

for target in i686-w64-mingw32:build-win32 x86_64-w64-mingw32:build-win64; do
    triplet="${target%%:*}"
    build_dir="${target#*:}"
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$triplet.cmake"
    cmake --build "$build_dir" -j"$(nproc)"
done

# The installer, once the program is built.
if [ -f build-win64/nkMidi/app/win/nkMidi.exe ]; then
    bash scripts/build-installer.sh build-win64 build-win32
fi
