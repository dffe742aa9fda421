# Shared by scripts/run and scripts/test: installs what is missing and builds.
set -euo pipefail

VELKO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

VELKO_PACKAGES=(
    qt6-base-dev qt6-serialport-dev qt6-translations-l10n cmake ninja-build g++
    libgtest-dev libgmock-dev libbenchmark-dev
    socat xvfb xauth xdotool x11-utils imagemagick
    cups printer-driver-cups-pdf poppler-utils fonts-dejavu-core
    clang libclang-rt-14-dev clang-format
)

velko_install() {
    local missing=()
    for p in "${VELKO_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

# velko_build DIR TYPE [cmake options...]
velko_build() {
    local dir="$1" type="$2"
    shift 2
    cmake -S "$VELKO_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}
