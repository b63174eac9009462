#!/usr/bin/env bash
# Races the bot from a fresh data folder and checks what it printed:
#   race_bot.sh STUNTDRIVE MAP FIRST LAST [ARGS...]
# passes when the race finished (exit 0) in a place from FIRST to LAST and the saved coins grew
# by exactly that place's prize.
set -euo pipefail
bin=$1 map=$2 first=$3 last=$4
shift 4
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
line=$("$bin" --headless --data-dir "$data" --autoplay race "$map" "$@")
echo "$line"
field() { sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p" <<<"$line"; }
[ "$(field finished)" = true ] || { echo "not finished"; exit 1; }
pos=$(field position)
prizes=(0 1000 700 500 300 200)
(( pos >= first && pos <= last )) || { echo "place $pos, wanted $first to $last"; exit 1; }
(( $(field prize) == prizes[pos] )) || { echo "prize $(field prize) for place $pos"; exit 1; }
(( $(field coins_after) == $(field coins_before) + prizes[pos] )) || { echo "coins did not grow by the prize"; exit 1; }
[ "$(field position_text)" = "\"$pos\"" ] || { echo "the car showed $(field position_text) as it crossed"; exit 1; }
