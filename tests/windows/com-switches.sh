#!/usr/bin/env bash
# nkMidi.exe's COM switches end to end under wine: COM9 of the prefix is a pseudo-terminal
# (dosdevices/com9) listed in HKLM\HARDWARE\DEVICEMAP\SERIALCOMM; the preloaded shim answers
# the modem-status reads with the lines this script sets, so GetCommModemStatus reports them.
# Each line change must arrive at the Linux nkcom-listen as a REMOTE message on the loopback
# broadcast address; a pulled adapter (the shim failing the reads) releases the pressed lines
# and shows balloon 124 once.
# usage: com-switches.sh nkMidi.exe nkMidiWineTest.exe pty-status-shim.so nkcom-listen
set -uo pipefail
program="$1"
helper="$2"
shim="$3"
listen="$4"
source "$(dirname "$0")/script-checks.sh"
require_built "the Windows programs come from scripts/build-windows.sh, the shim and the tools from the Linux build" \
    "$program" "$helper" "$shim" "$listen"
source "$(dirname "$0")/wine-prefix.sh"
require_main_window "$program"

work="$(mktemp -d)"
pty_pid=""
listen_pid=""
program_pid=""
cleanup() {
    for pid in "$program_pid" "$listen_pid" "$pty_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
    rm -f "$WINEPREFIX/dosdevices/com9"
    nk_wine reg delete 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v '\Device\nkTestSerial9' /f >/dev/null 2>&1
    rm -rf "$work" "$config"
    nk_wine_cleanup
}
config="$WINEPREFIX/drive_c/nkcomtest"
trap cleanup EXIT

# The pseudo-terminal, held open by a process of its own for the whole test.
python3 -c '
import os, pty, sys, time
master, slave = pty.openpty()
print(os.ttyname(slave), flush=True)
time.sleep(3600)' >"$work/pty" &
pty_pid=$!
wait_for_text "$work/pty" /dev/
terminal="$(head -1 "$work/pty")"
ln -sf "$terminal" "$WINEPREFIX/dosdevices/com9"
nk_wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v '\Device\nkTestSerial9' /t REG_SZ /d COM9 /f >/dev/null 2>&1

port="$(free_port)"
mkdir -p "$config/cfg"
printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=%s\r\nApplicationId=MIDI\r\n[RemoteCmd]\r\nDestination=RUN1\r\n[Com]\r\nEnable=1\r\nPort=COM9\r\nDevice=10\r\nCts=1\r\nDsr=1\r\nDcd=0\r\n' "$port" >"$config/cfg/nkMidi.ini"

"$listen" --port "$port" >"$work/received" 2>&1 &
listen_pid=$!
status="$work/status"
reads="$work/reads"
: >"$status"
balloons_before="$(grep -c 'modify_icon id=0x86 .*flags=10' "$NK_EXPLORER_LOG" 2>/dev/null)"

LD_PRELOAD="$shim" NK_PTY_STATUS_FILE="$status" NK_PTY_READ_FILE="$reads" nk_wine "$program" -m -a 'C:\nkcomtest' \
    >"$work/program.log" 2>&1 &
program_pid=$!

message() {
    echo "REMOTE: \"MIDI\" \"RUN1\" \"AUXMIDI/10/144/$1\" 1"
}

echo CTS >"$status"
wait_for_text "$work/received" "$(message 0/127)"
report $? "pressing CTS sends $(message 0/127)"
: >"$status"
wait_for_text "$work/received" "$(message 0/0)"
report $? "releasing CTS sends $(message 0/0)"
# DCD alone, held until a status read has reported it: the program has seen it pressed, and
# sees it released with the next state.
echo DCD >"$status"
wait_for_text "$reads" DCD
report $? "a status read reports DCD"
echo "CTS DSR" >"$status"
wait_for_text "$work/received" "$(message 2/127)"
report $? "pressing DSR sends $(message 2/127)"
if grep -q -F "AUXMIDI/10/144/1/" "$work/received"; then
    report 1 "DCD, which is not watched, sends nothing"
else
    report 0 "DCD, which is not watched, sends nothing"
fi

# The adapter is pulled: every status read fails from now on.
echo FAIL >"$status"
wait_for_text "$work/received" "$(message 2/0)"
report $? "the loss releases the pressed lines: $(message 0/0) and $(message 2/0)"
[ "$(grep -c -F "$(message 0/0)" "$work/received")" -eq 2 ]
report $? "CTS is released once more by the loss"
# The balloon is asked for right after the releases; the desktop's trace shows it.
balloons() {
    echo $(($(grep -c 'modify_icon id=0x86 .*flags=10' "$NK_EXPLORER_LOG" 2>/dev/null) - balloons_before))
}
for _ in $(seq 300); do
    [ "$(balloons)" -gt 0 ] && break
    sleep 0.1
done

# Exit from the tray menu ends the program normally.
nk_wine "$helper" --command nkMidi 32779 >/dev/null 2>&1
wait "$program_pid"
code=$?
program_pid=""
report "$code" "Exit ends the program with exit code 0 (got $code)"
# Each balloon is traced while the program waits for it to be shown: once the program has
# ended, every balloon it showed is in the trace.
[ "$(balloons)" -eq 1 ]
report $? "balloon 124 is shown once ($(balloons) balloon(s))"

echo "received:"
sed 's/^/    /' "$work/received"
if [ "$failures" -ne 0 ]; then
    echo "program output:"
    grep -v '^ALSA' "$work/program.log" | sed 's/^/    /'
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
