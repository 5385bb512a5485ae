#!/usr/bin/env bash
# Builds HVWorkbench and opens a dictionary folder in it.
# Usage: scripts/run.sh [folder]
# Without a folder it opens the demo: the first run copies examples/Demo to
# "${XDG_DATA_HOME:-$HOME/.local/share}/HVWorkbench/Demo" with examples/Config as "Config"
# beside it, and creates its embedded Firebird database "DemoData/DEMO.FDB" beside it; later
# runs reuse them.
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
