# Shared by scripts/run and scripts/test: installs what is missing and builds.
set -euo pipefail

VELKO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What building and running VELKO needs (scripts/run): Qt with its German
# texts, the compiler, OpenSSL's libcrypto (SHA-256 of the archive journal), a
# virtual X server for machines without a display, a font.
VELKO_RUN_PACKAGES=(
    qt6-base-dev qt6-serialport-dev qt6-translations-l10n cmake ninja-build g++
    libssl-dev xvfb xauth fonts-dejavu-core
)
# What the tests, benchmarks, fuzzing and format check add (scripts/test).
VELKO_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    socat xdotool x11-utils imagemagick
    cups printer-driver-cups-pdf poppler-utils
    clang libclang-rt-14-dev clang-format
    dpkg-dev desktop-file-utils appstream man-db python3
)
# What building the Debian package adds (scripts/package).
VELKO_PACKAGE_PACKAGES=(dpkg-dev lintian desktop-file-utils appstream man-db)

# What scripts/build-windows and scripts/test-windows add: the mingw-w64
# cross compilers, wine to run and test the result, NSIS for the installer,
# the tools to fetch and unpack Debian's Qt source, Qt's host tools of the
# same version, the native compiler for the adapter simulator, and an X
# server and xdotool to drive the installed program's window.
VELKO_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 nsis dpkg-dev xz-utils
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n googletest
    cmake ninja-build g++ libssl-dev xvfb xauth xdotool socat
)


# velko_install run|test|package|windows: installs what is missing of that
# list (test and package: with the run list).
velko_install() {
    local wanted=()
    case "${1:-test}" in
        run) wanted=("${VELKO_RUN_PACKAGES[@]}") ;;
        test) wanted=("${VELKO_RUN_PACKAGES[@]}" "${VELKO_TEST_PACKAGES[@]}") ;;
        package) wanted=("${VELKO_RUN_PACKAGES[@]}" "${VELKO_PACKAGE_PACKAGES[@]}") ;;
        windows) wanted=("${VELKO_WINDOWS_PACKAGES[@]}") ;;
    esac
    local missing=()
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing with apt-get (this takes about a minute): ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq "${missing[@]}" >/dev/null
        echo "Installed."
    fi
}

# velko_build DIR TYPE [cmake options...]
velko_build() {
    local dir="$1" type="$2"
    shift 2
    cmake -S "$VELKO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}
