#!/usr/bin/env bash
# Renders the windows of nkMidi.exe under wine on a virtual X server (Xvfb) into docs/: the
# About window, the tray menu, the monitor, the settings dialog of a first start, the name prompt
# and the COM port opening error dialog.
# Needs the 64-bit Windows build (scripts/build-windows.sh builds it when it is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
nk_install_packages windows

program_dir=build-win64/nkMidi/app/win
if [ ! -f "$program_dir/nkMidi.exe" ] || [ ! -f "$program_dir/nkMidiWineTest.exe" ]; then
    bash scripts/build-windows.sh
fi
program="$PWD/$program_dir/nkMidi.exe"
helper="$PWD/$program_dir/nkMidiWineTest.exe"

fixture="$(mktemp -d)/wine"
work="$(mktemp -d)"
cleanup() {
    bash tests/windows/wine-fixture.sh cleanup "$fixture" >/dev/null 2>&1 || true
    rm -rf "$work" "$(dirname "$fixture")"
}
trap cleanup EXIT
bash tests/windows/wine-fixture.sh setup "$fixture" "$helper" >/dev/null
export NK_WINE_FIXTURE="$fixture"
source tests/windows/wine-prefix.sh
# Again: wine-prefix.sh sets an exit trap of its own, which leaves a shared prefix running.
trap cleanup EXIT
drive="$WINEPREFIX/drive_c"

# Captures the visible dialog of that title into docs/NAME.png.
capture() {
    nk_wine "$helper" --capture "$1" "$work/$2.bmp" >/dev/null 2>&1
    python3 tools/bmp-to-png.py "$work/$2.bmp" "docs/$2.png"
    echo "docs/$2.png"
}

# The About window of a start with valid settings, then Exit.
mkdir -p "$drive/about/cfg"
printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=19871\r\n' >"$drive/about/cfg/nkMidi.ini"
nk_wine "$program" -m -a 'C:\about' >/dev/null 2>&1 &
running=$!
capture nkMidi windows-about
nk_wine "$helper" --capture-menu "$work/windows-tray-menu.bmp" >/dev/null 2>&1
python3 tools/bmp-to-png.py "$work/windows-tray-menu.bmp" docs/windows-tray-menu.png
echo docs/windows-tray-menu.png


# The name prompt of a first "Save as" on profile 1 (button 1601), from the settings dialog
# (menu command 32774), which is told from the About window by one of its labels.
nk_wine "$helper" --command nkMidi 32774 >/dev/null 2>&1
nk_wine "$helper" --answer nkMidi 1601 "Broadcast address:" >/dev/null 2>&1
capture "Set profile name..." windows-name-prompt
nk_wine "$helper" --answer "Set profile name..." 2 >/dev/null 2>&1
nk_wine "$helper" --answer nkMidi 2 "Broadcast address:" >/dev/null 2>&1
nk_wine "$helper" --command nkMidi 32779 >/dev/null 2>&1
wait "$running" || true

# The monitor (menu command 32780) of a program that forwards a few notes and a control from
# the test MIDI driver's "Pedalboard", then its Close button.
source tests/windows/midi-driver.sh
midi_driver_install "build-win64/tests/windows/winenktestmidi.drv"
mkdir -p "$drive/monitor/cfg"
printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=19871\r\n[Midi]\r\nFilterNoteOff=1\r\nDevices=0 \r\n' \
    >"$drive/monitor/cfg/nkMidi.ini"
midi_run_prepare "$work/midi" "device Pedalboard"
nk_wine "$program" -m -a 'C:\monitor' >/dev/null 2>&1 &
running=$!
midi_wait_log "start 0"
midi_play "data 0 90 3C 64" "data 0 90 3C 00" "data 0 B0 07 5A" "data 0 C0 05" "data 0 90 40 7F"
sleep 1
nk_wine "$helper" --command nkMidi 32780 >/dev/null 2>&1
capture "nkMidi monitor" windows-monitor
nk_wine "$helper" --answer "nkMidi monitor" 2 >/dev/null 2>&1
nk_wine "$helper" --command nkMidi 32779 >/dev/null 2>&1
wait "$running" || true
midi_driver_remove
unset NK_TEST_MIDI_DIR

# The settings dialog of a first start, then Cancel.
nk_wine "$program" -m -a 'C:\first' >/dev/null 2>&1 &
running=$!
capture nkMidi windows-settings-dialog
nk_wine "$helper" --answer nkMidi 2 >/dev/null 2>&1
wait "$running" || true

# The COM port opening error dialog: COM8 is listed but leads nowhere.
ln -sf /nonexistent-serial-device "$WINEPREFIX/dosdevices/com8"
nk_wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v '\Device\nkShots8' /t REG_SZ /d COM8 /f \
    >/dev/null 2>&1
mkdir -p "$drive/com/cfg"
printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=19871\r\n[Com]\r\nEnable=1\r\nPort=COM8\r\nCts=1\r\n' \
    >"$drive/com/cfg/nkMidi.ini"
nk_wine "$program" -m -a 'C:\com' >/dev/null 2>&1 &
running=$!
capture "COM port opening error" windows-com-port-error
nk_wine "$helper" --answer "COM port opening error" 1 >/dev/null 2>&1
nk_wine "$helper" --command nkMidi 32779 >/dev/null 2>&1
wait "$running" || true
