#!/usr/bin/env bash
# The bridge at work on this machine, with no hardware: a JACK server with its dummy driver,
# a virtual controller of ours that plays a short phrase (notes, a control sweep, a program
# change, and MIDI clock ticks that must be left out), nkMidi headless with a demo
# configuration broadcasting to 127.255.255.255, and nkcom-listen printing the REMOTE
# messages as they arrive. It ends by itself and cleans up.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
nk_install_packages linux

echo "== building nkMidi, nkcom-listen and the virtual controller in build/ (minutes the first time)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target nkMidi nkcom-listen nkmidi-virtual-controller

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export JACK_DEFAULT_SERVER="nkmidi-demo-$$"
export JACK_NO_AUDIO_RESERVATION=1
export NKMIDI_MIDI_API=jack
port=$((20000 + RANDOM % 20000))

echo "== JACK server '$JACK_DEFAULT_SERVER' with the dummy driver"
jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done

echo "== virtual controller 'Pedalboard' (waits until nkMidi connects)"
./build/tools/virtual-controller/nkmidi-virtual-controller --name Pedalboard \
    >"$work/controller.log" 2>&1 &
pids+=($!)
sleep 0.5

mkdir -p "$work/cfg" "$work/run"
chmod 700 "$work/run"
cat >"$work/cfg/nkMidi.ini" <<INI
[Network]
BroadcastAddress=127.255.255.255
Port=$port
ApplicationId=MIDI
[RemoteCmd]
Destination=
[Midi]
FilterNoteOff=1
TextCmd=AUXMIDI
Devices=0 
INI
echo "== configuration ($work/cfg/nkMidi.ini): device 0, NOTE OFF filter on, port $port"

echo "== nkcom-listen on port $port; the REMOTE messages as they arrive:"
./build/tools/nkcom-listen --port "$port" --timeout 4 &
listener=$!
sleep 0.3

env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/run" \
    ./build/nkMidi/nkMidi -m -a "$work" -i "$work/cfg/nkMidi.ini" 2>"$work/nkMidi.log" &
nkmidi=$!
pids+=($nkmidi)

wait "$listener" || true
kill -TERM "$nkmidi" 2>/dev/null || true
wait "$nkmidi" 2>/dev/null || true
echo "== nkMidi said (balloons and boxes go to standard error without a desktop):"
grep -v '^QStandardPaths' "$work/nkMidi.log" || true
echo "== done"
