#!/usr/bin/env bash
# Checks the Debian packages that scripts/package.sh built, unpacked into a scratch root with
# dpkg -x (nothing is installed on this machine): each package's file list and dependencies,
# the libraries' sonames and links, the desktop entry, the metainfo, the manual pages, the
# pkg-config data, and small programs that link the unpacked nkCom with pkg-config and with
# find_package: one sends a message on loopback that the unpacked nkcom-listen receives, one
# receives what the unpacked nkcom-send sends.
#   bash tests/package/check-package.sh [dist/]
set -euo pipefail
cd "$(dirname "$0")/../.."
here=tests/package

dist="${1:-dist}"
version=$(sed -n 's/^project(nkMidi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
packages=(nkmidi libnkcom2 libnkmessaging1 libnkcom-dev)
scratch=$(mktemp -d)
background=""
cleanup() {
    if [ -n "$background" ]; then kill "$background" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
root="$scratch/root"
libdir="$root/usr/lib/$multiarch"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
deb() { echo "$dist/${1}_${version}_${arch}.deb"; }

# Each package's file list, exactly; together they make one root.
for package in "${packages[@]}"; do
    mkdir -p "$scratch/$package"
    dpkg -x "$(deb "$package")" "$scratch/$package"
    dpkg -x "$(deb "$package")" "$root"
    if diff -u <(sed -n "s|^$package ||p" "$here/files.txt" | sed "s|@LIBDIR@|lib/$multiarch|" | sort) \
               <(cd "$scratch/$package" && find . \( -type f -o -type l \) | sort); then
        pass "file list of $package"
    else
        fail "file list of $package differs (- expected, + packaged)"
    fi
done

# Dependencies were computed from the binaries; the development files need their libraries.
depends=$(dpkg-deb -f "$(deb nkmidi)" Depends)
for needed in libc6 libstdc++6 libqt6widgets6 libasound2 libpulse0 libjack libnkcom2 libnkmessaging1; do
    [[ "$depends" == *"$needed"* ]] || fail "nkmidi's Depends lacks $needed: $depends"
done
[[ "$(dpkg-deb -f "$(deb libnkcom2)" Depends)" == *"libnkmessaging1 (>= $version)"* ]] ||
    fail "libnkcom2 does not depend on libnkmessaging1"
[ "$(dpkg-deb -f "$(deb libnkcom-dev)" Depends)" = \
  "libnkcom2 (= $version), libnkmessaging1 (= $version)" ] || fail "libnkcom-dev's Depends"
pass "Depends: $depends"

# The libraries: sonames and links, found by the loader without a run path.
for library in libnkCom.so.2.0.8.0:libnkCom.so.2 libnkMessaging.so.1.0.0:libnkMessaging.so.1; do
    file="${library%%:*}"
    soname="${library#*:}"
    [ "$(objdump -p "$libdir/$file" | awk '/SONAME/ {print $2}')" = "$soname" ] ||
        fail "soname of $file"
    [ "$(readlink "$libdir/$soname")" = "$file" ] || fail "link $soname"
    [ "$(readlink "$libdir/${soname%.*}")" = "$soname" ] || fail "development link ${soname%.*}"
done
objdump -p "$libdir/libnkCom.so.2.0.8.0" | grep -q "NEEDED *libnkMessaging.so.1$" ||
    fail "libnkCom.so.2.0.8.0 does not load libnkMessaging.so.1"
for binary in "$libdir"/*.so.*.* "$root"/usr/bin/*; do
    if objdump -p "$binary" | grep -q "R.*PATH"; then
        fail "$binary has a run path"
    fi
done
pass "library sonames and links"

desktop-file-validate "$root/usr/share/applications/nkmidi.desktop" && pass "desktop entry" ||
    fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.nukalog.nkmidi.metainfo.xml" &&
    pass "metainfo" || fail "metainfo"
for icon in "$root"/usr/share/icons/hicolor/*/apps/nkmidi.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    [[ "$(file -b "$icon")" == *"${size/x/ x }"* ]] || fail "icon $icon is not $size"
done

# A manual page for every program and the library's, rendered without a warning.
for program in "$root"/usr/bin/* nkCom.3; do
    page="$root/usr/share/man/man1/$(basename "$program").1.gz"
    [[ "$program" != *.3 ]] || page="$root/usr/share/man/man3/$program.gz"
    if [ ! -f "$page" ]; then
        fail "no manual page for $(basename "$program")"
        continue
    fi
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page $(basename "$page"): $warnings"
done
pass "manual pages"

# The programs start from the unpacked root and show their help.
export LD_LIBRARY_PATH="$libdir"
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
[ "$(echo $(pkg-config --libs nkMessaging))" = "-L$libdir -lnkMessaging" ] ||
    fail "pkg-config libs of nkMessaging"
pass "pkg-config data"

# Outside the real root, the linker finds the messaging library that nkCom needs only when told.
rpath_link="-Wl,-rpath-link,$libdir"
cc -Wall -Werror "$here/consumer/send.c" $(pkg-config --cflags --libs nkCom) $rpath_link \
    -o "$scratch/send-pkg-config" && pass "compiled with pkg-config" ||
    fail "compile with pkg-config"
c++ -std=c++17 -Wall -Werror "$here/consumer/receive.cpp" \
    $(pkg-config --cflags --libs nkCom nkMessaging) $rpath_link -o "$scratch/receive-pkg-config" &&
    pass "compiled the receiver with pkg-config" || fail "compile the receiver with pkg-config"
cmake -S "$here/consumer" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$root/usr" \
    -DCMAKE_EXE_LINKER_FLAGS="$rpath_link" >/dev/null &&
    cmake --build "$scratch/consumer" >/dev/null &&
    cp "$scratch/consumer/send" "$scratch/send-find-package" &&
    cp "$scratch/consumer/receive" "$scratch/receive-find-package" && pass "built with find_package" ||
    fail "build with find_package"

# free_port: a UDP port that no socket holds, from the kernel.
free_port() {
    python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("", 0)); print(s.getsockname()[1])'
}

# exchange "SENDER" "RECEIVER" TEXT: the receiver (a command line of words without blanks
# inside), started first, must print the text that the sender sends with the text as its last
# argument; the sender repeats until the receiver has ended, since the receiver's endpoint opens
# at some point after its start.
exchange() {
    local sender receiver text="$3" out="$scratch/exchange.out"
    read -r -a sender <<<"$1"
    read -r -a receiver <<<"$2"
    "${receiver[@]}" >"$out" 2>/dev/null &
    background=$!
    for _ in $(seq 100); do
        "${sender[@]}" "$text"
        kill -0 "$background" 2>/dev/null || break
        sleep 0.2
    done
    kill "$background" 2>/dev/null || true
    wait "$background" 2>/dev/null || true
    background=""
    grep -qxF "$text" "$out"
}

# Each program sends one message that the unpacked nkcom-listen receives, and receives one that
# the unpacked nkcom-send sends.
for how in pkg-config find-package; do
    port=$(free_port)
    text="REMOTE: \"MIDI\" \"\" \"AUXMIDI/0/144/60/$RANDOM\" 1"
    [ -x "$scratch/send-$how" ] &&
        exchange "$scratch/send-$how $port" \
                 "$root/usr/bin/nkcom-listen --port $port --count 1 --timeout 30" "$text" &&
        pass "send-$how reached nkcom-listen" || fail "send-$how: nkcom-listen heard nothing"
    [ -x "$scratch/receive-$how" ] &&
        exchange "$root/usr/bin/nkcom-send --port $port --address 127.255.255.255" \
                 "$scratch/receive-$how $port" "$text" &&
        pass "receive-$how heard nkcom-send" || fail "receive-$how heard nothing"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures package check(s) failed" >&2
    exit 1
fi
echo "package checks passed"
