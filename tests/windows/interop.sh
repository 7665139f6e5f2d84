#!/usr/bin/env bash
# The Windows library and the Linux library on one wire: texts sent by the Linux nkcom-send
# are delivered by nkCom.dll (under wine) byte for byte, and a message sent by nkCom.dll is
# printed by the Linux nkcom-listen byte for byte. Loopback broadcast only.
# usage: interop.sh path/to/nkComWineTest.exe path/to/nkcom-send path/to/nkcom-listen
set -uo pipefail
program="$1"
linux_send="$2"
linux_listen="$3"
for file in "$program" "$linux_send" "$linux_listen"; do
    if [ ! -x "$file" ] && [ ! -f "$file" ]; then
        echo "skipped: $file is not built (the Windows program comes from scripts/build-windows.sh, the tools from the Linux build)"
        exit 77
    fi
done
source "$(dirname "$0")/wine-prefix.sh"
source "$(dirname "$0")/script-checks.sh"

work="$(mktemp -d)"
listener_pid=""
cleanup() {
    if [ -n "$listener_pid" ]; then
        kill "$listener_pid" 2>/dev/null
        wait "$listener_pid" 2>/dev/null
    fi
    rm -rf "$work"
    nk_wine_cleanup
}
trap cleanup EXIT

hex() {
    printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n' | tr 'a-f' 'A-F'
}

# Waits until file holds a line that matches pattern, or the process has ended.
wait_for_line() {
    local file="$1" pattern="$2" pid="$3"
    for _ in $(seq 1 1200); do
        grep -q -- "$pattern" "$file" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Texts as the bridge program sends them, and one with a byte above 0x7F, which arrives as
# the marker byte 0x7F and the byte with bit 7 cleared.
remote_message='REMOTE: "MIDI" "" "AUXMIDI/1/144/60/100" 1'
high_byte_text=$'caf\xe9 ok'
high_byte_delivered=$'caf\x7f\x69 ok'

# The first start of wine in a new prefix takes a while; it is done before any port is used.
nk_wine cmd /c exit >/dev/null 2>&1

# Linux sends, Windows receives.
port="$(free_port)"
nk_wine "$program" --listen "$port" 2 >"$work/windows-received" 2>"$work/windows-errors" &
listener_pid=$!
if wait_for_line "$work/windows-received" '^ready' "$listener_pid"; then
    "$linux_send" --port "$port" --address 127.255.255.255 "$remote_message" "$high_byte_text"
    wait "$listener_pid"
    status=$?
    listener_pid=""
    expected="$(printf 'ready\n%s\n%s\n' "$(hex "$remote_message")" "$(hex "$high_byte_delivered")")"
    actual="$(tr -d '\r' <"$work/windows-received")"
    [ "$status" -eq 0 ] && [ "$actual" = "$expected" ]
    report $? "nkcom-send on Linux reaches nkCom.dll byte for byte"
    if [ "$actual" != "$expected" ]; then
        echo "    expected: $(tr '\n' ' ' <<<"$expected")"
        echo "    received: $(tr '\n' ' ' <<<"$actual") (exit $status)"
        sed 's/^/    /' "$work/windows-errors"
    fi
else
    report 1 "nkCom.dll under wine opened its endpoint"
    sed 's/^/    /' "$work/windows-errors"
fi

# Windows sends, Linux receives.
port="$(free_port)"
"$linux_listen" --port "$port" --count 2 --timeout 60 >"$work/linux-received" 2>"$work/linux-errors" &
listener_pid=$!
if wait_for_line "$work/linux-errors" 'listening on port' "$listener_pid"; then
    nk_wine "$program" --send "$port" "$(hex "$remote_message")" "$(hex "$high_byte_text")"
    wait "$listener_pid"
    status=$?
    listener_pid=""
    # nkcom-listen writes bytes outside printable ASCII as \xNN.
    expected="$(printf '%s\n%s\n' "$remote_message" 'caf\x7Fi ok')"
    actual="$(cat "$work/linux-received")"
    [ "$status" -eq 0 ] && [ "$actual" = "$expected" ]
    report $? "a message of nkCom.dll is printed by nkcom-listen on Linux byte for byte"
    if [ "$actual" != "$expected" ]; then
        echo "    expected: $expected"
        echo "    printed:  $actual (exit $status)"
        sed 's/^/    /' "$work/linux-errors"
    fi
else
    report 1 "nkcom-listen opened its endpoint"
    sed 's/^/    /' "$work/linux-errors"
fi

passed=$((2 - failures))
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
