#!/usr/bin/env bash
# Runs the Windows test program of nkCom.dll under wine in a prefix of its own.
# usage: run-wine-test.sh path/to/nkComWineTest.exe
set -uo pipefail
program="$1"
if [ ! -f "$program" ]; then
    echo "skipped: $program is not built; scripts/build-windows.sh builds it"
    exit 77
fi
source "$(dirname "$0")/wine-prefix.sh"

nk_wine "$program"
