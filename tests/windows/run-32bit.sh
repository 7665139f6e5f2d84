#!/usr/bin/env bash
# The 32-bit stage: the 32-bit Windows files run for real, under 32-bit wine on qemu's
# user-mode emulation (these machines run no 32-bit code natively):
#   - nkCom32LoadTest.exe loads the 32-bit nkCom.dll by name and drives its six exports through
#     their decorated names and the plain ones;
#   - the 32-bit nkMidi.exe starts with -p from a prepared ini and forwards the MIDI of the
#     32-bit test MIDI driver through wine's real winmm to the Linux nkcom-listen.
# It installs the i386 packages, builds the preloaded library that mends qemu 7.2's two faults
# (Qemu32Fixes.c), registers qemu as the handler of 32-bit programs and removes it again when
# it ends: the handler is machine-wide, and while it is there a new 64-bit wine prefix also
# runs its 32-bit set-up under emulation, so no 64-bit wine test may run beside this stage
# (.ci/run runs it after the plain tests). wine's own services sometimes crash on a cold start
# under emulation: a failed step is shown and run once more; a step that fails twice, or that
# could not run, fails the stage.
# usage: tests/windows/run-32bit.sh   (from any folder; the builds are build-win32/ and build/)
set -uo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
stage_start=$SECONDS
source scripts/packages.sh
nk_install_packages win32 || {
    echo "FAIL: the 32-bit packages could not be installed"
    exit 1
}
source tests/windows/script-checks.sh

win32="$root/build-win32"
load_test="$win32/nkCom/nkCom32LoadTest.exe"
program="$win32/nkMidi/app/win/nkMidi.exe"
helper="$win32/nkMidi/app/win/nkMidiWineTest.exe"
driver="$win32/tests/windows/winenktestmidi.drv"
listen="$root/build/tools/nkcom-listen"
for file in "$load_test" "$program" "$helper" "$driver" "$listen"; do
    if [ ! -f "$file" ]; then
        echo "FAIL: $file is not built (scripts/build-windows.sh and scripts/test.sh build it); the 32-bit stage could not run"
        exit 1
    fi
done

binfmt=/proc/sys/fs/binfmt_misc
handler="$binfmt/qemu-i386"
work="$(mktemp -d)"
mounted_binfmt=0
registered=0
pids=()
export WINEARCH=win32
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
wine=/usr/lib/wine/wine
wineserver=/usr/lib/wine/wineserver

