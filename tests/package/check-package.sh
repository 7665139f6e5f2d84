#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built, unpacked into a scratch root with
# dpkg -x (nothing is installed on this machine): its file list and dependencies, the library's
# soname and links, the desktop entry, the metainfo, the manual pages, the pkg-config data, and
# a small C program that links the unpacked nkCom with pkg-config and with find_package and
# sends a message on loopback that the unpacked nkcom-listen receives.
#   bash tests/package/check-package.sh [dist/nkmidi_<version>_<arch>.deb]
set -euo pipefail
cd "$(dirname "$0")/../.."
here=tests/package

deb="${1:-$(ls dist/nkmidi_*.deb | tail -n 1)}"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
scratch=$(mktemp -d)
listener=""
cleanup() {
    if [ -n "$listener" ]; then kill "$listener" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
root="$scratch/root"
libdir="$root/usr/lib/$multiarch"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

dpkg -x "$deb" "$root"

# The file list, exactly.
if diff -u <(sed "s|@LIBDIR@|lib/$multiarch|" "$here/files.txt" | sort) \
           <(cd "$root" && find . \( -type f -o -type l \) | sort); then
    pass "file list"
else
    fail "file list differs (- expected, + packaged)"
fi

# Dependencies were computed from the binaries.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libstdc++6 libqt6widgets6 libasound2 libpulse0 libjack; do
    [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
pass "Depends: $depends"

# The library: soname, links, run path to the private messaging library.
[ "$(objdump -p "$libdir/libnkCom.so.2.0.8.0" | awk '/SONAME/ {print $2}')" = libnkCom.so.2 ] ||
    fail "soname of libnkCom.so.2.0.8.0"
[ "$(readlink "$libdir/libnkCom.so.2")" = libnkCom.so.2.0.8.0 ] || fail "link libnkCom.so.2"
[ "$(readlink "$libdir/libnkCom.so")" = libnkCom.so.2 ] || fail "development link libnkCom.so"
# Whatever needs the private messaging library finds it through its run path.
for binary in "$libdir/libnkCom.so.2.0.8.0" "$root"/usr/bin/*; do
    if objdump -p "$binary" | grep -q "NEEDED *libnkMessaging.so$"; then
        objdump -p "$binary" | grep -q "RUNPATH *\/usr\/lib\/$multiarch\/nkmidi$" ||
            fail "run path of $binary"
    fi
done
objdump -p "$libdir/libnkCom.so.2.0.8.0" | grep -q "NEEDED *libnkMessaging.so$" ||
    fail "libnkCom.so.2.0.8.0 does not load the messaging library"
pass "library soname, links and run paths"

desktop-file-validate "$root/usr/share/applications/nkmidi.desktop" && pass "desktop entry" ||
    fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.nukalog.nkmidi.metainfo.xml" &&
    pass "metainfo" || fail "metainfo"
for icon in "$root"/usr/share/icons/hicolor/*/apps/nkmidi.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    [[ "$(file -b "$icon")" == *"${size/x/ x }"* ]] || fail "icon $icon is not $size"
done

# A manual page for every program, rendered without a warning.
for program in "$root"/usr/bin/*; do
    page="$root/usr/share/man/man1/$(basename "$program").1.gz"
    if [ ! -f "$page" ]; then
        fail "no manual page for $(basename "$program")"
        continue
    fi
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page $(basename "$page"): $warnings"
done
pass "manual pages"

# The programs start from the unpacked root and show their help.
export LD_LIBRARY_PATH="$libdir:$libdir/nkmidi"
for program in nkcom-listen nkcom-send nkmidi-devices; do
    "$root/usr/bin/$program" --help >/dev/null || fail "$program --help"
done
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch" "$root/usr/bin/nkMidi" --help >"$scratch/usage" ||
    fail "nkMidi --help"
grep -q "Usage: nkMidi" "$scratch/usage" || fail "nkMidi --help shows no usage"
pass "programs start"

# pkg-config data, read as another program would read it with the root as its system root.
export PKG_CONFIG_SYSROOT_DIR="$root" PKG_CONFIG_LIBDIR="$libdir/pkgconfig"
[ "$(pkg-config --modversion nkCom)" = 2.0.8.0 ] || fail "pkg-config version"
# (word by word: pkg-config ends its lists with a blank)
[ "$(echo $(pkg-config --cflags nkCom))" = "-I$root/usr/include" ] || fail "pkg-config cflags"
[ "$(echo $(pkg-config --libs nkCom))" = "-L$libdir -lnkCom" ] || fail "pkg-config libs"
pass "pkg-config data"

# The private messaging library lives where no linker looks by itself outside the real root.
rpath_link="-Wl,-rpath-link,$libdir/nkmidi"
cc -Wall -Werror "$here/consumer/send.c" $(pkg-config --cflags --libs nkCom) $rpath_link \
    -o "$scratch/send-pkg-config" && pass "compiled with pkg-config" ||
    fail "compile with pkg-config"
cmake -S "$here/consumer" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$root/usr" \
    -DCMAKE_EXE_LINKER_FLAGS="$rpath_link" >/dev/null &&
    cmake --build "$scratch/consumer" >/dev/null &&
    cp "$scratch/consumer/send" "$scratch/send-find-package" && pass "built with find_package" ||
    fail "build with find_package"

# Each program sends one message that the unpacked nkcom-listen receives.
port=$((20000 + RANDOM % 20000))
for sender in send-pkg-config send-find-package; do
    [ -x "$scratch/$sender" ] || continue
    text="REMOTE: \"MIDI\" \"\" \"AUXMIDI/0/144/60/$RANDOM\" 1"
    "$root/usr/bin/nkcom-listen" --port "$port" --count 1 --timeout 30 >"$scratch/$sender.out" \
        2>/dev/null &
    listener=$!
    # The listener's endpoint opens at some point after its start: send until it has heard.
    for _ in $(seq 100); do
        "$scratch/$sender" "$port" "$text"
        kill -0 "$listener" 2>/dev/null || break
        sleep 0.2
    done
    wait "$listener" || true
    listener=""
    grep -qxF "$text" "$scratch/$sender.out" && pass "$sender reached nkcom-listen" ||
        fail "$sender: nkcom-listen received $(cat "$scratch/$sender.out")"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures package check(s) failed" >&2
    exit 1
fi
echo "package checks passed"
