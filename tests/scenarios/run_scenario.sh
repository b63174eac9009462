#!/usr/bin/env bash
# Runs one scenario script headless in a fresh data folder: run_scenario.sh STUNTDRIVE SCRIPT [ARGS...]
set -euo pipefail
bin=$1 script=$2
shift 2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --headless --data-dir "$data" --script "$script" "$@"
