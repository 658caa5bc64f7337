#!/usr/bin/env bash
# Measures the built-in voice on 80 fixed texts (30 game phrases, 50 common
# words) said through the speech services at a speed step, as the player hears
# them: `torvelin-tool speak --voice builtin --speed N --audio-capture`. Reports
#   - clicks at phrase ends: a sound that stops (a run of 1 ms or more of exact
#     silence, or its last sample that is not silent) while its last millisecond still swings
#     beyond a tenth of full scale; counted per text (its last sound) and in all;
#   - drop-outs: runs of exact digital silence of 1 ms or more that are shorter
#     than the gap the synthesizer lays between words at that step, inside
#     speech; and those of them that cut into sound (loud on both sides), as
#     against the quiet edges of weak consonants that 8-bit samples round to
#     silence.
# A data root given third (e.g. another build's share/torvelin) measures that
# build's voice data with this build's program.
#
# usage: tools/voice_quality.sh [BUILD_DIR] [STEP] [DATA_ROOT]   (defaults: build-dev 3)
# needs: python3.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-dev}
step=${2:-3}
data=()
[ -n "${3:-}" ] && data=(--data "$3")
tool=$build/torvelin-tool
work=$build/voice-quality
[ -x "$tool" ] || { echo "no $tool: build torvelin-tool first" >&2; exit 2; }
rm -rf "$work"
mkdir -p "$work"

texts=(
  "Meu lance: e7e5" "Peão e2 e4" "Xeque!" "Xeque-mate!" "Brancas jogam"
  "Pretas jogam" "Movimento ilegal." "Use a notação de coordenadas."
  "Máquina de jogo pausada." "Máquina de jogo ligada." "Confirma fim?"
  "Deseja gravar para futuro estudo?" "Qual o nome do arquivo?" "Erro ao gravar"
  "Erro ao ler" "Criando arquivo para debug" "Debug finalizado" "Cavalo branco"
  "Bispo negro" "Dama branca" "Torre negra" "Rei branco" "Use as setas para ler"
  "Limite de lances atingido: empate." "Valor fora dos limites; mantido."
  "Não existem jogadas legais" "Opção inválida, aperte F9 para menu"
  "Tempo máximo da partida" "Nível da pesquisa" "Desistiu..."
  carro rosa sol melhor amarelo jogos toma nove homem mãe casa peão
  cavalo bispo torre dama rei xeque mate lance jogo partida tempo menu
  branco preto tabuleiro coluna linha novo grava recupera pausa
  arquivo estudo nome erro ler vez sete porta mesmo manhã pedra
  cabeça janela escola verde azul cores
)
printf '%s\n' "${texts[@]}" >"$work/texts.txt"
i=0
for t in "${texts[@]}"; do
  "$tool" speak "${data[@]}" --voice builtin --speed "$step" --audio-capture "$work/$i.wav" "$t" >/dev/null 2>&1
  i=$((i + 1))
done

python3 - "$work" "${#texts[@]}" "$here/data/TALVEK.INI" "$step" <<'PY'
import sys, re
work, count, ini, step = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
gap = 300
for line in open(ini, encoding='latin-1'):
    m = re.match(r'\s*INTERPAL%d\s*=\s*(\d+)' % step, line, re.I)
    if m:
        gap = int(m.group(1)) // 100 * 100
ms = 11  # samples in 1 ms at 11025 Hz
end_clicks = all_clicks = dropouts = cut_in = 0
for i in range(count):
    data = open(f"{work}/{i}.wav", 'rb').read()[44:]
    x = [b - 128 for b in data]
    n = len(x)
    # runs of exact silence
    runs, j = [], 0
    while j < n:
        if x[j] == 0:
            k = j
            while k < n and x[k] == 0:
                k += 1
            runs.append((j, k))
            j = k
        else:
            j += 1
    def loud_before(at):
        seg = x[max(0, at - ms):at]
        return bool(seg) and max(abs(v) for v in seg) >= 13
    # the last sound of the text stops after its last sample that is not
    # silent (a run of silence shorter than 1 ms may follow it)
    end = max((k + 1 for k in range(n) if x[k] != 0), default=0)
    stops = [a for a, b in runs if b - a >= ms and 0 < a < end] + ([end] if end else [])
    clicks = [a for a in stops if loud_before(a)]
    all_clicks += len(clicks)
    if end and end in clicks:
        end_clicks += 1
    inside = [(a, b) for a, b in runs if ms <= b - a < gap and a > 0 and b < n]
    dropouts += len(inside)
    def loud(seg):
        return bool(seg) and max(abs(v) for v in seg) >= 6
    cut_in += sum(1 for a, b in inside if loud(x[a - ms:a]) and loud(x[b:b + ms]))
print(f"texts: {count}, step {step} (word gap {gap} samples)")
print(f"texts whose last sound ends with a click: {end_clicks}")
print(f"clicks where a sound stops, in all: {all_clicks}")
print(f"runs of exact silence of 1 ms or more inside speech (shorter than the word gap): {dropouts}")
print(f"  of these, cutting into sound (beyond 5 % of full scale within 1 ms on both sides): {cut_in}")
PY
