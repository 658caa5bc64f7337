#!/usr/bin/env bash
# Checks the layering of the source folders: a file may include headers of
# its own folder and of the folders its layer allows, never of one above.
#   platform -> console -> tts -> speech -> dialogs -> game
# console and tts both sit on platform alone; engine stands apart on platform;
# online (the lichess client) sits on platform and engine, and game uses it.
# Prints every include that breaks the rule and exits 1 when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
declare -A allowed=(
  [platform]="platform"
  [engine]="engine platform"
  [console]="console platform"
  [tts]="tts platform"
  [speech]="speech tts console platform"
  [dialogs]="dialogs speech tts console platform"
  [online]="online engine platform"
  [game]="game online dialogs speech tts console engine platform"
)
status=0
for folder in "${!allowed[@]}"; do
  [ -d "$root/$folder" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    case " ${allowed[$folder]} " in
      *" $target "*) ;;
      *)
        echo "layering: ${file#"$root"/} includes from $target/, which $folder/ may not use"
        status=1
        ;;
    esac
  done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' \
             "$root/$folder"/*.h "$root/$folder"/*.cpp 2>/dev/null || true)
done
if [ "$status" -eq 0 ]; then echo "layering: every include follows the layers"; fi
exit "$status"
