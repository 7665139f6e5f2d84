#!/usr/bin/env bash
# Installs nkMidi silently into the test's wine prefix, installs it again over itself with the
# start with Windows, then uninstalls it silently: the files, the Start-menu entry, the Run
# value and the uninstall entry come and go, and the user's ini file stays.
# usage: installer.sh path/to/nkMidi-setup.exe
set -uo pipefail
setup="$1"
if [ ! -f "$setup" ]; then
    echo "skipped: $setup is not built; scripts/build-windows.sh builds it"
    exit 77
fi
source "$(dirname "$0")/wine-prefix.sh"

drive_c="$WINEPREFIX/drive_c"
program="$drive_c/Program Files/nkMidi"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/nkMidi"
ini="$drive_c/ProgramData/Nukalog/cfg/nkMidi.ini"
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\nkMidi'
failures=0

check() {
    local what="$1"
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
has_value() { nk_wine reg query "$1" /v "$2" >/dev/null 2>&1; }
has_key() { nk_wine reg query "$1" >/dev/null 2>&1; }
lacks() { ! "$@"; }
# The uninstaller copies itself away and returns at once; its copy finishes the work.
wait_gone() {
    for _ in $(seq 1 300); do
        [ ! -e "$1" ] && return 0
        sleep 0.2
    done
    return 1
}

nk_wine "$setup" /S
check "installer exits with 0" test $? -eq 0
for file in nkMidi.exe nkCom.dll 32-bit/nkCom.dll Uninstall.exe; do
    check "installed $file" test -f "$program/$file"
done
is_32_bit() { x86_64-w64-mingw32-objdump -f "$1" 2>/dev/null | grep -q 'file format pei-i386'; }
check "the 32-bit nkCom.dll is the 32-bit one" is_32_bit "$program/32-bit/nkCom.dll"
check "Start-menu entry" test -f "$menu/nkMidi.lnk"
check "uninstall entry" has_key "$uninstall_key"
check "no start with Windows unless chosen" lacks has_value "$run_key" nkMidi

nk_wine "$setup" /S /AUTOSTART
check "installing again with /AUTOSTART exits with 0" test $? -eq 0
check "start with Windows" has_value "$run_key" nkMidi

mkdir -p "$(dirname "$ini")"
printf '[Network]\r\nPort=9871\r\n' >"$ini"
nk_wine "C:\\Program Files\\nkMidi\\Uninstall.exe" /S
check "uninstaller exits with 0" test $? -eq 0
check "program folder removed" wait_gone "$program"
check "Start-menu entry removed" test ! -e "$menu"
check "start with Windows removed" lacks has_value "$run_key" nkMidi
check "uninstall entry removed" lacks has_key "$uninstall_key"
check "the user's ini file stays" test -f "$ini"

echo "$failures failed"
[ "$failures" -eq 0 ]
