#!/usr/bin/env bash
# Installs what Torvelin needs on a Debian 12 machine:
#   tools/setup.sh           what a player needs to build, run and hear the game
#   tools/setup.sh --tests   that, and what the tests, benchmarks and tools add
# Safe to run again: one query of the package database answers when
# everything is installed; otherwise it installs only what is missing.
# Used by ./run (players) and ./test (--tests).
set -euo pipefail

with_tests=0
case "${1:-}" in
  "") ;;
  --tests) with_tests=1 ;;
  *)
    echo "usage: tools/setup.sh [--tests]" >&2
    exit 2
    ;;
esac

# The Debian packages, one a line. A name ending in "?" is optional: it comes
# from contrib or non-free, and the game still runs without it.
# What a player needs: the compiler and build tools, the libraries the game
# links or opens at their first use (BrlAPI for the braille display among
# them; each -dev package brings the runtime library the game opens) and the
# voice generator reads and resamples with, the font, the
# speech programs (espeak-ng and MBROLA also make the built-in voice at build
# time), the browser launcher and the opponent program, and the web
# client and JSON reader of the online game.
player_packages=(
  cmake
  g++
  make
  ninja-build
  pkg-config
  libsdl2-dev
  libsdl2-ttf-dev
  libfontconfig-dev
  fonts-dejavu-core
  libncurses-dev
  libsndfile1-dev
  libsamplerate0-dev
  espeak-ng
  libespeak-ng-dev
  libspeechd-dev
  libbrlapi-dev
  speech-dispatcher
  speech-dispatcher-espeak-ng
  xdg-utils
  stockfish
  libcurl4-openssl-dev
  nlohmann-json3-dev
  mbrola?
  mbrola-br4?
)
# What the tests, benchmarks and developers' scripts add: Google Test and
# Benchmark, the terminal and X servers the end-to-end tests drive, the
# checkers of the installed files and of PGN output, brltty (the braille
# display tests' server, with its virtual display), the word list of the
# transcription agreement script, and Python for the lichess stand-in server.
test_packages=(
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  tmux
  xvfb
  xauth
  x11-utils
  desktop-file-utils
  pgn-extract
  brltty
  wbrazilian
  python3
)

packages=("${player_packages[@]}")
if [ "$with_tests" = 1 ]; then packages+=("${test_packages[@]}"); fi

required=()
optional=()
for p in "${packages[@]}"; do
  case "$p" in
    *\?) optional+=("${p%\?}") ;;
    *) required+=("$p") ;;
  esac
done

# The names of the packages given that are not installed: one query of the
# package database, the rest in the shell itself.
missing() {
  local -A have=()
  local status name p out=()
  while read -r status name; do
    if [ "$status" = installed ]; then have[$name]=1; fi
  done < <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "$@" 2>/dev/null)
  for p in "$@"; do
    [ -n "${have[$p]:-}" ] || out+=("$p")
  done
  echo "${out[@]:-}"
}

all_missing=$(missing "${required[@]}" "${optional[@]}")
[ -z "$all_missing" ] && exit 0

need=$(missing "${required[@]}")
want=$(missing "${optional[@]}")

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "setup: not root and no sudo; install by hand: ${all_missing}" >&2
  fi
fi

# Enable contrib and non-free on the machine's existing Debian sources, for MBROLA.
enable_components() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    if grep -q '^Components:.*main' "$f" && ! grep -q '^Components:.*contrib' "$f"; then
      echo "setup: enabling the contrib and non-free components in $f (for ${want})"
      "${sudo_cmd[@]}" sed -i -E '/^Components:/{/contrib/!s/$/ contrib non-free/}' "$f"
    fi
  done
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb .* main' /etc/apt/sources.list \
     && ! grep -qE '^deb .* contrib' /etc/apt/sources.list; then
    echo "setup: enabling the contrib and non-free components in /etc/apt/sources.list (for ${want})"
    "${sudo_cmd[@]}" sed -i -E '/^deb .* main/{/contrib/!s/$/ contrib non-free/}' /etc/apt/sources.list
  fi
  return 0
}

if [ -n "$want" ]; then enable_components; fi

export DEBIAN_FRONTEND=noninteractive
echo "setup: installing ${need} ${want}"
"${sudo_cmd[@]}" apt-get update -qq || echo "setup: apt-get update failed; trying with the lists at hand" >&2
if [ -n "$need" ]; then
  # shellcheck disable=SC2086
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends $need >/dev/null
fi
if [ -n "$want" ]; then
  # shellcheck disable=SC2086
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends $want >/dev/null \
    || echo "setup: could not install ${want}; the game runs without them" >&2
fi
