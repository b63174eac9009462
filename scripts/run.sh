#!/usr/bin/env bash
# Sets up, builds and starts the game. Arguments go to stuntdrive.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "${STUNTDRIVE_BUILD_DIR:-$root/build}/app/stuntdrive" "$@"
