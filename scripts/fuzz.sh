#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer under address+undefined sanitizers and runs
# each for a bounded time (seconds, default 60), one per processor at a time, starting from a copy
# of its saved corpus, and prints each target's inputs per second.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
nk_install_packages linux fuzz

seconds="${1:-60}"
targets=(nkcom_receive nkcom_receive_senders nkcom_parse nkcom_escape_roundtrip nkmidi_ini)

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNK_BUILD_FUZZ=ON -DNK_SANITIZER=address -DNK_BUILD_TESTS=OFF -DNK_BUILD_BENCH=OFF
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/%/_fuzzer}"

# Runs one target from a copy of its saved corpus; its output goes to runs/<target>.log and its
# exit status to runs/<target>.status.
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
fuzz_target() {
    local target="$1" work="$runs/$1.corpus"
    mkdir "$work"
    cp fuzz/corpus/"$target"/* "$work"/
    # The ini target reads a section of 20,000 lines for the inputs that ask for it: a few
    # seconds there mean a read that grows faster than the lines.
    local limits=()
    if [ "$target" = nkmidi_ini ]; then
        limits=(-timeout=5)
    fi
    local status=0
    ./build-fuzz/fuzz/"${target}"_fuzzer -max_total_time="$seconds" -print_final_stats=1 \
        "${limits[@]}" "$work" >"$runs/$target.log" 2>&1 || status=$?
    echo "$status" >"$runs/$target.status"
}

# One target per processor at a time: each fuzzer runs on one.
echo "== ${#targets[@]} targets, ${seconds} s each, $(nproc) at a time"
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
        wait -n
    done
    fuzz_target "$target" &
done
wait

rates=()
failed=""
for target in "${targets[@]}"; do
    log="$runs/$target.log"
    echo "== $target"
    grep -E "^(Done|stat::number_of_executed_units|stat::average_exec_per_sec)|ERROR|SUMMARY" "$log" || true
    rates+=("$(printf '%-24s %s inputs/s' "$target" \
        "$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")")")
    if [ "$(cat "$runs/$target.status")" -ne 0 ]; then
        tail -n 60 "$log" >&2
        echo "$target failed" >&2
        failed="$failed $target"
    fi
done
echo "== inputs per second"
printf '%s\n' "${rates[@]}"
if [ -n "$failed" ]; then
    echo "failed:$failed" >&2
    exit 1
fi
