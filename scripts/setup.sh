# Shared set-up of scripts/run and scripts/test: install what is missing, configure, build.
# Sourced, not run. Expects BUILD_DIR and VANTREL_TESTS (ON or OFF) to be set. Optional:
# CMAKE_EXTRA_ARGS (an array of further configure arguments: compiler, sanitizer flags ...) and
# BUILD_TARGETS (an array of targets to build instead of all).
set -euo pipefail

ROOT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins qt6-svg-dev libxcb1-dev
    libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libcpp-httplib-dev libarchive-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    ca-certificates openssl python3 libglib2.0-bin python3-icalendar
    xvfb xauth x11-apps imagemagick fonts-noto-cjk
    openbox x11-utils xdotool dbus dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    clang libclang-rt-14-dev
    g++-mingw-w64-x86-64-posix wine64
)

install_missing_packages() {
    local missing=()
    for pkg in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVANTREL_BUILD_TESTS="$VANTREL_TESTS" -DVANTREL_BUILD_BENCH="$VANTREL_TESTS" \
        ${CMAKE_EXTRA_ARGS[@]+"${CMAKE_EXTRA_ARGS[@]}"}
    if [ -n "${BUILD_TARGETS[*]+x}" ] && [ ${#BUILD_TARGETS[@]} -gt 0 ]; then
        cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target "${BUILD_TARGETS[@]}"
    else
        cmake --build "$BUILD_DIR" --parallel "$(nproc)"
    fi
}

install_missing_packages
configure_and_build
