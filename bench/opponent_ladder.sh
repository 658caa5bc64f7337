#!/usr/bin/env bash
# The opponents' ladder, measured with `torvelin-tool match`: each rung
# against the rung below it (a benchmark run, not a test). Then the
# built-in engine's search rules (repetitions as draws, the shorter gain),
# before and after, in one run: the engine with the rules against itself
# without them, and the 20 WAC positions at LIMIT ms with each.
#
#   bench/opponent_ladder.sh [TOOL] [GAMES] [MOVETIME_MS] [WAC_LIMIT_MS]
#
# The levels are played as the game plays them (external_opponent.cpp):
# novato = stockfish at Skill Level 0 thinking 50 ms, aprendiz = Skill
# Level 4 thinking 150 ms, iniciante and clube = UCI_Elo 1350 and 1850 at
# the match's think time, clássico = `torvelin-tool uci`.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=${1:-$here/../build/torvelin-tool}
games=${2:-6}
movetime=${3:-300}
wac_limit=${4:-1000}


# match UPPER-ARGS... -- LOWER-ARGS...: the upper rung is the first engine.
match() {
  local label=$1
  shift
  echo "== $label: $games games, $movetime ms a move"
  "$tool" match --games "$games" --movetime "$movetime" "$@" | tail -n 1
}

match "iniciante against novato" \
  --first stockfish --first-elo 1350 \
  --second stockfish --second-elo 0 --second-option "Skill Level=0" --second-movetime 50
match "aprendiz against iniciante" \
  --first stockfish --first-option "Skill Level=4" --first-movetime 150 \
  --second stockfish --second-elo 1350
match "classico against aprendiz" --first "$tool uci" \
  --second stockfish --second-elo 0 --second-option "Skill Level=4" --second-movetime 150
match "classico against iniciante" --first "$tool uci" --second stockfish --second-elo 1350
match "clube against classico" --first stockfish --first-elo 1850 --second "$tool uci" --second-elo 0

echo "== the search rules: with them (first) against without them, $games games, $movetime ms a move"
"$tool" match --games "$games" --movetime "$movetime" --first "$tool uci" \
  --second "$tool uci" --second-elo 0 --second-option "RepetitionDraw=false" \
  --second-option "ShorterGain=false" | tail -n 1

# WAC: a position counts as solved when the move found lands on the
# square of the best move's SAN ("Qg6": g6).
for mode in without with; do
  solved=0
  n=0
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    read -r a b c d _ <<<"$line"
    bm=$(sed -n 's/.* bm \([^;]*\);.*/\1/p' <<<"$line" | tr -d '+#x=QRBN' | grep -o '[a-h][1-8]' | tail -n 1)
    rules=()
    [ "$mode" = with ] && rules=(--rules)
    best=$("$tool" search --time "$wac_limit" --fen "$a $b $c $d 0 1" "${rules[@]}" | tail -n 1)
    n=$((n + 1))
    [ "${best:11:2}" = "$bm" ] && solved=$((solved + 1))
  done <"$here/fixtures/wac_001_020.epd"
  echo "== WAC at $wac_limit ms, $mode the rules: $solved/$n"
done
