// Benchmarks of the built-in voice: synthesis speed as seconds of audio made
// per CPU second (text -> rules -> units -> samples into a memory sink), the
// letter-to-sound rules alone, and the cost of a unit lookup.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "speech/diphone_synth.h"
#include "speech/letter_to_sound.h"

namespace {

// Taken from the build's source root; the unit list and the rule and exception files are read
// under it.
const std::string source_dir = TORVELIN_SOURCE_DIR;

// A phrase of ordinary Portuguese (Windows-1252).
const std::string sample_phrase =
    "o jogador das brancas moveu o cavalo para a casa central, e o computador pensa na "
    "resposta. xeque ao rei preto. a partida continua com vantagem para as pretas depois "
    "da troca de damas no final do jogo.";

// Keeps the first space- or tab-separated word of each non-empty line that does not start with
// '#'; an unreadable file gives an empty list.
std::vector<std::string> unit_names() {
  std::vector<std::string> names;
  std::ifstream f(source_dir + "/data/units.txt");
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line[0] != '#') names.push_back(line.substr(0, line.find_first_of(" \t")));
  }
  return names;
}

// Starts the synthesizer on the generated voice of the build, or, when it was
// not generated, on a stand-in database of the same units (1500 samples each).
bool start_voice() {
  // The build's generated voice is tried first, and the substitute database below is written only
  // when it does not start.
  const std::string root = TORVELIN_BUILD_DATA_ROOT;
  if (speech::synth_start({root + "/som/letras", root + "/som/difones", "difbr"}) ==
      speech::synth_ready) {
    return true;
  }
  // The substitute files go to a fixed folder in the temporary directory and overwrite those of an
  // earlier run.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "torvelin-bench-voice";
  std::filesystem::create_directories(dir);
  auto names = unit_names();
  // Sorting writes the records in name order, with data offsets rising in the same order.
  std::sort(names.begin(), names.end());
  std::string ind, dif;
  for (const auto& n : names) {
    // Each index record is 15 bytes: the name length, up to 8 name bytes padded with zeros, the
    // sample count 1500 as two little-endian bytes and the unit's byte offset in the data file as
    // four little-endian bytes; e.g. the third unit's offset 3000 is stored as B8 0B 00 00.
    char rec[15] = {};
    rec[0] = static_cast<char>(n.size());
    n.copy(rec + 1, 8);
    rec[9] = static_cast<char>(1500 & 0xFF);
    rec[10] = static_cast<char>(1500 >> 8);
    const uint32_t off = static_cast<uint32_t>(dif.size());
    for (int i = 0; i < 4; ++i) rec[11 + i] = static_cast<char>(off >> (8 * i));
    ind.append(rec, 15);
    dif.append(1500, '\x80');
  }
  std::ofstream(dir / "difbr.IND", std::ios::binary) << ind;
  std::ofstream(dir / "difbr.DIF", std::ios::binary) << dif;
  // The rules and exceptions are copied next to the units, because the same directory is passed as
  // both paths.
  std::filesystem::copy_file(source_dir + "/data/regras.rgr", dir / "regras.rgr",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(source_dir + "/data/portug.exc", dir / "portug.exc",
                             std::filesystem::copy_options::overwrite_existing);
  return speech::synth_start({dir.string(), dir.string(), "difbr"}) == speech::synth_ready;
}

void BM_BuiltinSynthesis(benchmark::State& state) {
  if (!start_voice()) {
    state.SkipWithError("the built-in voice did not start");
    return;
  }
  size_t samples = 0;
  speech::synth_set_sink(
      [&samples](const std::vector<uint8_t>& image) { samples += image.size() - 44; });
  speech::synth_set_cut(0, 0, 100);
  for (auto _ : state) speech::synth_speak(speech::phrase_to_phonemes(sample_phrase));
  speech::synth_set_sink(nullptr);
  speech::synth_end();
  // Total audio seconds as a rate over the measured time; the per-phrase counter divides by the
  // iterations, e.g. 22050 bytes over 2 phrases give 1 s each.
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(samples) / 11025.0, benchmark::Counter::kIsRate);
  state.counters["audio_s_per_phrase"] =
      static_cast<double>(samples) / 11025.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuiltinSynthesis)->Unit(benchmark::kMillisecond);

void BM_PhraseToPhonemes(benchmark::State& state) {
  // Loads the rules and exceptions directly, without starting the synthesizer, so only
  // letter-to-sound conversion is timed.
  speech::builtin_rules_load(source_dir + "/data/regras.rgr");
  speech::builtin_exceptions_load(source_dir + "/data/portug.exc");
  size_t chars = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(speech::phrase_to_phonemes(sample_phrase));
    // The phrase is Windows-1252, one byte per character, so its size counts characters.
    chars += sample_phrase.size();
  }
  speech::builtin_rules_free();
  state.counters["chars_per_s"] =
      benchmark::Counter(static_cast<double>(chars), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhraseToPhonemes)->Unit(benchmark::kMicrosecond);

void BM_UnitLookup(benchmark::State& state) {
  if (!start_voice()) {
    state.SkipWithError("the built-in voice did not start");
    return;
  }
  auto names = unit_names();
  // This name is not in the database, so one lookup in each pass through names misses; i then
  // wraps back to 0.
  names.push_back("$QQQ");  // a miss
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(speech::synth_has_unit(names[i]));
    if (++i == names.size()) i = 0;
  }
  // Reports how many units the started database holds.
  state.counters["units"] = static_cast<double>(speech::synth_unit_count());
  speech::synth_end();
}
BENCHMARK(BM_UnitLookup);

}  // namespace
