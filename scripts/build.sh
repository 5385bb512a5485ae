#!/usr/bin/env bash
# Configures and builds HVWorkbench into build/<type> (default: Release-like RelWithDebInfo).
# Usage: scripts/build.sh [Debug|RelWithDebInfo|Release] [extra cmake options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
type="${1:-RelWithDebInfo}"
shift || true
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
build="$root/build/$type"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
cmake --build "$build"
