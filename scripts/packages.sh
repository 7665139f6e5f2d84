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

nk_install_packages() {
    local missing=()
    local package
    for package in "${NK_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}
