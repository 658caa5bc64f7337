#!/usr/bin/env bash
# Makes the shipped puzzle set, data/puzzles/puzzles.txt: games of stockfish
# against itself at mixed strengths from random openings (torvelin-tool
# self-play), mined for positions with one clearly winning line
# (torvelin-tool mine-puzzles), then merged: each position once, the ids
# numbered anew. Runs under nice; batches run side by side.
#
#   tools/make_puzzles.sh BUILD_FOLDER [BATCHES] [GAMES_PER_BATCH] [JOBS] [FIRST_SEED]
#
# Batches already mined in the work folder (BUILD_FOLDER/puzzle-mining) are
# kept, so a run stopped part way goes on where it stopped; a batch that
# failed (the chess program did not start in time on a busy machine) is
# tried again by the next run.
set -euo pipefail
build=$(cd "$1" && pwd)
batches=${2:-60}
games=${3:-10}
jobs=${4:-2}
first_seed=${5:-1}
here=$(cd "$(dirname "$0")/.." && pwd)
tool="$build/torvelin-tool"
work="$build/puzzle-mining"
scan_depth=${SCAN_DEPTH:-6}
depth=${DEPTH:-12}
nodes=${NODES:-3000}
mkdir -p "$work"

mine_batch() {
  local seed=$1 out="$work/batch_$1.txt"
  [ -s "$out.done" ] && return 0
  nice -n 10 "$tool" self-play --games "$games" --seed "$seed" --nodes "$nodes" \
    >"$work/games_$seed.pgn" 2>"$work/games_$seed.log" || return 0
  nice -n 10 "$tool" mine-puzzles "$work/games_$seed.pgn" --scan-depth "$scan_depth" \
    --depth "$depth" --prefix "b${seed}x" --out "$out" 2>"$work/batch_$seed.log" || return 0
  echo done >"$out.done"
}
export -f mine_batch
export tool work games nodes scan_depth depth

start=$(date +%s)
seq "$first_seed" $((first_seed + batches - 1)) | xargs -P "$jobs" -I{} bash -c 'mine_batch {}'
seconds=$(($(date +%s) - start))

mkdir -p "$here/data/puzzles"
{
  echo "# Torvelin's puzzles, mined here from games of stockfish against itself"
  echo "# (tools/make_puzzles.sh; see README beside this file)."
  echo "# scan-depth $scan_depth"
  echo "# depth $depth"
  cat "$work"/batch_*.txt | grep -v '^#' | awk -F';' '
    { split($2, f, " "); key = f[1] " " f[2] " " f[3] " " f[4] }
    !(key in seen) { seen[key] = 1; n++; $1 = sprintf("t%04d", n); print }' OFS=';'
} >"$here/data/puzzles/puzzles.txt"
count=$(grep -vc '^#' "$here/data/puzzles/puzzles.txt" || true)
echo "make_puzzles: $count puzzles from $((batches * games)) games in ${seconds} s"
