// PGN speed: reading a large file (bytes per second), replaying a game
// through the legality test, and writing a game as PGN.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/book.h"
#include "engine/movegen.h"
#include "engine/pgn.h"
#include "engine/position.h"
#include "engine/state.h"

namespace {

// One game of 40 half-moves (a knight shuffle after an open start).
const char* const sample_game =
    "[Event \"Bench\"]\n[Site \"?\"]\n[Date \"2026.01.01\"]\n[Round \"-\"]\n"
    "[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n"
    "1. e4 {open} e5 2. Nf3 Nc6 3. Bb5 (3. Bc4 Bc5) a6 4. Ba4 Nf6 $1 5. O-O Be7\n"
    "6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. Nbd2 Bb7 12. Bc2 Re8\n"
    "13. Nf1 Bf8 14. Ng3 g6 15. a4 c5 16. d5 c4 17. Bg5 h6 18. Be3 Nc5 19. Qd2 h5\n"
    "20. Bg5 Be7 *\n\n";

// Closes the book, makes the keys, resets to the initial position and generates its moves, so
// every replay starts from the same position.
void start() {
  engine::close_book();
  engine::make_keys();
  engine::reset_position();
  engine::generate_moves();
}

// Whole copies of the sample game are appended until the text holds at least 8 MiB, and the byte
// rate is that length times the iterations.
void BM_PgnReadLargeFile(benchmark::State& state) {
  std::string text;
  while (text.size() < (size_t{8} << 20)) text += sample_game;
  engine::pgn_file file;
  std::string error;
  for (auto _ : state) {
    // Each iteration reads into the same pgn_file; a failed read skips the benchmark with the
    // reader's message.
    if (!engine::pgn_read(text, &file, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(file.games.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PgnReadLargeFile)->Unit(benchmark::kMillisecond);

void BM_PgnReplayGame(benchmark::State& state) {
  start();
  engine::pgn_file file;
  std::string error;
  if (!engine::pgn_read(sample_game, &file, &error)) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    if (!engine::pgn_replay(file.games[0], nullptr)) state.SkipWithError("replay refused");
  }
  // Items are half-moves: the one game's move count times the number of replays.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * file.games[0].moves.size()));
}
BENCHMARK(BM_PgnReplayGame)->Unit(benchmark::kMicrosecond);

void BM_PgnWriteGame(benchmark::State& state) {
  start();
  engine::pgn_file file;
  std::string error;
  // The game is read and replayed once before timing, so pgn_game_text works from the position
  // that replay left; if either step fails the benchmark is skipped.
  if (!engine::pgn_read(sample_game, &file, &error) ||
      !engine::pgn_replay(file.games[0], nullptr)) {
    state.SkipWithError("cannot set up the game");
  }
  engine::pgn_header header;
  for (auto _ : state) benchmark::DoNotOptimize(engine::pgn_game_text(header));
}
BENCHMARK(BM_PgnWriteGame)->Unit(benchmark::kMicrosecond);

}  // namespace
