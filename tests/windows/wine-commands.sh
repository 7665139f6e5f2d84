# The wine commands: the 64-bit loader of Debian's wine64 package, or the wine command of the
# wine package. Sourced; a script without wine is skipped.
if [ -x /usr/lib/wine/wine64 ]; then
    NK_WINE=/usr/lib/wine/wine64
    NK_WINESERVER=/usr/lib/wine/wineserver64
elif command -v wine >/dev/null 2>&1; then
    NK_WINE=wine
    NK_WINESERVER=wineserver
else
    echo "skipped: wine is not installed (Debian package wine64)"
    exit 77
fi
