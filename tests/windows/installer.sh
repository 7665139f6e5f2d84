#!/usr/bin/env bash
# Installs nkMidi silently into the test's wine prefix, installs it again over itself with the
# start with Windows, then uninstalls it silently: the files, the Start-menu entry, the Run
# value and the uninstall entry come and go, and the user's ini file stays. Over a running
# nkMidi (started from the program folder, so that it holds nkMidi.exe and nkCom.dll):
#   - a newer build is installed: the program is asked to end, ends, and its exe is replaced;
#   - a program that does not end (blocked on a box before its main window exists) makes the
#     silent setup and uninstaller end with exit code 3, and the old installation stays whole;
#     the interactive setup asks Retry or Cancel, and Retry installs once the program ended;
#   - the uninstaller ends the program and removes everything.
# usage: installer.sh path/to/nkMidi-setup.exe path/to/nkMidi.exe path/to/nkMidiWineTest.exe
#        (the nkMidi.exe of the build that the setup packs, and the helper that answers boxes)
set -uo pipefail
setup="$1"
built="$2"
helper="$3"
source "$(dirname "$0")/script-checks.sh"
require_built "scripts/build-windows.sh builds them" "$setup" "$built" "$helper"
source "$(dirname "$0")/wine-prefix.sh"
source "$(dirname "$0")/program-runs.sh"

drive_c="$WINEPREFIX/drive_c"
folder="$drive_c/Program Files/nkMidi"
program="$folder/nkMidi.exe"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/nkMidi"
ini="$drive_c/ProgramData/Nukalog/cfg/nkMidi.ini"
config="$drive_c/nkinstall"
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\nkMidi'
installed_files="nkMidi.exe nkCom.dll 32-bit/nkCom.dll Uninstall.exe"
work="$(mktemp -d)"
cleanup() {
    stop_started "${pids[@]}"
    rm -rf "$work" "$config"
    nk_wine_cleanup
}
trap cleanup EXIT

# check TEXT COMMAND...: one check, passed when the command succeeds.
check() {
    local what="$1"
    shift
    "$@"
    report $? "$what"
}
has_value() { nk_wine reg query "$1" /v "$2" >/dev/null 2>&1; }
has_key() { nk_wine reg query "$1" >/dev/null 2>&1; }
lacks() { ! "$@"; }
# The uninstaller copies itself away and returns at once; its copy finishes the work: a check
# of what it does waits for it, up to 60 s.
eventually() {
    for _ in $(seq 1 300); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
# Marks the installed program as an older build: the same program with bytes after its image,
# which Windows ignores.
make_old() { printf 'an older build of nkMidi' >>"$program"; }
fingerprint() { (cd "$folder" && sha256sum $installed_files 2>&1); }
# The installed program, started from the program folder with a configuration of the test's
# own; its process id is in started.
start_installed() { start "$work/$1.log" -m -a 'C:\nkinstall' "${@:2}"; }
# Whether the program started last shows a window of that title (the box of a program that is
# still starting, or its main window).
shows_window() { nk_wine "$helper" --wait-window "$1" >/dev/null 2>&1; }

nk_wine "$setup" /S
check "installer exits with 0" test $? -eq 0
for file in $installed_files; do
    check "installed $file" test -f "$folder/$file"
done
is_32_bit() { x86_64-w64-mingw32-objdump -f "$1" 2>/dev/null | grep -q 'file format pei-i386'; }
check "the 32-bit nkCom.dll is the 32-bit one" is_32_bit "$folder/32-bit/nkCom.dll"
check "Start-menu entry" test -f "$menu/nkMidi.lnk"
check "uninstall entry" has_key "$uninstall_key"
check "no start with Windows unless chosen" lacks has_value "$run_key" nkMidi

nk_wine "$setup" /S /AUTOSTART
check "installing again with /AUTOSTART exits with 0" test $? -eq 0
check "start with Windows" has_value "$run_key" nkMidi

# A newer build over a running program: a first start, with its settings dialog open.
make_old
start_installed upgrade
upgraded_pid=$started
check "the installed program runs (its settings dialog is open)" shows_window nkMidi
nk_wine "$setup" /S
check "installing over the running program exits with 0" test $? -eq 0
finished "$upgraded_pid"
code=$?
check "the running program was asked to end, and ended with 0 (got $code)" test "$code" = 0
check "its nkMidi.exe is replaced by the new build" cmp -s "$built" "$program"

# A program that does not end: blocked on the unknown-profile box, before it has a main window.
make_old
start_installed blocked -p 'No such profile'
blocked_pid=$started
check "a blocked program shows its box" shows_window nkMidi
before="$(fingerprint)"
nk_wine "$setup" /S
code=$?
check "installing while the program does not end exits with 3 (got $code)" test "$code" -eq 3
check "the old installation stays whole" test "$(fingerprint)" = "$before"
check "its uninstall entry stays" has_key "$uninstall_key"
# The uninstaller run in place (not as its copy) gives its own exit code. Its folder follows
# _?= unquoted: given as two arguments, wine joins them with a blank and no quotes.
nk_wine "$folder/Uninstall.exe" /S '_?=C:\Program' 'Files\nkMidi'
code=$?
check "uninstalling while the program does not end exits with 3 (got $code)" test "$code" -eq 3
check "the installation stays whole" test "$(fingerprint)" = "$before"
check "the Start-menu entry stays" test -f "$menu/nkMidi.lnk"
# The interactive setup asks instead, and Retry installs once the program has ended. Its pages
# are titled by their step.
nk_wine "$setup" >"$work/interactive-setup.out" 2>&1 &
interactive_pid=$!
pids+=("$interactive_pid")
setup_title="nkMidi 1.3.0 Setup"
answer "$setup_title: Installation Options" 1 >/dev/null
answer "$setup_title: Installation Folder" 1 >/dev/null
check "the interactive setup asks Retry or Cancel" shows_window "$setup_title"
answer nkMidi 1 "Unknown profile" >/dev/null
finished "$blocked_pid"
code=$?
check "the blocked program ends once its box is answered, with 3 (got $code)" test "$code" = 3
answer "$setup_title" 4 "nkMidi is still running" >/dev/null
answer "$setup_title: Completed" 1 >/dev/null
finished "$interactive_pid"
code=$?
check "after Retry the interactive setup installs and exits with 0 (got $code)" test "$code" = 0
check "its nkMidi.exe is the new build" cmp -s "$built" "$program"

# Uninstalling while the program runs in the tray.
mkdir -p "$config/cfg"
printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=19873\r\nApplicationId=MIDI\r\n' \
    >"$config/cfg/nkMidi.ini"
start_installed tray
tray_pid=$started
check "the installed program runs in the tray" shows_window nkMidi
mkdir -p "$(dirname "$ini")"
printf '[Network]\r\nPort=9871\r\n' >"$ini"
nk_wine "C:\\Program Files\\nkMidi\\Uninstall.exe" /S
check "uninstaller exits with 0" test $? -eq 0
check "program folder removed" eventually test ! -e "$folder"
finished "$tray_pid"
code=$?
check "the running program was asked to end, and ended with 0 (got $code)" test "$code" = 0
# The uninstall entry goes last.
check "uninstall entry removed" eventually lacks has_key "$uninstall_key"
check "Start-menu entry removed" test ! -e "$menu"
check "start with Windows removed" lacks has_value "$run_key" nkMidi
check "the user's ini file stays" test -f "$ini"

nk_finish "$work"/*.log
