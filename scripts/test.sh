#!/usr/bin/env bash
# Installs what is missing, builds every target in Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. This is the project's test command.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

# The cache is shared between checkouts: a clean clone reuses the objects of another.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHV_SANITIZE=ON -DHV_BUILD_TESTS=ON
cmake --build "$build"
jobs="$(nproc 2>/dev/null || echo 2)"
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 600
