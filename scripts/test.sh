#!/usr/bin/env bash
# Installs what is missing, builds every target in Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test, then replays the fuzz targets' seeds and saved
# reproducers. This is the project's test command.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

# The cache is shared between checkouts: a clean clone reuses the objects of another.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# Precompiled headers are only cacheable when ccache may ignore their defines and time stamps.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

build="$root/build/test"
mkdir -p "$build"
# A cold build takes about 4 GB in the build folder, 0.6 GB in the fuzz replay's and 1.6 GB of
# compiler cache: say so before a full disk stops the compiler half way.
free_mb="$(df -Pm "$build" | awk 'NR == 2 { print $4 }')"
if [ "${free_mb:-0}" -lt 7000 ]; then
  echo "scripts/test.sh: only ${free_mb} MB free on the disk of $build; a cold test build needs about 7 GB" >&2
fi
# Shared libraries: every test executable would otherwise carry a copy of each library it uses.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHV_SANITIZE=ON -DHV_BUILD_TESTS=ON \
  -DHV_SHARED_LIBS=ON
cmake --build "$build"
jobs="$(nproc 2>/dev/null || echo 2)"
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 600

# The fuzz targets, built with clang in a build of their own, run each seed and saved
# reproducer once: a reader that breaks on one fails the run, and a fuzz build that no
# longer compiles shows here rather than at the next fuzzing session.
CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}" "$root/scripts/fuzz.sh" --replay
