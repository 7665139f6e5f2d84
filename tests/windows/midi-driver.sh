# The test MIDI driver (TestMidiDriver.c) in a wine prefix, and a run of nkMidi.exe that reads
# MIDI from it. Sourced after script-checks.sh and after the script has defined nk_wine and
# WINEPREFIX; the 64-bit winmm test and the 32-bit stage share it.

# midi_driver_install DRIVER: wine's winmm takes the driver as its MIDI driver in every program
# started afterwards in this prefix. A program without NK_TEST_MIDI_DIR sees no MIDI inputs, as
# with wine's own driver on these machines. The registry value is read back: a reg.exe that
# crashed (wine's services sometimes do on a cold start under emulation) would otherwise leave
# every later program without the driver. Fails when the value could not be set in three tries.
midi_driver_install() {
    cp "$1" "$WINEPREFIX/drive_c/windows/system32/winenktestmidi.drv" || return 1
    local try
    for try in 1 2 3; do
        nk_wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d nktestmidi /f >/dev/null 2>&1
        if nk_wine reg query 'HKCU\Software\Wine\Drivers' /v Audio 2>/dev/null |
            grep -q -w nktestmidi; then
            return 0
        fi
        echo "the test MIDI driver is not yet wine's driver (try $try of 3)"
    done
    return 1
}

midi_driver_remove() {
    nk_wine reg delete 'HKCU\Software\Wine\Drivers' /v Audio /f >/dev/null 2>&1
    rm -f "$WINEPREFIX/drive_c/windows/system32/winenktestmidi.drv"
}

# midi_run_prepare FOLDER DEVICE-LINES: the driver's folder of one run (devices, play, log)
# and NK_TEST_MIDI_DIR naming it as a Windows path, for the program started next.
midi_run_prepare() {
    midi_dir="$1"
    rm -rf "$midi_dir"
    mkdir -p "$midi_dir"
    printf '%s\n' "$2" >"$midi_dir/devices"
    : >"$midi_dir/play"
    : >"$midi_dir/log"
    export NK_TEST_MIDI_DIR="Z:${midi_dir//\//\\}"
}

# midi_play LINE...: the driver plays the lines in order (see TestMidiDriver.c).
midi_play() {
    printf '%s\n' "$@" >>"$midi_dir/play"
}

# midi_wait_log LINE [COUNT]: waits until the driver's log holds that exact line (COUNT times).
midi_wait_log() {
    local line="$1" count="${2:-1}"
    for _ in $(seq 600); do
        [ "$(grep -c -x -F -- "$line" "$midi_dir/log" 2>/dev/null)" -ge "$count" ] && return 0
        sleep 0.1
    done
    return 1
}

# midi_wait_forwarding DEVICE RECEIVED [COMMAND]: plays a control change 119 on the device
# until its command (text command COMMAND, AUXMIDI when not given) arrives in the received file
# (the program has opened its inputs and its network), then gives the number of lines received
# so far. At most 60 s.
midi_wait_forwarding() {
    local device="$1" received="$2" command="${3:-AUXMIDI}" probe
    for probe in $(seq 1 60); do
        midi_play "data $device B0 77 $(printf '%02X' "$probe")"
        for _ in $(seq 10); do
            if grep -q -F "\"$command/$device/176/119/$probe\"" "$received" 2>/dev/null; then
                wc -l <"$received"
                return 0
            fi
            sleep 0.1
        done
    done
    return 1
}

# midi_commands_after RECEIVED LINES: the commands received after the first LINES lines, one
# per line.
midi_commands_after() {
    tail -n +"$(($2 + 1))" "$1" | sed -n 's/^REMOTE: "[^"]*" "[^"]*" "\([^"]*\)" 1$/\1/p'
}

# midi_received_after RECEIVED LINES MARKER: the commands received after the first LINES lines
# up to the marker command (left out); waits for the marker.
midi_received_after() {
    local received="$1" skip="$2" marker="$3"
    wait_for_text "$received" "\"$marker\"" || return 1
    midi_commands_after "$received" "$skip" | sed "/^${marker//\//\\/}\$/,\$d"
}

# midi_play_rows RECEIVED SKIP COMMAND DEVICES ROW...: plays the rows ("N S [D1 [D2]]"), then a
# control change 119 of value 127 on each of the devices (a list) as its end mark, and gives
# the commands received after the first SKIP lines, end marks left out, sorted. Each input's
# messages keep their order, but one queue notice empties a whole queue, so the inputs'
# messages interleave as the program's thread happened to drain them.
midi_play_rows() {
    local received="$1" skip="$2" command="$3" devices="$4" row device
    shift 4
    for row in "$@"; do
        midi_play "data $row"
    done
    for device in $devices; do
        midi_play "data $device B0 77 7F"
        wait_for_text "$received" "\"$command/$device/176/119/127\"" || return 1
    done
    midi_commands_after "$received" "$skip" | grep -v '/176/119/127$' | sort
}
