#!/usr/bin/env bash
# Matches through UCI, refereed by `torvelin-tool match`:
#   the built-in engine against stockfish at UCI_Elo 1350, and the game's
#   named levels (stockfish at 1350, 1850, 2350, 2850) against the built-in
#   engine.
#
#   bench/uci_match.sh [TOOL] [GAMES] [MOVETIME_MS] [LEVEL_GAMES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=${1:-$here/../build/torvelin-tool}
games=${2:-20}
movetime=${3:-100}
level_games=${4:-10}

echo "== the built-in engine against stockfish at UCI_Elo 1350: $games games, $movetime ms a move"
"$tool" match --games "$games" --movetime "$movetime" --second-elo 1350

for level in iniciante:1350 clube:1850 forte:2350 mestre:2850; do
  echo "== level ${level%%:*} (stockfish UCI_Elo ${level#*:}) against the built-in engine: $level_games games"
  "$tool" match --games "$level_games" --movetime "$movetime" \
    --first stockfish --first-elo "${level#*:}" --second "$tool uci" --second-elo 0 | tail -n 1
done
