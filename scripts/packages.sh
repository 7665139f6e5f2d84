# The Debian packages the project builds, tests and runs with, in groups, and a function that
# installs the missing ones of the groups it is given. Sourced by the other scripts.
#   linux      build, test and run the Linux programs (the demo and scripts/test.sh)
#   fuzz       the libFuzzer targets (scripts/fuzz.sh)
#   windows    cross-build nkCom.dll and nkMidi.exe, run them under wine, build the installer
#   packaging  build and check the Debian packages
#   win32      run the 32-bit Windows programs under 32-bit wine on qemu's user-mode emulation;
#              only the 32-bit test stage (tests/windows/run-32bit.sh) installs these

NK_PACKAGES_linux=(
    build-essential cmake pkg-config git python3 file
    libgtest-dev libgmock-dev libbenchmark-dev clang-format
    qt6-base-dev libxcb1-dev libasound2-dev libjack-jackd2-dev jackd2 libpulse-dev pulseaudio
    iproute2 xvfb xauth x11-utils
)
NK_PACKAGES_fuzz=(clang-14 libfuzzer-14-dev libclang-rt-14-dev)
NK_PACKAGES_windows=(
    cmake make python3 mingw-w64 binutils-mingw-w64 wine64 nsis xvfb xauth x11-utils
)
NK_PACKAGES_packaging=(dpkg-dev lintian desktop-file-utils appstream man-db file)
NK_PACKAGES_win32=(qemu-user-static gcc-multilib wine32:i386)

nk_sudo() {
    if [ "$(id -u)" -ne 0 ]; then
        echo sudo
    fi
}

# nk_install_packages GROUP...: installs what the groups need and the machine lacks.
nk_install_packages() {
    local missing=()
    local group package list
    for group in "$@"; do
        if [ "$group" = win32 ] && ! dpkg --print-foreign-architectures | grep -q -x i386; then
            echo "Adding the i386 architecture"
            $(nk_sudo) dpkg --add-architecture i386
        fi
        list="NK_PACKAGES_${group}[@]"
        for package in "${!list}"; do
            if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
                missing+=("$package")
            fi
        done
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    $(nk_sudo) apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $(nk_sudo) apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}
