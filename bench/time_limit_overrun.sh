#!/usr/bin/env bash
# The search's time limit, measured: runs `torvelin-tool search --time MS`
# (no depth: as deep as time allows) on each position of an EPD file and
# prints, per position, the milliseconds used beyond the limit, then the
# median (p50) and the 90th percentile (p90) of them.
#
#   bench/time_limit_overrun.sh [TOOL] [EPD] [LIMIT_MS] [COUNT]
#
# Times are wall-clock around the whole process, less the start-up of a
# process that searches one ply (measured once), so they also hold what a
# loaded machine adds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=${1:-$here/../build/torvelin-tool}
epd=${2:-$here/fixtures/wac_001_020.epd}
limit=${3:-1000}
count=${4:-1000}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

start=$(now_ms)
"$tool" search --depth 1 >/dev/null
base=$(($(now_ms) - start))

overruns=()
n=0
while IFS= read -r line && [ "$n" -lt "$count" ]; do
  [ -z "$line" ] && continue
  read -r a b c d _ <<<"$line"
  fen="$a $b $c $d 0 1"
  id=$(sed -n 's/.*id "\([^"]*\)".*/\1/p' <<<"$line")
  start=$(now_ms)
  best=$("$tool" search --time "$limit" --fen "$fen" | tail -n 1)
  used=$(($(now_ms) - start - base))
  over=$((used - limit))
  overruns+=("$over")
  n=$((n + 1))
  printf '%-8s %-18s used %6d ms  over %6d ms\n' "${id:-#$n}" "$best" "$used" "$over"
done <"$epd"

sorted=$(printf '%s\n' "${overruns[@]}" | sort -n)
pick() { sed -n "$1p" <<<"$sorted"; }
p50=$(pick $(((n + 1) / 2)))
p90=$(pick $(((n * 9 + 9) / 10)))
echo "positions $n limit $limit ms start-up $base ms: over p50 $p50 ms p90 $p90 ms max $(pick "$n") ms"
