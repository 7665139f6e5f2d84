#!/usr/bin/env bash
# One wine prefix and one virtual X server for all Windows tests of a test run: preparing a
# prefix takes longer than the tests themselves. ctest runs "setup" before the first test that
# needs it and "cleanup" after the last one.
#   wine-fixture.sh setup FOLDER [HOLDER.exe]
#                                   makes FOLDER/prefix, starts Xvfb and a lasting wineserver,
#                                   writes FOLDER/env for the tests to source
#   wine-fixture.sh cleanup FOLDER  stops this prefix's wineserver and Xvfb, removes FOLDER
# The desktop process of the prefix, which draws the notification area, ends with the last
# window of the prefix; HOLDER.exe --hold keeps a hidden window for the whole run, so that one
# desktop process serves every test and traces the notification area (WINEDEBUG +systray) into
# FOLDER/explorer.log, where tests count the balloons a program shows.
set -uo pipefail
action="$1"
folder="$2"

source "$(dirname "$0")/wine-commands.sh"
wine="$NK_WINE"
wineserver="$NK_WINESERVER"

case "$action" in
setup)
    rm -rf "$folder"
    mkdir -p "$folder/prefix"
    export WINEPREFIX="$folder/prefix"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES=winedbg.exe=d
    display=""
    xvfb_pid=""
    if command -v Xvfb >/dev/null 2>&1; then
        # Xvfb picks a free display itself and writes its number to the descriptor.
        exec 3<> <(:)
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
        xvfb_pid=$!
        read -r -t 30 number <&3 && display=":$number"
        exec 3>&-
    fi
    if [ -z "$display" ]; then
        echo "no virtual X server (Debian package xvfb); windows are not shown"
    fi
    # Processes that outlive this script write nowhere near its output, which ctest reads to
    # the end.
    "$wineserver" -p >/dev/null 2>&1 </dev/null
    # The desktop process starts here and traces into explorer.log.
    DISPLAY="$display" WINEDEBUG=-all,+systray "$wine" wineboot -i >>"$folder/explorer.log" 2>&1 \
        </dev/null
    # Without a window manager on the virtual X server, wine waits for one at every hidden or
    # destroyed window unless it manages its windows itself.
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    holder="${3:-}"
    if [ -n "$display" ] && [ -f "$holder" ]; then
        DISPLAY="$display" "$wine" "$holder" --hold >"$folder/holder.log" 2>&1 </dev/null &
        # The desktop process is there once the holder's window is.
        for _ in $(seq 300); do
            grep -q "holding the desktop" "$folder/holder.log" 2>/dev/null && break
            sleep 0.1
        done
    fi
    {
        echo "export WINEPREFIX='$folder/prefix'"
        echo "export DISPLAY='$display'"
        echo "NK_XVFB_PID='$xvfb_pid'"
        echo "NK_EXPLORER_LOG='$folder/explorer.log'"
    } >"$folder/env"
    echo "wine prefix $folder/prefix ready, display '$display'"
    ;;
cleanup)
    if [ -f "$folder/env" ]; then
        # shellcheck disable=SC1091
        source "$folder/env"
        WINEPREFIX="$folder/prefix" "$wineserver" -k 2>/dev/null || true
        if [ -n "${NK_XVFB_PID:-}" ]; then
            kill "$NK_XVFB_PID" 2>/dev/null
        fi
    fi
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 setup|cleanup FOLDER" >&2
    exit 2
    ;;
esac
