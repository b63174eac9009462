#!/usr/bin/env bash
# Runs one scenario script headless in a fresh data folder: run_scenario.sh STUNTDRIVE SCRIPT [ARGS...]
set -euo pipefail
bin=$1 script=$2
shift 2
# A line "# assets: DIR" in the script reads scenes from DIR, relative to the project root.
assets=$(sed -n 's/^# assets: *//p' "$script" | head -n 1)
if [ -n "$assets" ]; then
  set -- --assets "$(cd "$(dirname "$0")/../.." && pwd)/$assets" "$@"
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --headless --data-dir "$data" --script "$script" "$@"
