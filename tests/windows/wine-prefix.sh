# The wine prefix of a Windows test. Sourced by the scripts that run Windows programs; they call
# nk_wine instead of wine. Under ctest the prefix and the virtual X server of the test run are
# shared (NK_WINE_FIXTURE names the folder that wine-fixture.sh prepared); a script run on its
# own gets a prefix of its own, stopped and removed when it ends.

source "$(dirname "${BASH_SOURCE[0]}")/wine-commands.sh"

# A program that crashes ends at once instead of waiting in the debugger.
export WINEDLLOVERRIDES="winedbg.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

nk_wine() {
    "$NK_WINE" "$@"
}

if [ -n "${NK_WINE_FIXTURE:-}" ] && [ -f "$NK_WINE_FIXTURE/env" ]; then
    # shellcheck disable=SC1091
    source "$NK_WINE_FIXTURE/env"
    export WINEDEBUG=-all
    nk_wine_cleanup() { :; }
    trap nk_wine_cleanup EXIT
    return 0
fi

NK_WINE_PREFIX="$(mktemp -d "${TMPDIR:-/tmp}/nkcom-wine.XXXXXX")"
export WINEPREFIX="$NK_WINE_PREFIX"
export WINEDEBUG=-all
# No display is needed: the programs' windows are message-only and nothing is shown.
unset DISPLAY

nk_wine_cleanup() {
    # Only the wine server of this prefix is stopped.
    WINEPREFIX="$NK_WINE_PREFIX" "$NK_WINESERVER" -k 2>/dev/null || true
    rm -rf "$NK_WINE_PREFIX"
}
trap nk_wine_cleanup EXIT
