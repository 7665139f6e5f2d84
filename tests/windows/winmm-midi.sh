#!/usr/bin/env bash
# nkMidi.exe's MIDI end to end through wine's real winmm (midiInGetNumDevs, midiInGetDevCaps,
# midiInOpen, midiInStart, midiInStop, midiInReset, midiInClose), with the test MIDI driver as
# winmm's driver: each message the driver delivers must arrive at the Linux nkcom-listen on
# 127.255.255.255 as exactly the REMOTE command of the table below, with the NOTE OFF filter on
# and off; system messages are never sent; of eight inputs the five the settings select are
# opened; a pulled input is shown once (balloon) and opened again by the rescan when it is
# back; an input whose queue overflows during a burst forwards what its queue held and warns
# once.
# usage: winmm-midi.sh nkMidi.exe nkMidiWineTest.exe winenktestmidi.drv nkcom-listen
set -uo pipefail
program="$1"
helper="$2"
driver="$3"
listen="$4"
source "$(dirname "$0")/script-checks.sh"
require_built "the Windows files come from scripts/build-windows.sh, the tool from the Linux build" \
    "$program" "$helper" "$driver" "$listen"
source "$(dirname "$0")/wine-prefix.sh"
require_main_window "$program"
source "$(dirname "$0")/midi-driver.sh"

work="$(mktemp -d)"
config="$WINEPREFIX/drive_c/nkwinmm"
pids=()
cleanup() {
    stop_started "${pids[@]}"
    midi_driver_remove
    rm -rf "$work" "$config"
    nk_wine_cleanup
}
trap cleanup EXIT
if ! midi_driver_install "$driver"; then
    echo "FAIL: the test MIDI driver could not be made wine's MIDI driver"
    exit 1
fi

# Eight inputs; the third has no name, so it is not present and never opened, although the
# settings select it.
eight_devices=$'device Pedal A\ndevice Pedal B\ndevice\ndevice Pedal D\ndevice Pedal E\ndevice Pedal F\ndevice Pedal G\ndevice Pedal H'

# The table: input and bytes played; the command sent with the filter on, and with it off
# ("-": nothing is sent).
messages=(
    "0 90 3C 64|AUXMIDI/0/144/60/100|AUXMIDI/0/144/60/100"
    "1 90 3C 00|-|AUXMIDI/1/144/60/0"
    "1 9F 40 00|-|AUXMIDI/1/159/64/0"
    "3 80 3C 40|AUXMIDI/3/128/60/64|AUXMIDI/3/128/60/64"
    "4 B0 07 7F|AUXMIDI/4/176/7/127|AUXMIDI/4/176/7/127"
    "3 C0 05|AUXMIDI/3/192/5/0|AUXMIDI/3/192/5/0"
    "0 E0 00 40|AUXMIDI/0/224/0/64|AUXMIDI/0/224/0/64"
    "0 F8|-|-"
    "3 FE|-|-"
    "4 F0 7E 7F|-|-"
    "1 F2 10 20|-|-"
    "0 FF|-|-"
)

# start_run NAME FILTER DEVICES DEVICE-LINES: a listener on a new port, the ini (FilterNoteOff,
# Devices), the driver's folder midi-NAME with its inputs, and nkMidi.exe started; the
# listener writes received-NAME, the program's process id is program_pid.
start_run() {
    local name="$1" port
    port="$(free_port)"
    mkdir -p "$config/cfg"
    printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=%s\r\nApplicationId=MIDI\r\n[RemoteCmd]\r\nDestination=RUN1\r\n[Midi]\r\nFilterNoteOff=%s\r\nDevices=%s\r\n' \
        "$port" "$2" "$3" >"$config/cfg/nkMidi.ini"
    midi_run_prepare "$work/midi-$name" "$4"
    "$listen" --port "$port" >"$work/received-$name" 2>&1 &
    pids+=("$!")
    nk_wine "$program" -m -a 'C:\nkwinmm' >"$work/program-$name.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
}

# exit_program PID: Exit from the tray menu; gives the program's exit code.
exit_program() {
    nk_wine "$helper" --command nkMidi 32779 >/dev/null 2>&1
    for _ in $(seq 600); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    wait "$1"
}

balloons() {
    grep -c 'modify_icon id=0x86 .*flags=10' "$NK_EXPLORER_LOG" 2>/dev/null
}

# wait_balloons COUNT: waits until COUNT balloons more than at the mark were asked for, then a
# second more for any that should not come.
wait_balloons() {
    for _ in $(seq 100); do
        [ "$(($(balloons) - balloon_mark))" -ge "$1" ] && break
        sleep 0.1
    done
    sleep 1
    echo $(($(balloons) - balloon_mark))
}

