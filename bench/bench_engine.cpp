// Engine speed: perft (move generation, make and take back) and search nodes
// per second, and the cost of one evaluation.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/book.h"
#include "engine/eval.h"
#include "engine/fen.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/state.h"

namespace {

// Both positions are parsed by set_position_from_fen in setup, and the expected perft counts below
// hold only for these exact positions.
const char* const start_position_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const kiwipete_fen =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Closes the book, makes the keys, resets the position and restores the default time limit before
// loading fen, so each benchmark starts from the same state whatever ran before it; a refused FEN
// skips the benchmark with the parser's message and returns false.
bool setup(benchmark::State& state, const char* fen) {
  engine::close_book();
  engine::make_keys();
  engine::reset_position();
  engine::state().time_limit_ms = engine::default_time_limit_ms;
  std::string error;
  if (!engine::set_position_from_fen(fen, &error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  return true;
}

// Each iteration's leaf count must equal expected or the run stops as wrong; the summed nodes
// become a per-second rate, e.g. two depth-4 passes from the start add up to 394562 nodes.
void perft_bench(benchmark::State& state, const char* fen, int depth, uint64_t expected) {
  if (!setup(state, fen)) return;
  uint64_t nodes = 0;
  for (auto _ : state) {
    const uint64_t n = engine::perft(depth);
    if (n != expected) {
      state.SkipWithError("wrong perft count");
      return;
    }
    nodes += n;
  }
  state.counters["nodes_per_second"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void BM_PerftStart4(benchmark::State& state) {
  perft_bench(state, start_position_fen, 4, 197281);
}
void BM_PerftStart5(benchmark::State& state) {
  perft_bench(state, start_position_fen, 5, 4865609);
}
void BM_PerftKiwipete3(benchmark::State& state) {
  perft_bench(state, kiwipete_fen, 3, 97862);
}

// Indexed by the first benchmark argument of BM_Search; the last position, with few pieces, is
// searched one ply deeper in the registrations below.
const char* const search_positions[] = {
    kiwipete_fen,
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 10",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

// The second argument is the depth limit, and node_count after each find_move is summed into a
// per-second rate.
void BM_Search(benchmark::State& state) {
  const char* fen = search_positions[state.range(0)];
  if (!setup(state, fen)) return;
  engine::state().depth_limit = static_cast<int>(state.range(1));
  uint64_t nodes = 0;
  for (auto _ : state) {
    engine::find_move(0);
    nodes += static_cast<uint32_t>(engine::state().node_count);
  }
  state.counters["nodes_per_second"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void BM_Evaluate(benchmark::State& state) {
  if (!setup(state, kiwipete_fen)) return;
  for (auto _ : state) benchmark::DoNotOptimize(engine::evaluate());
}

// Reading ply_start[1], which generate_moves leaves in the shared state, keeps the generation from
// being dropped by the optimiser.
void BM_GenerateMoves(benchmark::State& state) {
  if (!setup(state, kiwipete_fen)) return;
  for (auto _ : state) {
    engine::generate_moves();
    benchmark::DoNotOptimize(engine::state().ply_start[1]);
  }
}

}  // namespace

BENCHMARK(BM_PerftStart4)->Unit(benchmark::kMillisecond);
// Depth 5 runs a single iteration, since one pass already reaches nearly 4.9 million leaves.
BENCHMARK(BM_PerftStart5)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PerftKiwipete3)->Unit(benchmark::kMillisecond);
// Each pair is a position index and a depth: positions 0 to 2 at depth 5, position 3 at depth 6.
BENCHMARK(BM_Search)->Args({0, 5})->Args({1, 5})->Args({2, 5})->Args({3, 6})->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_Evaluate);
BENCHMARK(BM_GenerateMoves);
