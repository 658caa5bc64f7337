// The board drawn on the headless screen: a whole board listing, as after
// every move, with the shipped settings (colours and the side it is drawn
// from come from the configuration files).
#include <benchmark/benchmark.h>

#include "engine/start.h"
#include "game/board_view.h"
#include "tests/support/headless_console.h"

namespace {

void start_once() {
  static bool started = false;
  if (started) return;
  started = true;
  start_headless_console();
  engine::start_engine();
}

void BM_ShowBoard(benchmark::State& state) {
  start_once();
  for (auto _ : state) game::show_board();
}
BENCHMARK(BM_ShowBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