# play_table COLUMN RECEIVED: plays the table after a probe and gives what was sent, then what
# the table expects (column 2 with the filter on, 3 with it off), separated by a line "--";
# both sorted (midi_play_rows).
play_table() {
    local column="$1" received="$2" row skip rows=()
    skip="$(midi_wait_forwarding 0 "$received")" || return 1
    for row in "${messages[@]}"; do
        rows+=("${row%%|*}")
    done
    midi_play_rows "$received" "$skip" AUXMIDI "0 1 3 4" "${rows[@]}"
    echo "--"
    for row in "${messages[@]}"; do
        expected="$(cut -d'|' -f"$column" <<<"$row")"
        [ "$expected" != "-" ] && echo "$expected"
    done | sort
}

# check_table NAME: compares the output of play_table.
check_table() {
    local name="$1" sent expected
    sent="$(sed '/^--$/,$d' "$work/$name")"
    expected="$(sed '1,/^--$/d' "$work/$name")"
    [ -n "$expected" ] && [ "$sent" = "$expected" ]
    report $? "$name: every message of the table gives exactly its command, system messages none"
    if [ "$sent" != "$expected" ]; then
        echo "    expected: $(tr '\n' ' ' <<<"$expected")"
        echo "    sent:     $(tr '\n' ' ' <<<"$sent")"
    fi
}

# 1. Filter on, eight inputs, five selected; then input 1 is pulled and plugged back in.
start_run on 1 "0 1 2 3 4 " "$eight_devices"
play_table 2 "$work/received-on" >"$work/filter-on"
check_table filter-on
opened="$(sed -n 's/^open \([0-9]\)$/\1/p' "$midi_dir/log" | sort -u | tr '\n' ' ')"
[ "$opened" = "0 1 3 4 " ]
report $? "of eight inputs the selected ones with a name (0 1 3 4) are opened and no other, the one with no name neither (opened: $opened)"
! grep -q -E '^caps [5-7]$' "$midi_dir/log"
report $? "inputs 5 to 7 are not even asked for their names"

balloon_mark="$(balloons)"
midi_play "pull 1"
midi_wait_log "open 1 refused"
report $? "the rescan that the close notice brings tries the pulled input again"
midi_play "back 1"
midi_wait_log "open 1" 2 && midi_wait_log "start 1" 2
report $? "the rescan opens the input again once it is back"
midi_play "data 1 90 40 7F"
wait_for_text "$work/received-on" '"AUXMIDI/1/144/64/127"'
report $? "its messages are sent again: AUXMIDI/1/144/64/127"
shown="$(wait_balloons 2)"
[ "$shown" -eq 2 ]
report $? "the loss and the return show one balloon each ($shown balloon(s))"
! grep -q -E '^open 2' "$midi_dir/log"
report $? "the input with no name is not opened by the rescans either"

exit_program "$program_pid"
code=$?
report "$code" "Exit ends the program with exit code 0 (got $code)"
closing_order=0
for slot in 0 1 3 4; do
    [ "$(grep -E "^(stop|reset|close) $slot\$" "$midi_dir/log" | tail -3 | tr '\n' ' ')" = \
        "stop $slot reset $slot close $slot " ] || closing_order=1
done
report "$closing_order" "at the end every open input is stopped, reset and closed in that order"

# 2. Filter off: the same table.
start_run off 0 "0 1 2 3 4 " "$eight_devices"
play_table 3 "$work/received-off" >"$work/filter-off"
check_table filter-off
exit_program "$program_pid" >/dev/null

# 3. A burst of 70 messages while the program's thread is held (in midiInStart of input 1):
#    the first 63 are forwarded in order, the rest dropped, and one warning is shown.
balloon_mark="$(balloons)"
start_run burst 1 "0 1 " $'device Pedal A\ndevice Pedal B\nhold-start 1'
midi_wait_log "hold start 1"
midi_play "burst 0 70 B0 07"
midi_wait_log "burst 0 done"
midi_play "release" "data 1 B0 77 7F"
sent="$(midi_received_after "$work/received-burst" 0 "AUXMIDI/1/176/119/127")"
expected="$(for value in $(seq 0 62); do echo "AUXMIDI/0/176/7/$value"; done)"
[ "$sent" = "$expected" ]
report $? "the burst's first 63 messages are forwarded in order, the other 7 dropped ($(wc -l <<<"$sent") sent)"
shown="$(wait_balloons 1)"
[ "$shown" -eq 1 ]
report $? "the overflow is told once ($shown balloon(s))"
exit_program "$program_pid" >/dev/null

if [ "$failures" -ne 0 ]; then
    for file in "$work"/program-*.log "$work"/midi-*/log "$work"/received-*; do
        echo "$file:"
        grep -v '^ALSA' "$file" | sed 's/^/    /'
    done
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
