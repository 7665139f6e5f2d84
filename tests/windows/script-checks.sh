# What the test scripts of the Windows files share: the tally of their checks and a port
# that no socket uses. Sourced; the script calls nk_finish at its end.

failures=0

# report STATUS TEXT: one check, passed when STATUS is 0.
report() {
    if [ "$1" -eq 0 ]; then
        echo "ok: $2"
    else
        echo "FAIL: $2"
        failures=$((failures + 1))
    fi
}

# require_built HINT FILE...: skips the test when one of the files is missing; HINT says where
# they come from.
require_built() {
    local hint="$1" file
    shift
    for file in "$@"; do
        if [ ! -f "$file" ]; then
            echo "skipped: $file is not built ($hint)"
            exit 77
        fi
    done
}

# stop_started PID...: stops the background processes that the script started.
stop_started() {
    local pid
    for pid in "$@"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}

free_port() {
    python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("", 0)); print(s.getsockname()[1])'
}

# Waits until the file holds a line with the text (not a pattern); at most 30 s, which only
# ends a wait that would otherwise never end.
wait_for_text() {
    local file="$1" text="$2"
    for _ in $(seq 300); do
        grep -q -F -- "$text" "$file" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Skips the test when the program carries no main window (dialog 102): a build without the
# program's resources. grep reads to the end, so that windres is never cut off by a pipe that
# closes early.
require_main_window() {
    if ! x86_64-w64-mingw32-windres --input "$1" --input-format coff --output-format rc \
            2>/dev/null | grep '^102 DIALOGEX' >/dev/null; then
        echo "skipped: $1 carries no dialog 102 (the program's resources are not built in)"
        exit 77
    fi
}
