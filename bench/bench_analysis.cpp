// The analysis of a 40-move game (80 half-moves, a game of stockfish at
// 1800 Elo against itself in bench/fixtures/game_40_moves.uci): the time
// with stockfish and with the built-in search, at the shipped 300 ms per
// position. One iteration each: a run is some 25 seconds.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/analysis.h"
#include "engine/notation.h"
#include "engine/start.h"

namespace {

// Sets up the fixture game; false when it cannot be played.
bool set_up_game(benchmark::State& state) {
  engine::start_engine();
  std::ifstream in(TORVELIN_SOURCE_DIR "/bench/fixtures/game_40_moves.uci");
  std::string move;
  int plies = 0;
  while (in >> move) {
    if (!engine::play_move_text(move)) {
      state.SkipWithError(("the fixture's move " + move + " is refused").c_str());
      return false;
    }
    ++plies;
  }
  if (plies != 80) {
    state.SkipWithError("the fixture is not 80 half-moves");
    return false;
  }
  return true;
}

void analyse_bench(benchmark::State& state, const char* program) {
  if (!set_up_game(state)) return;
  engine::analysis_settings settings;
  settings.program = program;
  if (*program != '\0' && engine::find_uci_program(program).empty()) {
    state.SkipWithError("stockfish is not installed");
    return;
  }
  engine::game_analysis analysis;
  for (auto _ : state) {
    engine::analyse_game(settings, {}, analysis);
    benchmark::DoNotOptimize(analysis.moves.data());
  }
  if (analysis.moves.size() != 80) state.SkipWithError("not every move was judged");
  state.counters["blunders"] = analysis.sides[0].blunders + analysis.sides[1].blunders;
  state.counters["fell_back"] = analysis.fell_back ? 1 : 0;
}

void BM_AnalyseGame_Stockfish(benchmark::State& state) {
  analyse_bench(state, "stockfish");
}
void BM_AnalyseGame_Builtin(benchmark::State& state) {
  analyse_bench(state, "");
}

BENCHMARK(BM_AnalyseGame_Stockfish)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_AnalyseGame_Builtin)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
