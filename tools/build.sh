#!/usr/bin/env bash
# Configures (only when the build folder is new) and builds Torvelin.
#   tools/build.sh FOLDER [CMAKE OPTIONS ...]
# Ninja is used when installed: a build with nothing changed then takes well
# under a second. A folder configured for another generator is configured
# again (the compiler cache keeps that quick). Once configured, the build
# itself reconfigures when a CMake file changes, so a repeat start does not
# pay for configuring.
set -euo pipefail
folder=$1
shift
here=$(cd "$(dirname "$0")/.." && pwd)
generator="Unix Makefiles"
if command -v ninja >/dev/null 2>&1; then generator=Ninja; fi
# A compiler cache, when installed, makes a rebuild in another checkout quick.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cache="$folder/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" "$cache"; then
  rm -rf "$cache" "$folder/CMakeFiles"
fi
if [ ! -f "$cache" ]; then
  cmake -S "$here" -B "$folder" -G "$generator" "$@" "${launcher[@]}" >/dev/null
fi
cmake --build "$folder" -j"$(nproc)"
