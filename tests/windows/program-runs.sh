# Starting the Windows program in a test script, answering its windows and collecting its exit
# code. Sourced after wine-prefix.sh; the script sets program (the .exe to start) and helper
# (nkMidiWineTest.exe), and calls stop_started "${pids[@]}" when it ends.

pids=()

# start LOG [ARGUMENT...]: starts the program in the background; its process id is in started.
start() {
    local log="$1"
    shift
    nk_wine "$program" "$@" >"$log" 2>&1 &
    started=$!
    pids+=("$started")
}

# The answer helper's texts of a dialog box, pressing the button given; a third argument picks
# the box by the beginning of its text among the windows of that title.
answer() {
    nk_wine "$helper" --answer "$@" 2>/dev/null | tr -d '\r'
}

# The exit code of a started program; one that is still running after 60 seconds (waiting on a
# box nobody found) is stopped, so that a failed check does not hold the whole run.
finished() {
    local pid="$1"
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "still running after 60 s; stopped" >&2
        kill "$pid" 2>/dev/null
    fi
    wait "$pid"
}

# The end of the script: with failed checks, the given logs (ALSA's noise left out) and the
# count, and exit code 1.
nk_finish() {
    local log
    if [ "${failures:-0}" -ne 0 ]; then
        for log in "$@"; do
            [ -f "$log" ] || continue
            echo "$log:"
            grep -v '^ALSA' "$log" | sed 's/^/    /'
        done
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
