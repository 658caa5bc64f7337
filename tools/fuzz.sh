#!/usr/bin/env bash
# Runs one fuzz target for real: tools/fuzz.sh TARGET SECONDS
#   TARGET   a kind of tests/fuzz/fuzz_<kind>.cpp (tools/fuzz.sh list shows them)
#   SECONDS  how long libFuzzer runs (default 300)
# Installs clang and its sanitizer and fuzzer runtimes when missing (only this
# script needs them), builds the target in build-fuzz/ with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs it on a working corpus
# (build-fuzz/corpus/TARGET, seeded from tests/fuzz/corpus/TARGET). Findings
# (crashes, leaks, hangs of more than 10 s, memory beyond 2 GB) are written
# to build-fuzz/findings/TARGET/; the last line says how many executions ran
# and how many findings there are. Exit 0 when there are none, 1 otherwise.
# An input that found a fault belongs in tests/fuzz/corpus/TARGET/ once the
# fault is mended, so that ./test replays it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

targets() {
  local f
  for f in tests/fuzz/fuzz_*.cpp; do
    f=${f#tests/fuzz/fuzz_}
    echo "${f%.cpp}"
  done
}

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: tools/fuzz.sh TARGET [SECONDS] | tools/fuzz.sh list" >&2
  exit 2
fi
if [ "$1" = list ]; then
  targets
  exit 0
fi
target=$1
seconds=${2:-300}
if ! targets | grep -qx "$target"; then
  echo "fuzz: no target $target; tools/fuzz.sh list shows them" >&2
  exit 2
fi
case $seconds in '' | *[!0-9]*)
  echo "fuzz: SECONDS must be a whole number" >&2
  exit 2
  ;;
esac

bash tools/setup.sh --tests
# clang and the fuzzer runtime, for this script only.
need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
  need+=(libclang-rt-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "fuzz: installing ${need[*]}"
  "${sudo_cmd[@]}" apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${need[@]}" >/dev/null
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTORVELIN_SANITIZE=ON -DTORVELIN_FUZZ=ON -DTORVELIN_TESTS=OFF \
  -DTORVELIN_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "fuzz_$target" data_root >/dev/null

corpus=build-fuzz/corpus/$target
findings=build-fuzz/findings/$target
mkdir -p "$corpus" "$findings"
log=build-fuzz/fuzz_$target.log
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
set +e
"build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -close_fd_mask=1 -artifact_prefix="$findings/" "$corpus" "tests/fuzz/corpus/$target" \
  >"$log" 2>&1
code=$?
set -e
runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | grep -Eo '[0-9]+' | tail -1 || true)
[ -n "$runs" ] || runs=$(grep -Eo '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
found=$(find "$findings" -type f | wc -l)
echo "fuzz: $target: ${runs:-0} executions in $seconds s, $found findings (log $log)"
[ "$code" -eq 0 ] && [ "$found" -eq 0 ]
