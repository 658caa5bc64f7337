#!/usr/bin/env bash
# A random game on the headless display: tools/monkey.sh [KEYS] [SEED]
#   KEYS  keys typed in all (default 100000)
#   SEED  seed of the random keys (default: from the clock)
# Builds the game as ./test does (AddressSanitizer and UndefinedBehaviorSanitizer,
# in build-test/), then types random keys into it: letters, digits, moves,
# Enter, editing and function keys, the menu; every Esc is followed by "n",
# the answer that keeps the game going at "Confirma fim?". A screen dump every
# 1000 keys tells how far a game got; a game that ends before its keys do
# (mate, a draw) is followed by a new one with the keys left, and no game is
# given more than 20,000 keys (a sanitized game types about 3,000 keys a
# minute on a loaded machine, well inside the time limit). Fails on any
# sanitizer report, on an exit code other than 0 (the game ended) or 255 (the
# keys ran out), or on a run that takes more than 30 minutes. The keys of a
# failing game are kept as build-test/monkey/keys-SEED.txt.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
keys_left=${1:-100000}
seed=${2:-$(date +%s)}
case $keys_left$seed in *[!0-9]*)
  echo "usage: tools/monkey.sh [KEYS] [SEED]" >&2
  exit 2
  ;;
esac

bash tools/setup.sh --tests
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTORVELIN_SANITIZE=ON -DTORVELIN_TESTS=ON \
  "${launcher[@]}" >/dev/null
cmake --build build-test -j"$(nproc)" --target torvelin data_root >/dev/null

kept="$here/build-test/monkey"
work=$(mktemp -d /tmp/torvelin-monkey-XXXXXX)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
games=0
typed=0
# Keeps the keys of the failing game in the build folder.
keep_keys() {
  mkdir -p "$kept"
  cp "$work/game/keys.txt" "$kept/keys-$((seed + games)).txt"
  echo "monkey: the keys are in $kept/keys-$((seed + games)).txt" >&2
}
while [ "$keys_left" -gt 0 ]; do
  games=$((games + 1))
  rm -rf "$work/game" && mkdir -p "$work/game/cfg"
  # The random keys, 50 to a line (line ends are ignored by key scripts).
  game_keys=$((keys_left < 20000 ? keys_left : 20000))
  awk -v n="$game_keys" -v seed="$((seed + games))" 'BEGIN {
    srand(seed)
    ns = split("<Enter> <Backspace> <Tab> <Space> <Up> <Down> <Left> <Right> <Home> <End> " \
               "<PgUp> <PgDn> <Insert> <Delete> <F1> <F2> <F3> <F4> <F5> <F6> <F7> <F8> " \
               "<F9> <F10> <F11> <F12> <Ctrl+F4> <Ctrl+F8> <Shift+Insert> <Ctrl+Left> " \
               "<Ctrl+Right> <Ctrl+Backspace> <Alt+Ctrl+F9>", special, " ")
    chars = "abcdefghijklmnopqrstuvwxyzJGRUHTCNPDS0123456789 .-*"
    next_dump = 1000
    for (i = 0; i < n; ) {
      r = rand()
      if (r < 0.10) {
        printf "%c%d%c%d<Enter>", 97 + int(rand() * 8), 1 + int(rand() * 8), 97 + int(rand() * 8), 1 + int(rand() * 8)
        i += 5
      } else if (r < 0.60) {
        printf "%s", substr(chars, 1 + int(rand() * length(chars)), 1); i++
      } else if (r < 0.75) {
        printf "<Enter>"; i++
      } else if (r < 0.77) {
        printf "<Esc>n"; i += 2
      } else {
        printf "%s", special[1 + int(rand() * ns)]; i++
      }
      if (i >= next_dump) { printf "<Dump>\n"; next_dump += 1000 }
    }
  }' >"$work/game/keys.txt"
  set +e
  (cd "$work/game" && XDG_CONFIG_HOME="$work/game/cfg" timeout 1800 "$here/build-test/torvelin" \
    --headless --no-sound --keys keys.txt --screen-dump dump.txt --speech-log speech.txt \
    --data "$here/build-test/share/torvelin" >stdout.txt 2>stderr.txt)
  code=$?
  set -e
  dumps=$(grep -c '^--$' "$work/game/dump.txt" || true)
  if grep -qE 'ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:' "$work/game/stderr.txt"; then
    echo "monkey: game $games (seed $((seed + games))): sanitizer report:" >&2
    head -40 "$work/game/stderr.txt" >&2
    keep_keys
    exit 1
  fi
  if [ "$code" -ne 0 ] && [ "$code" -ne 255 ]; then
    echo "monkey: game $games (seed $((seed + games))) ended with code $code" >&2
    tail -5 "$work/game/stderr.txt" >&2
    keep_keys
    exit 1
  fi
  if [ "$code" -eq 255 ]; then
    used=$game_keys
  else
    used=$(((dumps > 1 ? dumps - 1 : 1) * 1000))
    [ "$used" -gt "$keys_left" ] && used=$keys_left
  fi
  typed=$((typed + used))
  keys_left=$((keys_left - used))
  echo "monkey: game $games: about $used keys, exit code $code"
done
echo "monkey: $typed keys in $games games (seed $seed), no sanitizer report"
