#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: the normal build, a packager's plain Release
# build, the same suite under AddressSanitizer + UndefinedBehaviorSanitizer, then a short run of
# the fuzz targets.
#   scripts/test.sh            every part below, in this order
#   scripts/test.sh --normal   the normal build and ctest, in build/
#   scripts/test.sh --release  a plain -DCMAKE_BUILD_TYPE=Release build and ctest, in build-release/
#   scripts/test.sh --asan     the sanitizer build and ctest, in build-asan/
#   scripts/test.sh --fuzz     the fuzz targets, 1,000,000 inputs each (scripts/fuzz.sh), in build-fuzz/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

normal_suite() {
  STUNTDRIVE_BUILD_DIR=${STUNTDRIVE_BUILD_DIR:-$root/build} "$root/scripts/build.sh"
  (cd "${STUNTDRIVE_BUILD_DIR:-$root/build}" && ctest --output-on-failure -j "$(nproc)")
}

# A packager's plain Release build (-O3) must build and pass as well.
release_suite() {
  STUNTDRIVE_BUILD_DIR=$root/build-release "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release
  (cd "$root/build-release" && ctest --output-on-failure -j "$(nproc)")
}

asan_suite() {
  STUNTDRIVE_BUILD_DIR=$root/build-asan "$root/scripts/build.sh" -DSD_SANITIZE=ON -DSD_BUILD_BENCH=OFF
  (cd "$root/build-asan" && ctest --output-on-failure -j "$(nproc)")
}

fuzz_run() {
  "$root/scripts/fuzz.sh"
}

parts=()
case "${1:-}" in
  "") parts=(normal_suite release_suite asan_suite fuzz_run) ;;
  --normal) parts=(normal_suite) ;;
  --release) parts=(release_suite) ;;
  --asan) parts=(asan_suite) ;;
  --fuzz) parts=(fuzz_run) ;;
  *) echo "usage: scripts/test.sh [--normal|--release|--asan|--fuzz]" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"
for part in "${parts[@]}"; do
  start=$SECONDS
  "$part"
  echo "test: $part passed in $((SECONDS - start)) s" >&2
done
