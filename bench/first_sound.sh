#!/usr/bin/env bash
# Times a whole run of the Portuguese voice and of espeak-ng, side by side, to
# their first sound: the wall time from starting the program to the moment a
# player fed with its output would play the first non-silent sample (the
# arrival of the first samples plus the silence before the sound, or the
# arrival of the sound itself if that is later).
#
#   torvelin-tool speak --voice portugues --audio-capture FILE -- TEXT
#       (the capture file is read while it grows)
#   espeak-ng -v pt-br --stdout TEXT
#       (its standard output is read while it comes)
#
# usage: bench/first_sound.sh [BUILD_DIR] [ROUNDS] [TEXT]
#        (defaults: build 15 "Cavalo e4")
# The rounds alternate which program runs first; the medians are printed.
# needs: python3, espeak-ng, mbrola with the br4 voice.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-15}
text=${3:-Cavalo e4}
tool=$build/torvelin-tool
[ -x "$tool" ] || { echo "no $tool: build torvelin-tool first" >&2; exit 2; }
command -v espeak-ng >/dev/null || { echo "espeak-ng is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$tool" "$rounds" "$text" "$work" <<'PY'
import os, select, statistics, struct, subprocess, sys, time

tool, rounds, text, work = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
threshold = 512  # a sample louder than this (of 32767, -36 dB) is sound; br4's
# pauses hold its recordings' noise, up to about 180


def first_sound(data, rate, bits):
    """Index of the first sample louder than the threshold, or None."""
    step = bits // 8
    for i in range(0, len(data) - step + 1, step):
        v = struct.unpack_from('<h', data, i)[0] if bits == 16 else (data[i] - 128) * 256
        if abs(v) > threshold:
            return i // step
    return None


def wav_format(header):
    rate = struct.unpack_from('<I', header, 24)[0]
    bits = struct.unpack_from('<H', header, 34)[0]
    return rate, bits


def sound_time(arrivals, data, rate, bits):
    """arrivals: (seconds, data bytes so far). The first sound's time, or None."""
    index = first_sound(data, rate, bits)
    if index is None:
        return None
    offset = index * bits // 8
    here = next(t for t, n in arrivals if n > offset)
    return max(arrivals[0][0] + index / rate, here)


def espeak():
    t0 = time.perf_counter()
    p = subprocess.Popen(['espeak-ng', '-v', 'pt-br', '--stdout', text],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    raw, arrivals = b'', []
    while True:
        chunk = os.read(p.stdout.fileno(), 65536)
        if not chunk:
            break
        raw += chunk
        if len(raw) > 44:
            arrivals.append((time.perf_counter() - t0, len(raw) - 44))
    p.wait()
    rate, bits = wav_format(raw[:44])
    return sound_time(arrivals, raw[44:], rate, bits)


def torvelin():
    capture = os.path.join(work, 'capture.wav')
    if os.path.exists(capture):
        os.remove(capture)
    t0 = time.perf_counter()
    p = subprocess.Popen([tool, 'speak', '--voice', 'portugues', '--audio-capture', capture,
                          '--', text], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    arrivals, size = [], 0
    while p.poll() is None:
        try:
            now = os.path.getsize(capture)
        except OSError:
            now = 0
        if now > size and now > 44:
            arrivals.append((time.perf_counter() - t0, now - 44))
            size = now
        time.sleep(0.0002)
    with open(capture, 'rb') as f:
        raw = f.read()
    if len(raw) > size:
        arrivals.append((time.perf_counter() - t0, len(raw) - 44))
    if not arrivals:
        return None
    rate, bits = wav_format(raw[:44])
    return sound_time(arrivals, raw[44:], rate, bits)


results = {'torvelin-tool speak --voice portugues': [], 'espeak-ng -v pt-br --stdout': []}
runs = [torvelin, espeak]
names = list(results)
for r in range(rounds):
    order = [0, 1] if r % 2 == 0 else [1, 0]
    for k in order:
        t = runs[k]()
        if t is None:
            sys.exit(f'{names[k]}: no sound')
        results[names[k]].append(t)
print(f'text: {text!r}, {rounds} rounds, first non-silent sample (median, min, max):')
for name, times in results.items():
    print(f'  {name:40s} {1000 * statistics.median(times):7.1f} ms'
          f'  {1000 * min(times):7.1f}  {1000 * max(times):7.1f}')
PY
