#!/usr/bin/env bash
# Builds HVWorkbench and opens a dictionary folder in it.
# Usage: scripts/run.sh [folder]
# Without a folder it opens the demo: the first run copies examples/Demo to
# "${XDG_DATA_HOME:-$HOME/.local/share}/HVWorkbench/Demo" and creates its embedded Firebird
# database "DemoData/DEMO.FDB" beside it; later runs reuse both.
# HV_RUN_BUILD=<build folder> runs an existing build (with its tests' tools) instead of
# setting up and building build/RelWithDebInfo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); HVWorkbench needs a desktop session." >&2
  exit 1
fi

if [ -n "${HV_RUN_BUILD:-}" ]; then
  build="$(cd "$HV_RUN_BUILD" && pwd)"
else
  "$root/scripts/setup.sh"
  "$root/scripts/build.sh" RelWithDebInfo
  build="$root/build/RelWithDebInfo"
fi

folder="${1:-}"
if [ -z "$folder" ]; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/HVWorkbench"
  folder="$data/Demo"
  if [ ! -d "$folder" ]; then
    mkdir -p "$data"
    # Copied under another name first, so that an interrupted copy is never taken for the demo.
    rm -rf "$data/Demo.partial"
    cp -R "$root/examples/Demo" "$data/Demo.partial"
    mv "$data/Demo.partial" "$folder"
  fi
  if [ ! -f "$data/DemoData/DEMO.FDB" ]; then
    mkdir -p "$data/DemoData"
    if ! "$build/bin/hv_make_demo" --database "$folder"; then
      rm -f "$data/DemoData/DEMO.FDB"
      echo "run.sh: the demo database could not be created; the demo opens without it." >&2
    fi
  fi
fi

exec "$build/bin/hvworkbench" "$folder"
