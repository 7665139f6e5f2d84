#!/usr/bin/env bash
# Builds the Debian package of nkMidi and nkCom into dist/ and checks it with lintian:
#   bash scripts/package.sh
#   apt install ./dist/nkmidi_<version>_<arch>.deb
# The package holds the programs, the nkCom library for other programs of the network (header,
# pkg-config file, CMake package), the desktop entry, icons, metainfo and manual pages. Its
# dependencies are computed from the binaries by dpkg-shlibdeps. DEBFULLNAME and DEBEMAIL name
# the maintainer, as for the other Debian tools.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
nk_install_packages
umask 022

package=nkmidi
version=$(sed -n 's/^project(nkMidi VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
maintainer="${DEBFULLNAME:-nkMidi developers} <${DEBEMAIL:-nkmidi@nukalog.invalid}>"
build_dir=build-package
# dpkg-shlibdeps finds the package's own libraries under debian/<package>.
work="$build_dir/debian"
root="$work/$package"
deb="dist/${package}_${version}_${arch}.deb"
# The time of the last commit makes the build reproducible.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}"

# Debian's compiler and linker flags (hardening included), with the build type adding none.
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DNK_BUILD_TESTS=OFF -DNK_BUILD_BENCH=OFF
# Only what the package holds.
cmake --build "$build_dir" -j"$(nproc)" --target nkInstalledFiles
rm -rf "$work"
DESTDIR="$PWD/$root" cmake --install "$build_dir" --strip

doc="$root/usr/share/doc/$package"
mkdir -p "$doc"
cat >"$doc/copyright" <<COPYRIGHT
nkMidi and nkCom

Copyright (C) $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y) the nkMidi and nkCom developers.
No licence has been chosen for distribution yet: ask the developers before passing this
package on.
COPYRIGHT
gzip -9n >"$doc/changelog.gz" <<CHANGELOG
$package ($version) unstable; urgency=medium

  * Built from the nkMidi source tree.

 -- $maintainer  $(date -R -u -d "@$SOURCE_DATE_EPOCH")
CHANGELOG

mkdir -p "$root/DEBIAN"
# Programs of other packages that link libnkCom.so.2 depend on this package.
echo "libnkCom 2 $package (>= $version)" >"$root/DEBIAN/shlibs"
echo "activate-noawait ldconfig" >"$root/DEBIAN/triggers"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" >"$work/control"
mapfile -t binaries < <(find "$root/usr" -type f \( -perm -u+x -o -name '*.so*' \) -print |
    while read -r file; do file -b "$file" | grep -q '^ELF' && echo "$file"; done)
depends=$(cd "$build_dir" && dpkg-shlibdeps -O -x"$package" "${binaries[@]#"$build_dir/"}" |
    sed -n 's/^shlibs:Depends=//p')

cat >"$root/DEBIAN/control" <<CONTROL
Package: $package
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: sound
Priority: optional
Description: MIDI and foot-switch bridge for the Nukalog network
 nkMidi lives in the notification area and turns MIDI controllers and the
 switches wired to a serial port's modem lines into network commands: every
 event becomes one short text command, broadcast over UDP to the programs of
 the Nukalog network.
 .
 The package also holds nkCom, the network's link library, with its header,
 pkg-config file and CMake package, the tools nkcom-listen and nkcom-send that
 watch and drive the network, and nkmidi-devices, which lists the MIDI and
 serial devices and tests the wiring of a switch.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"

mkdir -p dist
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb"
lintian --fail-on error "$deb"
echo "Built $deb"
