#!/usr/bin/env bash
# Installs what Torvelin needs to build, test and speak on a Debian 12 machine.
# Safe to run again: it installs only what is missing. Used by ./run and ./test.
set -euo pipefail

# Debian packages the build and the tests need.
packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
  libncurses-dev tmux xvfb xauth x11-utils
  espeak-ng libespeak-ng-dev libspeechd-dev
  sox xdg-utils wbrazilian
)
# Optional, from contrib and non-free: the MBROLA program and its Brazilian voice.
optional=(mbrola mbrola-br4)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "setup: not root and no sudo; install by hand: ${packages[*]} ${optional[*]}" >&2
  fi
fi

missing() {
  local p out=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || out+=("$p")
  done
  echo "${out[@]:-}"
}

need=$(missing "${packages[@]}")
want=$(missing "${optional[@]}")
[ -z "$need" ] && [ -z "$want" ] && exit 0

# Enable contrib and non-free on the machine's existing Debian sources, for MBROLA.
enable_components() {
  local changed=0 f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    if grep -q '^Components:.*main' "$f" && ! grep -q '^Components:.*contrib' "$f"; then
      echo "setup: enabling the contrib and non-free components in $f (for mbrola and mbrola-br4)"
      "${sudo_cmd[@]}" sed -i -E '/^Components:/{/contrib/!s/$/ contrib non-free/}' "$f"
      changed=1
    fi
  done
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb .* main' /etc/apt/sources.list \
     && ! grep -qE '^deb .* contrib' /etc/apt/sources.list; then
    echo "setup: enabling the contrib and non-free components in /etc/apt/sources.list (for mbrola and mbrola-br4)"
    "${sudo_cmd[@]}" sed -i -E '/^deb .* main/{/contrib/!s/$/ contrib non-free/}' /etc/apt/sources.list
    changed=1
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
    || echo "setup: could not install ${want}; the Portuguese MBROLA voice will not start" >&2
fi
