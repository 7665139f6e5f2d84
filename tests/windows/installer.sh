#!/usr/bin/env bash
# Installs nkMidi silently into the test's wine prefix, installs it again over itself with the
# start with Windows (and again without, which turns it off), then uninstalls it with the
# registered quiet uninstall string: the files, the Start-menu entry, the Run value and the
# uninstall entry come and go, and the user's ini file stays. Over a running nkMidi (started
# from the program folder, so that it holds nkMidi.exe and nkCom.dll):
#   - a newer build is installed: the program is asked to end, ends, its exe is replaced, and
#     the new build is started again with the same arguments;
#   - a program that does not end (blocked on a box before its main window exists) makes the
#     silent setup and the quiet uninstall end with exit code 3, and the old installation stays
#     whole; a program whose box was open when setup asked keeps running once it is answered,
#     and one that the giving-up uninstaller had ended runs again;
#   - the interactive setup asks Retry or Cancel, and Retry installs once the program ended;
#     its components page shows the start with Windows as it is set;
#   - the uninstaller ends the programs and removes everything before it returns.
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
# The programs that setup started again (not this script's children), by process id.
restarted=()
cleanup() {
    stop_started "${pids[@]}"
    local pid
    for pid in "${restarted[@]}"; do
        kill "$pid" 2>/dev/null
    done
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
running() { kill -0 "$1" 2>/dev/null; }
# The process id of the installed program of this prefix that runs with that configuration
# folder and that this script did not start (setup started it again); empty when none, after
# waiting up to 30 s for it. Its command line shows as the Windows command line.
restarted_with() {
    local pid
    for _ in $(seq 150); do
        for pid in $(ps -eo pid=,args= | grep -F -- "nkMidi.exe -m -a $1" | awk '{print $1}'); do
            [[ " ${pids[*]} ${restarted[*]} " == *" $pid "* ]] && continue
            if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"
            then
                restarted+=("$pid")
                echo "$pid"
                return 0
            fi
        done
        sleep 0.2
    done
}
# Waits up to 30 s for a process that is not this script's child to end.
ended() {
    for _ in $(seq 150); do
        running "$1" || return 0
        sleep 0.2
    done
    return 1
}
# The uninstaller's copy removes the uninstaller's file and the folder just after it returns.
removed_soon() {
    for _ in $(seq 50); do
        [ -e "$1" ] || return 0
        sleep 0.2
    done
    return 1
}
# Runs setup; the programs that it starts again write to its log, not to this script's output.
run_setup() { nk_wine "$setup" "$@" >>"$work/setup.log" 2>&1; }
quiet_uninstall() {
    local line
    line="$(nk_wine reg query "$uninstall_key" /v QuietUninstallString 2>/dev/null |
        tr -d '\r' | sed -n 's/.*QuietUninstallString *REG_SZ *//p')"
    nk_wine "$helper" --run "$line" 2>/dev/null
}

run_setup /S
check "installer exits with 0" test $? -eq 0
for file in $installed_files; do
    check "installed $file" test -f "$folder/$file"
done
is_32_bit() { x86_64-w64-mingw32-objdump -f "$1" 2>/dev/null | grep -q 'file format pei-i386'; }
check "the 32-bit nkCom.dll is the 32-bit one" is_32_bit "$folder/32-bit/nkCom.dll"
check "Start-menu entry" test -f "$menu/nkMidi.lnk"
check "uninstall entry" has_key "$uninstall_key"
check "no start with Windows unless chosen" lacks has_value "$run_key" nkMidi
# NSIS removes its temporary folder (the helper unpacked there among it) when the run ends.
leftovers() { compgen -G "$drive_c/users/*/Temp/ns*.tmp/" >/dev/null; }
check "setup leaves no temporary folder behind" lacks leftovers

run_setup /S /AUTOSTART
check "installing again with /AUTOSTART exits with 0" test $? -eq 0
check "start with Windows" has_value "$run_key" nkMidi

