#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
#   scripts/test.sh          the normal build, then a Release build in build-release/
#   scripts/test.sh --asan   AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
if [ "${1:-}" = "--asan" ]; then
  export STUNTDRIVE_BUILD_DIR=$root/build-asan
  "$root/scripts/build.sh" -DSD_SANITIZE=ON -DSD_BUILD_BENCH=OFF
else
  "$root/scripts/build.sh"
fi
cd "${STUNTDRIVE_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j "$(nproc)"

# A packager's plain Release build (-O3) must build and pass as well.
if [ "${1:-}" != "--asan" ]; then
  STUNTDRIVE_BUILD_DIR=$root/build-release "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release
  (cd "$root/build-release" && ctest --output-on-failure -j "$(nproc)")
fi
