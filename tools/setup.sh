#!/usr/bin/env bash
# Installs what Torvelin needs to build, test and speak on a Debian 12 machine.
# Safe to run again: one query of the package database answers when
# everything is installed; otherwise it installs only what is missing.
# Used by ./run and ./test.
set -euo pipefail

# The Debian packages, one a line. A name ending in "?" is optional: it comes
# from contrib or non-free, and the game still runs without it.
packages=(
  cmake
  g++
  make
  ninja-build
  pkg-config
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libsdl2-dev
  libsdl2-ttf-dev
  libfontconfig-dev
  fonts-dejavu-core
  libncurses-dev
  tmux
  xvfb
  xauth
  x11-utils
  espeak-ng
  libespeak-ng-dev
  libspeechd-dev
  sox
  xdg-utils
  wbrazilian
  desktop-file-utils
  speech-dispatcher
  speech-dispatcher-espeak-ng
  pgn-extract
  stockfish
  mbrola?
  mbrola-br4?
)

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
