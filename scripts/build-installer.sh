#!/usr/bin/env bash
# Builds the Windows installer of nkMidi with NSIS from the cross builds of
# scripts/build-windows.sh: build-win64/nkMidi-setup.exe.
#   scripts/build-installer.sh [64-bit build folder] [32-bit build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
nk_install_packages windows

build64="$(realpath "${1:-build-win64}")"
build32="$(realpath "${2:-build-win32}")"
# The program's version is string 109 of its string table.
version="$(sed -n 's/.*{IdsProgramVersion, "\([0-9.]*\)"}.*/\1/p' nkMidi/res/Strings.cpp)"
if [ -z "$version" ]; then
    echo "build-installer: no program version in nkMidi/res/Strings.cpp" >&2
    exit 1
fi
# The publisher is the one the program's version resource names.
publisher="$(sed -n 's/.*VALUE "CompanyName", "\(.*\)"$/\1/p' nkMidi/res/win/nkMidi.rc)"
if [ -z "$publisher" ]; then
    echo "build-installer: no CompanyName in nkMidi/res/win/nkMidi.rc" >&2
    exit 1
fi
for file in "$build64/nkMidi/app/win/nkMidi.exe" "$build64/nkCom/nkCom.dll" "$build32/nkCom/nkCom.dll" \
    "$build64/tools/setup-helper/nkSetupHelper.dll"; do
    if [ ! -f "$file" ]; then
        echo "build-installer: $file is missing; run scripts/build-windows.sh first" >&2
        exit 1
    fi
done
makensis -V2 -DVERSION="$version" -DPUBLISHER="$publisher" \
    -DICON="$(realpath nkMidi/res/win/icons/130.ico)" -DBUILD64="$build64" -DBUILD32="$build32" \
    -DOUTFILE="$build64/nkMidi-setup.exe" scripts/installer/nkMidi.nsi
echo "build-installer: $build64/nkMidi-setup.exe (nkMidi $version)"
