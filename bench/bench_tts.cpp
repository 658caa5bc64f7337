// Throughput of the Portuguese text-to-speech front end: characters of text
// turned into MBROLA phoneme lines per second (normalisation, tokens and
// patterns, letter-to-sound rules with exceptions and stress, prosody).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text.h"
#include "tts/exceptions.h"
#include "tts/normalise.h"
#include "tts/prosody.h"
#include "tts/rules_file.h"
#include "tts/text.h"
#include "tts/transcribe.h"

namespace {

// Written in UTF-8 and converted to Windows-1252 before use; it holds moves, key names, an
// abbreviation, numbers with separators, a percentage and a time, so normalisation has each kind
// of text to rewrite.
const char* const sample_text =
    "Meu jogo: e2e4. Peão branco toma cavalo negro em f6! Aperte F9 para acionar o menu. "
    "Empate pela regra dos cinqüenta movimentos, ou por repetição? O Sr. Silva jogou 1.000 "
    "partidas em 2024, e venceu 3,5% delas; o próximo torneio começa no dia 12 de março às 14h30. "
    "Configurações: tempo máximo da partida (minutos) e nível da pesquisa entre 5 e 32.";

bool load() {
  // The five files load in this order, and && stops at the first failure, so the later files are
  // then not loaded.
  std::string dir = std::string(TORVELIN_SOURCE_DIR) + "/data/tts/";
  return tts::rules_load(dir + "portug.nrl") && tts::exceptions_load(dir + "portug.exc") &&
         tts::abbreviations_load(dir + "portug.abr") && tts::prosody_load(dir + "portug.pro") &&
         tts::diphones_load(dir + "portug.dfn");
}

void BM_FrontEnd(benchmark::State& state) {
  if (!load()) {
    state.SkipWithError("cannot load data/tts");
    return;
  }
  // Converted once, outside the timed loop; at one byte per character the bytes processed equal
  // the characters.
  std::string text = platform::utf8_to_w1252(sample_text);
  size_t lines = 0;
  for (auto _ : state) {
    // Each stage takes the previous stage's output: normalise, tokenize, assign patterns,
    // transcribe to phonemes, then prosody.
    auto out = tts::apply_prosody(tts::words_to_phonemes(tts::assign_patterns(
                                      tts::tokenize(tts::normalise_text(text)), true)),
                                  1.0, 1.0);
    lines += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["chars/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * text.size()), benchmark::Counter::kIsRate);
  // Mean phoneme lines per pass, e.g. 600 lines over 3 passes gives 200.
  state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrontEnd);

void BM_Normalise(benchmark::State& state) {
  // Loads the same data files as BM_FrontEnd before timing normalisation alone on the same
  // converted text.
  load();
  std::string text = platform::utf8_to_w1252(sample_text);
  for (auto _ : state) benchmark::DoNotOptimize(tts::normalise_text(text));
  state.counters["chars/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * text.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Normalise);

}  // namespace
