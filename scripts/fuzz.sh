#!/usr/bin/env bash
# Builds the fuzz targets of the readers of outside input and runs each for a while over
# its seed inputs. Not part of the tests. With clang the targets use libFuzzer; without it,
# the plain mutation driver of fuzz/. Whatever an input breaks lands in
# build/fuzz*/findings/<target>/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]
#
# Targets: datapacket objectstream xmltext vql filterexpansion rtf yaml delphiunit helpproject sqlscript inifile
# translation xlsx textimport macros replaceevery (all when none is named).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(datapacket objectstream xmltext vql filterexpansion rtf yaml delphiunit helpproject sqlscript inifile
                                     translation xlsx textimport macros replaceevery)

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 QT_QPA_PLATFORM=offscreen
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-3}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

if command -v clang++ >/dev/null 2>&1; then
  build="$root/build/fuzz"
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
else
  build="$root/build/fuzz-plain"
  compilers=()
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_SANITIZE=ON \
  -DHV_BUILD_TESTS=OFF -DHV_BUILD_FUZZ=ON "${compilers[@]}"
cmake --build "$build" --target $(printf 'hv_fuzz_%s ' "${targets[@]}")

seeds_of() {
  case "$1" in
    datapacket) echo "$root/fuzz/seeds/datapacket" "$root/tests/fixtures/platform/translation-escaped.xml" ;;
    objectstream) echo "$root/fuzz/seeds/objectstream" "$root"/tests/fixtures/persistence/*.bin ;;
    xmltext) echo "$root"/tests/fixtures/persistence/*.xml "$root/resources/VorantObjects.Model.xml" ;;
    vql) echo "$root/fuzz/seeds/vql" ;;
    filterexpansion) echo "$root/fuzz/seeds/filterexpansion" ;;
    rtf) echo "$root/fuzz/seeds/rtf" ;;
    yaml) echo "$root"/tests/fixtures/metadata/*.yaml "$root"/tests/fixtures/generators/models/*.yaml ;;
    delphiunit) echo "$root/fuzz/seeds/delphiunit" "$root"/tests/fixtures/generators/*.pas \
                "$root"/tests/fixtures/generators/units/*.pas ;;
    helpproject) echo "$root"/tests/fixtures/generators/help/*.hsc ;;
    translation) echo "$root/tests/fixtures/platform/translation-escaped.xml" "$root/fuzz/seeds/datapacket" ;;
    xlsx) echo "$root"/tests/fixtures/generators/exchange/*.xl?x ;;
    *) echo "$root/fuzz/seeds/$1" ;;
  esac
}

failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  for seed in $(seeds_of "$target"); do
    if [ -d "$seed" ]; then cp -n "$seed"/* "$corpus"/; else cp -n "$seed" "$corpus"/; fi
  done
  echo "== $target: $seconds s"
  if ! "$build/bin/hv_fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -dict="$root/fuzz/dictionaries/$target.dict" -artifact_prefix="$findings/" "$corpus"; then
    echo "== $target found a failing input: see $findings"
    failed=1
  fi
done
exit $failed
