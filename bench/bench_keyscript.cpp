// Memory per key of a key script: a script of 1 MiB of keys (letters, named
// keys and chords, as tests write them) held as parsed steps, the way a
// script was kept before, and as its checked text, the way --keys keeps it
// now. The counters bytes_per_key are the bytes the script holds on the
// heap (counted by this program's operator new, so the same under any
// allocator or sanitizer) over its key count; the time is that of loading it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/keyscript.h"

namespace {

// A script of about `bytes` bytes and the count of its keys.
std::string script_text(size_t bytes, size_t& keys) {
  const std::string piece = "e2e4<Enter>g<Enter>jogo.svx<Enter><Esc><Chord:fdj>";
  const size_t piece_keys = 4 + 1 + 1 + 1 + 8 + 1 + 1 + 1;
  std::string text;
  keys = 0;
  while (text.size() + piece.size() <= bytes) {
    text += piece;
    keys += piece_keys;
  }
  return text;
}

// Bytes asked of operator new and not yet given back.
std::atomic<size_t> live_bytes{0};

// Each block carries its size before it, so that delete can count it back.
constexpr size_t size_header = alignof(std::max_align_t);

// The heap in use now.
size_t heap_in_use() {
  return live_bytes.load();
}

// Writes the script to a file of this process; its path.
std::string script_file(const std::string& text) {
  const std::string path = "/tmp/torvelin-bench-keys-" + std::to_string(::getpid()) + ".txt";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return path;
}

// Loads a 1 MiB script file once an iteration with hold, which keeps what
// it loaded until it has measured heap_in_use(), and reports that over the
// script's keys.
template <typename Hold>
void measure_per_key(benchmark::State& state, Hold hold) {
  size_t keys = 0;
  const std::string path = script_file(script_text(size_t{1} << 20, keys));
  double per_key = 0;
  for (auto _ : state) {
    const size_t before = heap_in_use();
    std::string error;
    const size_t held = hold(path, error);
    if (!error.empty()) state.SkipWithError(error.c_str());
    per_key = static_cast<double>(held - before) / static_cast<double>(keys);
  }
  std::remove(path.c_str());
  state.counters["bytes_per_key"] = per_key;
}

// Before: the script parsed into steps.
void BM_KeyScriptAsSteps(benchmark::State& state) {
  measure_per_key(state, [](const std::string& path, std::string& error) {
    std::vector<platform::key_step> steps;
    platform::load_key_script(path, steps, error);
    benchmark::DoNotOptimize(steps.data());
    return heap_in_use();
  });
}
BENCHMARK(BM_KeyScriptAsSteps)->Unit(benchmark::kMillisecond);

// Now: the script's text in the player, a step parsed at a time.
void BM_KeyScriptAsText(benchmark::State& state) {
  measure_per_key(state, [](const std::string& path, std::string& error) {
    std::string text;
    platform::load_key_script_text(path, text, error);
    platform::keyscript_start_text(std::move(text));
    const size_t held = heap_in_use();
    platform::keyscript_stop();
    return held;
  });
}
BENCHMARK(BM_KeyScriptAsText)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + size_header));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(block) = size;
  live_bytes += size;
  return block + size_header;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  auto* block = static_cast<unsigned char*>(p) - size_header;
  live_bytes -= *reinterpret_cast<size_t*>(block);
  std::free(block);
}

void operator delete(void* p, size_t) noexcept {
  operator delete(p);
}
