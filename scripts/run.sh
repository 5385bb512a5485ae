#!/usr/bin/env bash
# Builds HVWorkbench and opens a dictionary folder in it.
# Usage: scripts/run.sh [-j jobs] [folder]
# It builds only what it runs: the program and the demo tool, optimised, into build/Run; the
# tests are not built. -j (or HV_BUILD_JOBS) caps the compilers run at once; without it the
# build uses every core. The package check and CMake's configure run only on the first start
# and after setup.sh or the build options changed; the build itself notices changed sources.
# Without a folder it opens the demo: the first run copies examples/Demo to
# "${XDG_DATA_HOME:-$HOME/.local/share}/HVWorkbench/Demo" with examples/Config as "Config"
# beside it, and creates its embedded Firebird database "DemoData/DEMO.FDB" beside it; later
# runs reuse them.
# HV_RUN_BUILD=<build folder> runs an existing build (with its demo tool) instead of
# setting up and building build/Run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
  echo "usage: scripts/run.sh [-j jobs] [folder]" >&2
  exit 2
}

jobs="${HV_BUILD_JOBS:-}"
while [ $# -gt 0 ]; do
  case "$1" in
    -j) [ $# -ge 2 ] || usage; jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -le 1 ] || usage
if [ -n "$jobs" ] && ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "run.sh: the job count must be a whole number above 0, not \"$jobs\"." >&2
  exit 2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); HVWorkbench needs a desktop session." >&2
  exit 1
fi

# What a start checks before it builds: the package list and the build options. The stamp
# holds them as the last set-up and configure that succeeded left them.
build_options=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DHV_BUILD_TESTS=OFF -DHV_SANITIZE=OFF)
setup_state() {
  { sha256sum "$root/scripts/setup.sh"; echo "${build_options[*]}"; } | sha256sum | cut -d' ' -f1
}

build_program() {
  local build="$1"
  local stamp="$build/run-setup.stamp"
  local state
  state="$(setup_state)"
  if [ ! -f "$build/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$state" ]; then
    "$root/scripts/setup.sh"
    rm -f "$stamp"
    cmake -S "$root" -B "$build" "${build_options[@]}"
    echo "$state" > "$stamp"
  fi
  # The cache is shared between checkouts: a clean clone reuses the objects of another.
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR=1
  local parallel=()
  if [ -n "$jobs" ]; then
    parallel=(--parallel "$jobs")
  fi
  # Ninja configures again by itself when a CMake file changed since.
  cmake --build "$build" "${parallel[@]}" --target hvworkbench hv_make_demo
}

if [ -n "${HV_RUN_BUILD:-}" ]; then
  build="$(cd "$HV_RUN_BUILD" && pwd)"
else
  build="$root/build/Run"
  build_program "$build"
fi

folder="${1:-}"
if [ -z "$folder" ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/HVWorkbench"
  folder="$data/Demo"
  # The demo and the application configuration its user guide reads, beside it. Each is
  # copied under another name first, so that an interrupted copy is never taken for it.
  for part in Demo Config; do
    if [ ! -d "$data/$part" ]; then
      mkdir -p "$data"
      rm -rf "$data/$part.partial"
      cp -R "$root/examples/$part" "$data/$part.partial"
      mv "$data/$part.partial" "$data/$part"
    fi
  done
  if [ ! -f "$data/DemoData/DEMO.FDB" ]; then
    mkdir -p "$data/DemoData"
    if ! "$build/bin/hv_make_demo" --database "$folder"; then
      rm -f "$data/DemoData/DEMO.FDB"
      echo "run.sh: the demo database could not be created; the demo opens without it." >&2
    fi
  fi
fi

exec "$build/bin/hvworkbench" "$folder"
