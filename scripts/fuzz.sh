#!/usr/bin/env bash
# Builds the fuzz targets of the readers of outside input and runs each for a while over
# its seed inputs. With clang the targets use libFuzzer; without it, the plain mutation
# driver of fuzz/. Whatever an input breaks lands in build/fuzz*/findings/<target>/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]
#   scripts/fuzz.sh --replay [TARGET ...]
#
# --replay fuzzes nothing: it runs every seed input and every saved reproducer of
# fuzz/regressions/<target>/ once through its target, and fails naming each target that
# broke on one. The test command runs it, so its build is kept cheap (a folder of its own,
# shared libraries, the sanitizers at the least optimisation that keeps them quick).
#
# Targets: datapacket objectstream xmltext vql filterexpansion rtf yaml delphiunit helpproject sqlscript inifile
# translation xlsx textimport macros replaceevery dictfile xmlcondition pathmacros trxrepository exchange vqlsql
# xsl triggers translatoranswer datasetfilter (all when none is named).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
all_targets=(datapacket objectstream xmltext vql filterexpansion rtf yaml delphiunit helpproject sqlscript inifile
             translation xlsx textimport macros replaceevery dictfile xmlcondition pathmacros trxrepository exchange
             vqlsql xsl triggers translatoranswer datasetfilter)

replay=0
seconds=60
if [ "${1:-}" = --replay ]; then
  replay=1
  shift
elif [ $# -gt 0 ]; then
  seconds="$1"
  shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
  if [ ! -f "$root/fuzz/dictionaries/$target.dict" ]; then
    echo "scripts/fuzz.sh: no fuzz target named $target (known: ${all_targets[*]})" >&2
    exit 2
  fi
done

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 QT_QPA_PLATFORM=offscreen
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-3}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

if command -v clang++ >/dev/null 2>&1; then
  build="$root/build/fuzz"
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  line_tables=-gline-tables-only
else
  build="$root/build/fuzz-plain"
  compilers=()
  line_tables=-g1
fi
if [ $replay -eq 1 ]; then
  build="$build-replay"
  # Replaying needs neither libFuzzer's coverage in the libraries nor the optimiser: -O0
  # compiles about a third faster than -O1, and line tables cost next to nothing at -O0
  # while giving the sanitizers' reports their lines.
  flags="-O0 $line_tables"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=FuzzReplay -DCMAKE_CXX_FLAGS_FUZZREPLAY="$flags" \
    -DCMAKE_C_FLAGS_FUZZREPLAY="$flags" -DHV_SANITIZE=ON -DHV_SHARED_LIBS=ON -DHV_BUILD_TESTS=OFF \
    -DHV_BUILD_FUZZ=ON -DHV_FUZZ_COVERAGE=OFF "${compilers[@]}" >/dev/null
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_SANITIZE=ON \
    -DHV_BUILD_TESTS=OFF -DHV_BUILD_FUZZ=ON "${compilers[@]}"
fi
cmake --build "$build" --target $(printf 'hv_fuzz_%s ' "${targets[@]}")

seeds_of() {
  case "$1" in
    datapacket) echo "$root/fuzz/seeds/datapacket" "$root/tests/fixtures/platform/translation-escaped.xml" ;;
    objectstream) echo "$root/fuzz/seeds/objectstream" "$root"/tests/fixtures/persistence/*.bin ;;
    xmltext) echo "$root"/tests/fixtures/persistence/*.xml "$root/resources/VorantObjects.Model.xml" ;;
    yaml) echo "$root"/tests/fixtures/metadata/*.yaml "$root"/tests/fixtures/generators/models/*.yaml ;;
    delphiunit) echo "$root/fuzz/seeds/delphiunit" "$root"/tests/fixtures/generators/*.pas \
                "$root"/tests/fixtures/generators/units/*.pas ;;
    helpproject) echo "$root"/tests/fixtures/generators/help/*.hsc ;;
    translation) echo "$root/tests/fixtures/platform/translation-escaped.xml" "$root/fuzz/seeds/datapacket" ;;
    xlsx) echo "$root"/tests/fixtures/generators/exchange/*.xl?x ;;
    *) echo "$root/fuzz/seeds/$1" ;;
  esac
}

# The files of the places given, one a line; in a folder every file but its notes.
files_in() {
  local place
  for place in "$@"; do
    if [ -d "$place" ]; then
      find "$place" -type f ! -name README.md ! -name .gitkeep | sort
    elif [ -f "$place" ]; then
      echo "$place"
    fi
  done
}

# Runs the target once over each seed and reproducer; its output is shown when it fails.
replay_target() {
  local target="$1" log="$build/replay/$1.log" inputs
  mapfile -t inputs < <(files_in $(seeds_of "$target") "$root/fuzz/regressions/$target")
  if [ ${#inputs[@]} -eq 0 ]; then
    echo "== $target: no seed or reproducer to replay" >&2
    return 1
  fi
  mkdir -p "$build/replay/$target"
  local start=$SECONDS
  # Given files only, libFuzzer and the plain driver both run each once and fuzz nothing.
  if "$build/bin/hv_fuzz_$target" -timeout=60 -rss_limit_mb=4096 -artifact_prefix="$build/replay/$target/" \
      "${inputs[@]}" >"$log" 2>&1; then
    echo "== $target: ${#inputs[@]} inputs in $((SECONDS - start)) s"
    return 0
  fi
  tail -n 60 "$log" >&2
  echo "== $target broke on one of its ${#inputs[@]} seeds and reproducers (the last one it ran above; whole output in $log)" >&2
  return 1
}

failed=()
for target in "${targets[@]}"; do
  if [ $replay -eq 1 ]; then
    replay_target "$target" || failed+=("$target")
    continue
  fi
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  for seed in $(seeds_of "$target") "$root/fuzz/regressions/$target"; do
    if [ -d "$seed" ]; then
      files_in "$seed" | while read -r file; do cp -n "$file" "$corpus"/; done
    elif [ -f "$seed" ]; then
      cp -n "$seed" "$corpus"/
    fi
  done
  echo "== $target: $seconds s"
  if ! "$build/bin/hv_fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -dict="$root/fuzz/dictionaries/$target.dict" -artifact_prefix="$findings/" "$corpus"; then
    echo "== $target found a failing input: see $findings"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "scripts/fuzz.sh: failed: ${failed[*]}" >&2
  exit 1
fi