xvfb_pid=""
cleanup() {
    stop_started "${pids[@]}"
    "$wineserver" -k 2>/dev/null
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
    fi
    if [ "$registered" -eq 1 ]; then
        echo -1 >"$handler"
    fi
    if [ "$mounted_binfmt" -eq 1 ] && [ "$(ls "$binfmt" | wc -l)" -le 2 ]; then
        umount "$binfmt"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The preloaded library for the 32-bit processes, and an empty one of the same name that the
# 64-bit helper processes of wine load in its place ($LIB is the loader's library folder).
fixes="$work/fixes"
mkdir -p "$fixes/lib/i386-linux-gnu" "$fixes/lib/x86_64-linux-gnu"
if ! gcc -m32 -O2 -Wall -Wextra -Werror -shared -fPIC -o "$fixes/lib/i386-linux-gnu/libnkqemufix.so" \
        tests/windows/Qemu32Fixes.c -ldl ||
    ! gcc -shared -fPIC -x c /dev/null -o "$fixes/lib/x86_64-linux-gnu/libnkqemufix.so"; then
    echo "FAIL: the preloaded library for qemu could not be built"
    exit 1
fi
export LD_PRELOAD="$fixes/\$LIB/libnkqemufix.so"

# qemu-i386 as the handler of 32-bit ELF programs (executables and shared objects), with the F
# flag so that it serves every mount namespace; an existing handler is used and left alone.
if [ ! -e "$binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" && mounted_binfmt=1
fi
if [ ! -e "$handler" ]; then
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
        >"$binfmt/register" && registered=1
fi
if [ ! -e "$handler" ]; then
    echo "FAIL: qemu-i386 could not be registered as the handler of 32-bit programs"
    exit 1
fi

nk_wine() {
    "$wine" "$@"
}

# A virtual X server for nkMidi.exe's windows and tray icon.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 30 number <&3 && display=":$number"
exec 3>&-
if [ -z "$display" ]; then
    echo "FAIL: no virtual X server (Debian package xvfb)"
    exit 1
fi
export DISPLAY="$display"

# One lasting wine server, and a hidden window of the helper for the whole stage: wine's
# services start once, in the cold start that crashes under emulation now and then, and every
# program after it starts in seconds.
prefix_start=$SECONDS
"$wineserver" -p >/dev/null 2>&1 </dev/null
"$wine" wineboot -i >"$work/wineboot.log" 2>&1 </dev/null
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
start_holder() {
    "$wine" "$helper" --hold >"$work/holder.log" 2>&1 </dev/null &
    holder_pid=$!
    pids+=("$holder_pid")
    wait_for_text "$work/holder.log" "holding the desktop" ||
        wait_for_text "$work/holder.log" "holding the desktop"
}
if ! start_holder; then
    echo "the 32-bit helper did not start within 60 s; wine's services may have crashed on a cold start under emulation: once more"
    sed 's/^/    /' "$work/wineboot.log" "$work/holder.log"
    kill "$holder_pid" 2>/dev/null
    if ! start_holder; then
        echo "FAIL: the 32-bit helper did not start, twice; the 32-bit stage could not run:"
        sed 's/^/    /' "$work/holder.log"
        exit 1
    fi
fi
echo "32-bit prefix ready in $((SECONDS - prefix_start)) s"

source tests/windows/midi-driver.sh
if ! midi_driver_install "$driver"; then
    echo "FAIL: the test MIDI driver could not be made wine's MIDI driver; the 32-bit stage could not run"
    exit 1
fi

# restart_wine: every wine process of the prefix is ended and its services start afresh, with
# the helper's window and the test MIDI driver, so that a try after a failed one does not
# inherit a crashed service or a lost registry value.
restart_wine() {
    kill "$holder_pid" 2>/dev/null
    "$wineserver" -k 2>/dev/null
    "$wineserver" -w 2>/dev/null
    "$wineserver" -p >/dev/null 2>&1 </dev/null
    start_holder || echo "the 32-bit helper did not start again"
    midi_driver_install "$driver" || echo "the test MIDI driver could not be set again"
}

# attempt STEP: runs the step function; a failure is shown, wine is started afresh and the step
# run again, at most three times in all. Under emulation wine's services sometimes crash on a
# cold start, and the 32-bit program now and then stops before it opens its inputs (seen about
# once in seven runs of the stage, cause not found); every failed run is shown with its output,
# none is hidden.
attempt() {
    local step="$1" output="$work/$1.out" run status
    for run in 1 2 3; do
        "$step" >"$output" 2>&1
        status=$?
        cat "$output"
        [ "$status" -eq 0 ] && break
        echo "$step failed in run $run of 3 (exit $status)"
        [ "$run" -lt 3 ] && restart_wine
    done
    report "$status" "$step"
}

load_test() {
    timeout 300 "$wine" "$load_test" </dev/null
}

# The 32-bit nkMidi.exe with -p: the profile's network values take effect, the driver's
# messages arrive as their commands, filtered, and Exit ends it after closing every input.
nkmidi_with_profile() {
    local port config="$WINEPREFIX/drive_c/nk32" failed=0 received="$work/received-32" pid
    port="$(free_port)"
    rm -rf "$config"
    mkdir -p "$config/cfg"
    printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=1\r\nApplicationId=MIDI\r\n[Midi]\r\nFilterNoteOff=1\r\nDevices=0 1 \r\n[Profile3]\r\nName=Stage\r\nBroadcastAddress=127.255.255.255\r\nPort=%s\r\nApplicationId=STAGE32\r\nTextCmd=PED\r\n' \
        "$port" >"$config/cfg/nkMidi.ini"
    midi_run_prepare "$work/midi-32" $'device Pedal A\ndevice Pedal B\ndevice Pedal C'
    "$listen" --port "$port" >"$received" 2>&1 &
    pids+=("$!")
    "$wine" "$program" -m -a 'C:\nk32' -p Stage >"$work/nkmidi-32.log" 2>&1 </dev/null &
    pid=$!
    pids+=("$pid")
    # The probe's command starts with the profile's text command.
    local skip
    if ! skip="$(midi_wait_forwarding 0 "$received" PED)"; then
        # A program that never came so far is not asked to exit; it is ended, so that a
        # run after this one starts alone. What tells most comes last: CI shows the tail.
        echo "FAIL: nothing was forwarded within 60 s"
        echo "windows on the display:"
        xwininfo -root -tree 2>/dev/null | grep -o '"[^"]*"' | sort | uniq -c | sed 's/^/    /'
        echo "a box of the program, if one is shown:"
        timeout 60 "$wine" "$helper" --answer nkMidi 1 </dev/null 2>/dev/null | tr -d '\r' |
            sed 's/^/    /'
        echo "program output:"
        sed 's/^/    /' "$work/nkmidi-32.log" | tail -20
        echo "wine's MIDI driver: $("$wine" reg query 'HKCU\Software\Wine\Drivers' /v Audio \
            2>&1 </dev/null | tr -d '\r' | grep -w Audio || echo 'not set')"
        echo "driver log ($(wc -l <"$midi_dir/log") lines, the first 20):"
        sed 's/^/    /' "$midi_dir/log" | head -20
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        return 1
    fi
    local sent expected
    sent="$(midi_play_rows "$received" "$skip" PED "0 1" "0 90 3C 64" "1 90 3C 00" "1 F8" "1 B0 40 7F")"
    expected="$(printf '%s\n' PED/0/144/60/100 PED/1/176/64/127)"
    if [ "$sent" != "$expected" ]; then
        echo "FAIL: the commands were: $(tr '\n' ' ' <<<"$sent"), expected: $(tr '\n' ' ' <<<"$expected")"
        failed=1
    fi
    grep -q '^REMOTE: "STAGE32" "" "PED/0/144/60/100" 1$' "$received" || {
        echo "FAIL: the profile's sender STAGE32 is not in the REMOTE message"
        failed=1
    }
    "$wine" "$helper" --command nkMidi 32779 >/dev/null 2>&1 </dev/null
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid"
    local code=$?
    [ "$code" -eq 0 ] || {
        echo "FAIL: Exit ended nkMidi.exe with exit code $code"
        failed=1
    }
    for slot in 0 1; do
        [ "$(grep -E "^(stop|reset|close) $slot\$" "$midi_dir/log" | tr '\n' ' ')" = \
            "stop $slot reset $slot close $slot " ] || {
            echo "FAIL: input $slot was not stopped, reset and closed once at the end"
            failed=1
        }
    done
    echo "received:"
    sed 's/^/    /' "$received"
    if [ "$failed" -ne 0 ]; then
        echo "driver log:"
        sed 's/^/    /' "$midi_dir/log"
        echo "program output:"
        sed 's/^/    /' "$work/nkmidi-32.log"
    fi
    return "$failed"
}

attempt load_test
attempt nkmidi_with_profile

echo "32-bit stage: $((SECONDS - stage_start)) s"
if [ "$failures" -ne 0 ]; then
    echo "$failures step(s) of the 32-bit stage failed"
    exit 1
fi
echo "the 32-bit stage passed"
