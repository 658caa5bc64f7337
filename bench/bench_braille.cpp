// The braille display's cost at start-up when no brltty runs: the one
// connection attempt of braille_start, refused at once. Measured against
// BrlAPI's own local socket (none: no brltty) and against a loopback port
// no server listens on (BRLAPI_HOST); and, for scale, the start with the
// display off (no attempt).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "platform/braille.h"

namespace {

void BM_BrailleStartNoBrlttyLocalSocket(benchmark::State& state) {
  ::unsetenv("BRLAPI_HOST");
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::braille_start(platform::braille_use::automatic));
    platform::braille_stop();
  }
}
BENCHMARK(BM_BrailleStartNoBrlttyLocalSocket)->Unit(benchmark::kMicrosecond);

void BM_BrailleStartNoBrlttyLoopbackPort(benchmark::State& state) {
  // Display 59000: TCP port 63101 of loopback, where nothing listens.
  ::setenv("BRLAPI_HOST", "127.0.0.1:59000", 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::braille_start(platform::braille_use::automatic));
    platform::braille_stop();
  }
  ::unsetenv("BRLAPI_HOST");
}
BENCHMARK(BM_BrailleStartNoBrlttyLoopbackPort)->Unit(benchmark::kMicrosecond);

void BM_BrailleStartOff(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::braille_start(platform::braille_use::off));
    platform::braille_stop();
  }
}
BENCHMARK(BM_BrailleStartOff)->Unit(benchmark::kMicrosecond);

}  // namespace
