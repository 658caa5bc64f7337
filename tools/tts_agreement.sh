#!/usr/bin/env bash
# Compares the phoneme names of the Portuguese front end (torvelin-tool pho)
# with those of espeak-ng's br4 voice (espeak-ng -v mb-br4 --pho) over a list
# of Brazilian Portuguese words, ignoring durations, pitch and pauses.
# Reports the share of words that agree exactly, that agree when e/ee and o/oo
# are not told apart, and the most frequent kinds of disagreement.
#
# usage: [SEED=WORD] tools/tts_agreement.sh [BUILD_DIR] [COUNT] [DATA_ROOT]
#        (defaults: build-tts 3000 BUILD_DIR/share/torvelin)
# SEED picks another sample of the word list, disjoint from the default one
# (the words of the default sample of the same size are left out of it), to
# check that rules tuned on one sample hold on another.
# needs: espeak-ng with mbrola-br4, the word list /usr/share/dict/brazilian
# (Debian package wbrazilian), python3.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-tts}
count=${2:-3000}
data=${3:-$build/share/torvelin}
tool=$build/torvelin-tool
dict=/usr/share/dict/brazilian
seed=${SEED:-torvelin}
work=$build/tts-agreement
[ "$seed" = torvelin ] || work=$build/tts-agreement-$seed
mkdir -p "$work"
[ -x "$tool" ] || { echo "no $tool: build torvelin-tool first" >&2; exit 2; }
[ -r "$dict" ] || { echo "no $dict: install the Debian package wbrazilian" >&2; exit 2; }

# A fixed sample: lower-case words of three or more letters, one per line.
# Another seed draws from the words the default sample leaves.
candidates() { LC_ALL=C.UTF-8 grep -xE '[a-zàáâãçéêíóôõúü]{3,}' "$dict"; }
if [ ! -s "$work/words.txt" ] || [ "$(wc -l <"$work/words.txt")" -ne "$count" ]; then
  if [ "$seed" = torvelin ]; then
    candidates | shuf -n "$count" --random-source=<(yes torvelin) >"$work/words.txt"
  else
    candidates | shuf -n "$count" --random-source=<(yes torvelin) >"$work/default-words.txt"
    candidates | LC_ALL=C.UTF-8 grep -vxFf "$work/default-words.txt" |
      shuf -n "$count" --random-source=<(yes "$seed") >"$work/words.txt"
  fi
  rm -f "$work/reference.txt"
fi

# The reference, computed once: one line per word, its br4 phoneme names.
if [ ! -s "$work/reference.txt" ]; then
  echo "computing the espeak-ng reference for $count words..." >&2
  # One run for all the words, each a sentence of its own (the pauses between
  # sentences separate them); one run per word if the count does not match.
  sed 's/$/./' "$work/words.txt" >"$work/sentences.txt"
  espeak-ng -v mb-br4 --pho -q -f "$work/sentences.txt" |
    awk 'NF == 0 {next} $1 == "_" {if (cur != "") {print cur; cur = ""} next}
         {cur = cur $1 " "} END {if (cur != "") print cur}' >"$work/reference.txt"
  if [ "$(wc -l <"$work/reference.txt")" -ne "$count" ]; then
    while IFS= read -r w; do
      espeak-ng -v mb-br4 --pho -q -- "$w" | awk '$1 != "_" && NF > 0 {printf "%s ", $1} END {print ""}'
    done <"$work/words.txt" >"$work/reference.txt"
  fi
fi

# Ours, in one run: the words separated by full stops so they do not join.
sed 's/$/ ./' "$work/words.txt" | tr '\n' ' ' >"$work/text.txt"
"$tool" pho --data "$data" "$(cat "$work/text.txt")" >"$work/ours.pho"

python3 - "$work/words.txt" "$work/reference.txt" "$work/ours.pho" \
  "$data/tts/portug.dfn" <<'PY'
import sys, collections, difflib
words = open(sys.argv[1], encoding='utf-8').read().split('\n')[:-1]
refs = [l.split() for l in open(sys.argv[2], encoding='utf-8').read().split('\n')[:-1]]
ours, cur = [], None
for line in open(sys.argv[3], encoding='utf-8'):
    line = line.rstrip('\n')
    if line.startswith(';'):
        text = line[1:]
        if text and text not in '.,;:!?':
            cur = []
            ours.append(cur)
        continue
    f = line.split()
    # pauses are not compared; the "y" bridges over missing diphones are
    # spoken, so they are
    if not f or f[0] == '_':
        continue
    if cur is not None:
        cur.append(f[0])
