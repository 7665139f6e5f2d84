# The Debian packages the project builds, tests and runs with, and a function that installs
# the missing ones. Sourced by the other scripts.

NK_PACKAGES=(
    build-essential cmake pkg-config git python3
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libfuzzer-14-dev libclang-rt-14-dev clang-format
    qt6-base-dev libasound2-dev libjack-jackd2-dev jackd2 libpulse-dev pulseaudio
    mingw-w64 binutils-mingw-w64 wine64
    iproute2 xvfb xauth x11-utils nsis
    lintian desktop-file-utils appstream file man-db
)

# The 32-bit Windows programs run under 32-bit wine on qemu's user-mode emulation; only the
# 32-bit test stage (tests/windows/run-32bit.sh) installs these, never the plain test path.
NK_32BIT_PACKAGES=(qemu-user-static gcc-multilib wine32:i386)

nk_install_packages() {
    nk_install_missing "${NK_PACKAGES[@]}"
}

nk_install_32bit_packages() {
    if ! dpkg --print-foreign-architectures | grep -q -x i386; then
        echo "Adding the i386 architecture"
        $(nk_sudo) dpkg --add-architecture i386
    fi
    nk_install_missing "${NK_32BIT_PACKAGES[@]}"
}

nk_sudo() {
    if [ "$(id -u)" -ne 0 ]; then
        echo sudo
    fi
}

# nk_install_missing PACKAGE...: installs those of the packages that are not installed.
nk_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo
    sudo="$(nk_sudo)"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}
