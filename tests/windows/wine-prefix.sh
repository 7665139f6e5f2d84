# A wine prefix of the test's own, stopped and removed when the test ends. Sourced by the
# scripts that run Windows programs; they call nk_wine instead of wine.

if ! command -v wine >/dev/null 2>&1; then
    echo "skipped: wine is not installed (Debian package wine64)"
    exit 77
fi

NK_WINE_PREFIX="$(mktemp -d "${TMPDIR:-/tmp}/nkcom-wine.XXXXXX")"
export WINEPREFIX="$NK_WINE_PREFIX"
export WINEDEBUG=-all
# No display is needed: the programs show no window, and wine asks for no desktop.
unset DISPLAY

nk_wine_cleanup() {
    # Only the wine server of this prefix is stopped.
    WINEPREFIX="$NK_WINE_PREFIX" wineserver -k 2>/dev/null || true
    rm -rf "$NK_WINE_PREFIX"
}
trap nk_wine_cleanup EXIT

nk_wine() {
    wine "$@"
}