if len(ours) != len(words):
    sys.exit(f"word count mismatch: {len(ours)} phoneme groups for {len(words)} words")
lenient = lambda s: ['e' if p == 'ee' else 'o' if p == 'oo' else p for p in s]
exact = sum(a == b for a, b in zip(ours, refs))
soft = sum(lenient(a) == lenient(b) for a, b in zip(ours, refs))
# The kinds of disagreement ("ours -> reference") of the pairs that differ,
# counted, with the words they were found in.
def disagreements(pairs):
    kinds, examples = collections.Counter(), {}
    for w, a, b in pairs:
        if a == b:
            continue
        for op, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
            if op == 'equal':
                continue
            k = f"{' '.join(a[i1:i2]) or '-'} -> {' '.join(b[j1:j2]) or '-'}"
            kinds[k] += 1
            examples.setdefault(k, []).append(w)
    return kinds, examples
kinds, examples = disagreements((w, lenient(a), lenient(b)) for w, a, b in zip(words, ours, refs))
# A reference that needs a diphone the br4 voice lacks cannot be spoken as
# written (MBROLA puts silence there), so it is counted apart as well.
dfn = set()
for line in open(sys.argv[4], encoding='utf-8'):
    line = line.strip()
    if line and line[0] not in '!*;' and '-' in line:
        dfn.add(line.lower())
def speakable(seq):
    s = ['_'] + seq + ['_']
    return all(f"{x}-{y}".lower() in dfn for x, y in zip(s, s[1:]))
ok = [speakable(b) for b in refs]
m = sum(ok)
soft_ok = sum(lenient(a) == lenient(b) for a, b, k in zip(ours, refs, ok) if k)
exact_ok = sum(a == b for a, b, k in zip(ours, refs, ok) if k)
n = len(words)
print(f"words: {n}")
print(f"references that br4 can speak (no missing diphone): {m} ({100.0 * m / n:.1f} %)")
print(f"  of these, exact agreement:   {exact_ok} ({100.0 * exact_ok / max(m, 1):.1f} %)")
print(f"  of these, lenient agreement: {soft_ok} ({100.0 * soft_ok / max(m, 1):.1f} %)")
# The same, reading a reference "r" or "z" before a consonant as the coda
# r2 and s2 that br4 has diphones for, "an" before "nh" as the "a" that br4
# can join to it, and the nasal diphthongs as br4 can say them: "an" before
# a vowel or glide it has no diphone to (mãe: an y) as br4's "@", which
# takes the glide, and a word-final "en" (homem, bens: espeak-ng's nasal
# diphthong, written without its glide since br4 has no en-y) as "en in".
vowels = {'a', 'e', 'ee', 'i', 'o', 'oo', 'u', 'an', 'en', 'in', 'on', 'un', '@', 'w', 'y'}
def coda(seq):
    out = list(seq)
    for i in range(len(out) - 1):
        if out[i] in ('r', 'z') and out[i + 1] not in vowels and out[i + 1] != '_':
            out[i] = 'r2' if out[i] == 'r' else 's2'
        elif out[i] == 'an' and out[i + 1] == 'nh':
            out[i] = 'a'
        elif out[i] == 'an' and out[i + 1] in vowels and f"an-{out[i + 1]}" not in dfn:
            out[i] = '@'
    end = len(out) - 1 if out[-1:] == ['s2'] else len(out)
    if end > 0 and out[end - 1] == 'en':
        out.insert(end, 'in')
    return out
adj = sum(lenient(a) == lenient(coda(b)) for a, b in zip(ours, refs))
strict = sum(a == coda(b) for a, b in zip(ours, refs))
print(f"all words, reference codas (and an-nh, nasal diphthongs) read as br4 can say them, lenient: {adj} ({100.0 * adj / n:.1f} %)")
print(f"all words, reference codas read as br4 can say them, strict (e/ee, o/oo distinct): {strict} ({100.0 * strict / n:.1f} %)")
print("all words:")
print(f"exact agreement:   {exact} ({100.0 * exact / n:.1f} %)")
print(f"lenient agreement: {soft} ({100.0 * soft / n:.1f} %)  (e/ee and o/oo not told apart)")
skinds, sexamples = disagreements((w, a, coda(b)) for w, a, b in zip(words, ours, refs))
print("main strict disagreements, codas read as br4 says them (ours -> reference):")
for k, c in skinds.most_common(15):
    print(f"  {k:24s} {c:5d}  {' '.join(sexamples[k][:6])}")
print("main disagreements (ours -> reference: count, examples):")
for k, c in kinds.most_common(30):
    print(f"  {k:24s} {c:5d}  {' '.join(examples[k][:6])}")
PY
