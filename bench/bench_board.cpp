// The board drawn on the headless screen: a whole board listing, as after
// every move, with the shipped settings (colours and the side it is drawn
// from come from the configuration files).
#include <benchmark/benchmark.h>

#include "console/screen.h"
#include "game/board_view.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/cmdline.h"
#include "platform/display.h"
#include "tests/support/engine_start.h"

namespace {

void start_headless_console() {
  static bool started = false;
  if (started) return;
  started = true;
  console_options options;
  options.display = display_choice::headless;
  console_use_backend(create_display(options));
  clock_set_virtual(true);
  ensure_console();
  audio_start(audio_backend::null);
  engine_test::start_engine();
}

void BM_ShowBoard(benchmark::State& state) {
  start_headless_console();
  for (auto _ : state) game::show_board();
}
BENCHMARK(BM_ShowBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