# A newer build over a running program (a first start, with its settings dialog open),
# installed without /AUTOSTART.
make_old
start_installed upgrade
upgraded_pid=$started
check "the installed program runs (its settings dialog is open)" shows_window nkMidi
run_setup /S
check "installing over the running program exits with 0" test $? -eq 0
finished "$upgraded_pid"
code=$?
check "the running program was asked to end, and ended with 0 (got $code)" test "$code" = 0
check "its nkMidi.exe is replaced by the new build" cmp -s "$built" "$program"
check "a reinstall without /AUTOSTART turns the start with Windows off" \
    lacks has_value "$run_key" nkMidi
again_pid="$(restarted_with 'C:\nkinstall')"
check "setup started the new build again, with the same arguments" test -n "$again_pid"
check "it shows its settings dialog again" shows_window nkMidi
answer nkMidi 2 >/dev/null
check "it ends when its settings dialog is cancelled" ended "$again_pid"

# A program whose box is open when setup asks: it answers that it is busy, setup gives up, and
# the answered box leaves it running. Its settings are valid, so it runs in the tray.
busy_config="$drive_c/nkbusy"
mkdir -p "$busy_config/cfg"
printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=19874\r\nApplicationId=MIDI\r\n' \
    >"$busy_config/cfg/nkMidi.ini"
start "$work/busy.log" -m -a 'C:\nkbusy'
busy_pid=$started
nk_wine "$helper" --command nkMidi 32776 >/dev/null 2>&1
check "the busy program shows its usage box" shows_window nkMidi

# A program that does not end: blocked on the unknown-profile box, before it has a main window.
make_old
start_installed blocked -p 'No such profile'
blocked_pid=$started
check "a blocked program shows its box" shows_window nkMidi
before="$(fingerprint)"
run_setup /S
code=$?
check "installing while the program does not end exits with 3 (got $code)" test "$code" -eq 3
check "the old installation stays whole" test "$(fingerprint)" = "$before"
check "its uninstall entry stays" has_key "$uninstall_key"
answer nkMidi 1 "Usage" >/dev/null
sleep 1
check "the busy program keeps running once its box is answered" running "$busy_pid"
# The registered quiet uninstall string waits for the uninstaller's own exit code. It ends the
# program that is no longer busy, gives up on the blocked one, and starts the first again.
quiet_uninstall
code=$?
check "the quiet uninstall while the program does not end exits with 3 (got $code)" \
    test "$code" -eq 3
check "the installation stays whole" test "$(fingerprint)" = "$before"
check "the Start-menu entry stays" test -f "$menu/nkMidi.lnk"
finished "$busy_pid"
code=$?
check "the uninstaller that gave up had ended the other program, with 0 (got $code)" \
    test "$code" = 0
busy_again_pid="$(restarted_with 'C:\nkbusy')"
check "and started it again" test -n "$busy_again_pid"
# The components page shows the start with Windows as it is set, and the run keeps it.
nk_wine reg add "$run_key" /v nkMidi /t REG_SZ /d '"C:\Program Files\nkMidi\nkMidi.exe"' /f \
    >/dev/null 2>&1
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
check "the interactive setup kept the start with Windows that was set" has_value "$run_key" nkMidi
busy_again_pid="$(restarted_with 'C:\nkbusy')"
check "the interactive setup started the program it ended again" test -n "$busy_again_pid"

# Uninstalling while the program runs in the tray.
mkdir -p "$config/cfg"
printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=19873\r\nApplicationId=MIDI\r\n' \
    >"$config/cfg/nkMidi.ini"
start_installed tray
tray_pid=$started
check "the installed program runs in the tray" shows_window nkMidi
mkdir -p "$(dirname "$ini")"
printf '[Network]\r\nPort=9871\r\n' >"$ini"
quiet_uninstall
check "the quiet uninstall exits with 0" test $? -eq 0
check "the program folder is removed with it" removed_soon "$folder"
finished "$tray_pid"
code=$?
check "the running program was asked to end, and ended with 0 (got $code)" test "$code" = 0
check "so was the one that setup had started again" ended "$busy_again_pid"
check "uninstall entry removed" lacks has_key "$uninstall_key"
check "Start-menu entry removed" test ! -e "$menu"
check "start with Windows removed" lacks has_value "$run_key" nkMidi
check "the user's ini file stays" test -f "$ini"

nk_finish "$work"/*.log
