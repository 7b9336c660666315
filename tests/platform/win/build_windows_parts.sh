#!/usr/bin/env bash
# Cross-builds the Windows side of the platform layer and its test programs with MinGW-w64, warnings as
# errors, into BUILD_DIR; with QT_HEADERS (the host's Qt 6 include folder) it compiles the Qt-facing
# Windows files as well. Exit code 77 (the test's "skipped") when MinGW-w64 is not installed.
#   build_windows_parts.sh SOURCE_DIR BUILD_DIR [QT_HEADERS]
set -euo pipefail
source_dir="$1"
build_dir="$2"
qt_headers="${3:-}"
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    echo "skipped: MinGW-w64 is not installed (apt-get install g++-mingw-w64-x86-64-posix)"
    exit 77
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$source_dir" -B "$build_dir" ${generator[@]+"${generator[@]}"} -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/mingw-toolchain.cmake" -DQT_HEADERS="$qt_headers" >/dev/null
cmake --build "$build_dir"
