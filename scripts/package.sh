#!/usr/bin/env bash
# Builds the Debian packages of nkMidi and nkCom into dist/ and checks them with lintian:
#   bash scripts/package.sh
#   apt install ./dist/nkmidi_<version>_<arch>.deb
# Four packages, split as Debian splits a program and its libraries:
#   nkmidi           the programs, the desktop entry, icons, metainfo and manual pages
#   libnkcom2        the link library libnkCom.so.2 that other programs of the network load
#   libnkmessaging1  the messaging library libnkMessaging.so.1 that nkCom delivers through
#   libnkcom-dev     headers, development links, pkg-config files, CMake package, nkCom(3)
# They come from the build that scripts/test.sh makes and tests (build/), which has Debian's
# hardening; a missing or stale build is brought up to date first. Dependencies are computed
# from the binaries by dpkg-shlibdeps. DEBFULLNAME and DEBEMAIL name the maintainer, as for the
# other Debian tools.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
nk_install_packages linux packaging
umask 022

version=$(sed -n 's/^project(nkMidi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
maintainer="${DEBFULLNAME:-nkMidi developers} <${DEBEMAIL:-nkmidi@nukalog.invalid}>"
build_dir=build
packages=(libnkmessaging1 libnkcom2 libnkcom-dev nkmidi)
# dpkg-shlibdeps finds the packages' own libraries under debian/<package>.
work=build-package
# The time of the last commit makes the packages reproducible.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}"

echo "== building the installed files in $build_dir/"
# Libraries go to the multiarch folder, whatever prefix the build was configured with.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_LIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target nkInstalledFiles
rm -rf "$work"
mkdir -p "$work/debian"
printf 'Source: nkmidi\n' >"$work/debian/control"
for package in "${packages[@]}"; do
    printf '\nPackage: %s\nArchitecture: any\n' "$package" >>"$work/debian/control"
    DESTDIR="$PWD/$work/debian/$package" cmake --install "$build_dir" --prefix /usr \
        --component "$package" --strip >/dev/null
done

# Programs of other packages that link a library depend on its package from this version on.
for library in nkCom:2:libnkcom2 nkMessaging:1:libnkmessaging1; do
    IFS=: read -r name soversion package <<<"$library"
    mkdir -p "$work/debian/$package/DEBIAN"
    echo "lib$name $soversion $package (>= $version)" >"$work/debian/$package/DEBIAN/shlibs"
    echo "activate-noawait ldconfig" >"$work/debian/$package/DEBIAN/triggers"
done

# shlibs_depends PACKAGE: the Depends of the package's ELF files, from dpkg-shlibdeps.
shlibs_depends() {
    local package="$1"
    local binaries
    mapfile -t binaries < <(cd "$work" && find "debian/$package/usr" -type f \
        \( -perm -u+x -o -name '*.so*' \) -print |
        while read -r file; do file -b "$file" | grep -q '^ELF' && echo "$file"; done)
    (cd "$work" && dpkg-shlibdeps -O -x"$package" "${binaries[@]}" |
        sed -n 's/^shlibs:Depends=//p')
}

describe() {
    case "$1" in
    nkmidi)
        cat <<TEXT
Section: sound
Description: MIDI and foot-switch bridge for the Nukalog network
 nkMidi lives in the notification area and turns MIDI controllers and the
 switches wired to a serial port's modem lines into network commands: every
 event becomes one short text command, broadcast over UDP to the programs of
 the Nukalog network.
 .
 The package also holds the tools nkcom-listen and nkcom-send, which watch and
 drive the network, and nkmidi-devices, which lists the MIDI and serial devices
 and tests the wiring of a switch.
TEXT
        ;;
    libnkcom2)
        cat <<TEXT
Section: libs
Multi-Arch: same
Description: link library of the Nukalog network
 nkCom frames, sends, receives and parses the messages of the Nukalog network:
 one line of text per message, broadcast over UDP with a checksum byte. Every
 program of the network loads it.
TEXT
        ;;
    libnkmessaging1)
        cat <<TEXT
Section: libs
Multi-Arch: same
Description: windows, messages and timers for programs of the Nukalog network
 nkMessaging gives Linux programs message targets, posted and sent messages,
 timers and socket notifications. nkCom delivers the messages it receives to a
 target of this library.
TEXT
        ;;
    libnkcom-dev)
        cat <<TEXT
Section: libdevel
Multi-Arch: same
Description: link library of the Nukalog network - development files
 The headers nkCom.h and nkMessaging.h, the development links, the pkg-config
 modules nkCom and nkMessaging, the CMake package nkCom and the manual page
 nkCom(3), for programs that send and receive the messages of the Nukalog
 network.
TEXT
        ;;
    esac
}

mkdir -p dist
for package in "${packages[@]}"; do
    root="$work/debian/$package"
    doc="$root/usr/share/doc/$package"
    mkdir -p "$doc" "$root/DEBIAN"
    cat >"$doc/copyright" <<COPYRIGHT
nkMidi and nkCom

Copyright (C) $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y) the nkMidi and nkCom developers.
No licence has been chosen for distribution yet: ask the developers before passing this
package on.
COPYRIGHT
    gzip -9n >"$doc/changelog.gz" <<CHANGELOG
nkmidi ($version) unstable; urgency=medium

  * Built from the nkMidi source tree.

 -- $maintainer  $(date -R -u -d "@$SOURCE_DATE_EPOCH")
CHANGELOG

    if [ "$package" = libnkcom-dev ]; then
        depends="libnkcom2 (= $version), libnkmessaging1 (= $version)"
    else
        depends=$(shlibs_depends "$package")
    fi
    {
        echo "Package: $package"
        [ "$package" = nkmidi ] || echo "Source: nkmidi"
        echo "Version: $version"
        echo "Architecture: $arch"
        echo "Maintainer: $maintainer"
        echo "Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)"
        echo "Depends: $depends"
        echo "Priority: optional"
        describe "$package"
    } >"$root/DEBIAN/control"
    (cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"

    deb="dist/${package}_${version}_${arch}.deb"
    rm -f "$deb"
    dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
    echo "Built $deb"
done
lintian --fail-on error,warning dist/*_"${version}_${arch}".deb
