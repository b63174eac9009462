#!/bin/bash
# All thirty levels played by the level autopilot in one headless process, from a fresh game
# through each complete panel's next button: the CPU time it takes, the game time it plays
# (goal: at least 30 times the CPU time), and a table of what each course holds with the
# autopilot's time from the hand-over to the finish, with the rank correlation between level
# number and that time.
#
#   bench/autoplay_levels.sh [path/to/stuntdrive] [--car C]
set -euo pipefail
bin=${1:-build/app/stuntdrive}
shift || true
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

TIMEFORMAT='%U %S'
{ time "$bin" --headless --data-dir "$data" --autoplay level 1 --through 30 "$@" >"$data/out" 2>"$data/err"; } 2>"$data/time" || {
  echo "autoplay failed:" >&2
  tail -3 "$data/err" >&2
  exit 1
}
read -r user sys <"$data/time"

awk -v user="$user" -v sys="$sys" '
  function field(line, key,   m) {
    if (match(line, "\"" key "\": [-0-9.a-z]+")) { m = substr(line, RSTART, RLENGTH); sub(/^[^:]*: /, "", m); return m }
    return ""
  }
  /"autoplay": "level"/ {
    n++
    level[n] = field($0, "level"); t[n] = field($0, "drive_time"); game += field($0, "game_time")
    done[n] = field($0, "completed")
    row[n] = sprintf("%5d %9.0f %6d %8.1f %6d %7d %6.1f %6d %9.1f %5s", level[n], field($0, "length"), field($0, "jumps"),
                     field($0, "ramp_height"), field($0, "fail_zones"), field($0, "police_zones"), field($0, "width"),
                     field($0, "coins_collected"), t[n], done[n])
  }
  /"autoplay": "menu"/ { menu = $0 }
  END {
    print "level    length  jumps  ramp(m)  fails  police  width  coins  drive(s)  done"
    for (i = 1; i <= n; i++) print row[i]
    # Spearman: rank the times (levels are already 1..n).
    for (i = 1; i <= n; i++) { r = 1; for (j = 1; j <= n; j++) if (t[j] + 0 < t[i] + 0) r++; d = r - i; s += d * d }
    rho = n > 1 ? 1 - 6 * s / (n * (n * n - 1)) : 0
    cpu = user + sys
    printf "levels %d, game time %.1f s, CPU %.2f s, game/CPU %.0fx (goal >= 30x), rank correlation level/time %.3f (goal >= 0.8)\n",
           n, game, cpu, (cpu > 0 ? game / cpu : 0), rho
    print "then: " menu
  }' "$data/out"
