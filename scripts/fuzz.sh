#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/) with clang into build-fuzz/ and runs them in
# parallel, each on its seeds: the real files of assets/ and tests/. A crash, a hang or a
# fault a target checks fails the run; the input is kept in build-fuzz/findings/.
#   scripts/fuzz.sh [CMAKE_ARGS...]
#   STUNTDRIVE_FUZZ_RUNS     inputs per target (default 1000000)
#   STUNTDRIVE_FUZZ_SECONDS  the most time a target may take (default 1200)
#   STUNTDRIVE_FUZZ_JOBS     processes per target (default a quarter of the cores; the store
#                            target gets twice as many)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${STUNTDRIVE_FUZZ_DIR:-$root/build-fuzz}
runs=${STUNTDRIVE_FUZZ_RUNS:-1000000}
seconds=${STUNTDRIVE_FUZZ_SECONDS:-1200}
jobs=${STUNTDRIVE_FUZZ_JOBS:-$(( $(nproc) / 4 > 0 ? $(nproc) / 4 : 1 ))}
targets=(script scene layout store)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DSD_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"

# Fresh seeds every run; what a target finds on its own stays in corpus/ for the next run.
rm -rf "$build/seeds" "$build/logs"
mkdir -p "$build/logs" "$build/findings"
seed() {
  local name=$1
  shift
  mkdir -p "$build/seeds/$name" "$build/corpus/$name"
  local f
  for f in "$@"; do
    f=${f#"$root"/}
    cp "$root/$f" "$build/seeds/$name/${f//\//_}"
  done
}
shopt -s nullglob
seed script "$root"/tests/scenarios/*.sds
seed scene "$root"/assets/scenes/*.json "$root"/assets/prefabs/*.json "$root"/tests/fixtures/*/scenes/*.json \
  "$root"/tests/fixtures/*/prefabs/*.json "$root"/tests/fixtures/intro/*.json
seed layout "$root"/assets/levels/*.json
seed store
"$build/tests/fuzz/store_seeds" "$build/seeds/store"

# The targets' scratch files (a RAM folder when there is one), gone after the run.
STUNTDRIVE_FUZZ_SCRATCH=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/stuntdrive-fuzz.XXXXXX")
export STUNTDRIVE_FUZZ_SCRATCH
trap 'rm -rf "$STUNTDRIVE_FUZZ_SCRATCH"' EXIT

echo "fuzz: ${targets[*]}: $runs inputs each, at most $seconds s each, $jobs processes each (store $((2 * jobs))), in parallel" >&2
# The scene targets keep one world over many inputs, so each input looks like a leak to
# libFuzzer's check, which then costs more than the input.
# A scene file that still builds every level of gameplay.json takes a thousand times longer
# than most inputs, and the corpus gathers such files run after run: the scene target gives
# each input a share of its mutations that shrinks as the input gets slower.
declare -A extra=([scene]="-detect_leaks=0 -entropic_scale_per_exec_time=1" [layout]=-detect_leaks=0)
# Each store input is a real file opened twice with synced writes: the slowest by far.
declare -A forks=([store]=$((2 * jobs)))
pids=()
for t in "${targets[@]}"; do
  "$build/tests/fuzz/fuzz_$t" ${extra[$t]:-} -fork="${forks[$t]:-$jobs}" -runs="$runs" -max_total_time="$seconds" -timeout=30 -ignore_timeouts=0 -ignore_ooms=0 \
    -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "$build/seeds/$t" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  log=$build/logs/$t.log
  # The last progress line of the fork's parent: "#RUNS: cov: ... time: SECONDSs job: ..."
  last=$(grep -E '^#[0-9]+: ' "$log" | tail -1 || true)
  execs=$(sed -n 's/^INFO: fuzzed for \([0-9]*\) iterations.*/\1/p' "$log" | tail -1)
  [ -n "$execs" ] || execs=$(sed -n 's/^#\([0-9]*\): .*/\1/p' <<<"$last")
  took=$(sed -n 's/^INFO: exiting: .* time: \([0-9]*\)s.*/\1/p' "$log" | tail -1)
  speed=$(( ${execs:-0} / (${took:-0} > 0 ? ${took:-1} : 1) ))
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz: $t FAILED (exit $status) after ${execs:-?} inputs; log $log:" >&2
    grep -E "ERROR|runtime error|fuzz fault|Test unit written|SUMMARY" "$log" | head -20 >&2
  elif [ "${execs:-0}" -lt "$runs" ]; then
    echo "fuzz: $t ran ${execs:-0} of $runs inputs in ${took:-?} s ($speed/s), no fault" >&2
  else
    echo "fuzz: $t: $execs inputs in ${took:-?} s ($speed/s), no fault" >&2
  fi
done
exit "$failed"
