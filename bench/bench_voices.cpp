// Benchmarks of the installed voices: wall time from speak to the first
// sample handed to playback (a short text, warm engine; for the Portuguese
// voice also to the first sound a player would give), from a pending key
// to silence (for the Portuguese voice also its p50 and p99 over 200 keys
// arriving at different moments of a long text), and seconds of audio made
// per CPU second on the same 300-character text (the mbrola child's CPU time
// counted with ours).
//
// Needs mbrola with br4 (Portuguese voice), libespeak-ng (espeak-ng) and the
// speech-dispatcher daemon (a private one is started; its first sample is
// the BEGIN notification, its silence the CANCEL one). A voice that is
// missing skips its benchmarks.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/cmdline.h"
#include "speech/engine_espeak.h"
#include "speech/engine_speechd.h"
#include "speech/speed_steps.h"
#include "speech/wave_player.h"
#include "tests/support/headless_console.h"
#include "tests/support/speechd_daemon.h"
#include "tts/mbrola.h"
#include "tts/voice.h"

namespace {

using clock_type = std::chrono::steady_clock;

const std::string short_text = "Pe\xE3o e4.";
// 300 characters of ordinary Portuguese (Windows-1252).
const std::string sample_text =
    "O jogador das brancas moveu o cavalo para a casa central, e o computador pensa na "
    "resposta. Xeque ao rei preto. A partida continua com vantagem para as pretas depois "
    "da troca de damas no final do jogo, e o rel\xF3gio marca doze minutos para cada lado, "
    "sem pressa nenhuma at\xE9 o fim.";

double cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// User and system CPU seconds of a running process (0 when it is gone).
double process_cpu_seconds(int pid) {
  if (pid <= 0) return 0;
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), {});
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A sample louder than this (of 32767, -36 dB) is sound: the br4 voice's
// pauses hold its recordings' noise, up to about 180.
constexpr int sound_threshold = 512;

// What the Portuguese voice handed to its playback.
struct portuguese_sink {
  clock_type::time_point first;   // when the first image came
  bool got = false;               // an image came
  size_t bytes = 0;               // sample bytes
  bool key_after_first = false;   // answer "key pending" once an image came
  clock_type::time_point key_at;  // when a key was first reported
  bool key_told = false;
  bool sound = false;                  // a non-silent sample came
  size_t sound_offset = 0;             // its byte offset in the samples handed over
  clock_type::time_point sound_image;  // when the image holding it came
};
portuguese_sink sink;

void sink_play(const uint8_t* image, size_t size) {
  const auto now = clock_type::now();
  if (!sink.got) sink.first = now;
  sink.got = true;
  for (size_t i = 44; !sink.sound && i + 1 < size; i += 2) {
    const int v = static_cast<int16_t>(image[i] | (image[i + 1] << 8));
    if (v > sound_threshold || v < -sound_threshold) {
      sink.sound = true;
      sink.sound_offset = sink.bytes + i - 44;
      sink.sound_image = now;
    }
  }
  sink.bytes += size - 44;
}

// When a player that starts on the first image would play the first
// non-silent sample: the first image's arrival plus the silence before the
// sound, or the arrival of the image holding it if that is later.
clock_type::time_point sink_first_sound() {
  const auto played =
      sink.first + std::chrono::microseconds(static_cast<long>(sink.sound_offset) * 1000 / 32);
  return std::max(played, sink.sound_image);
}
bool sink_key() {
  if (!sink.key_after_first || !sink.got) return false;
  if (!sink.key_told) sink.key_at = clock_type::now();
  sink.key_told = true;
  return true;
}

// Starts the Portuguese voice with the build's data, playing to p.
bool start_portuguese_with(const tts::tts_playback& p) {
  tts::tts_set_playback(p);
  tts::tts_set_output_file("");
  const std::string dir = std::string(TORVELIN_BUILD_DATA_ROOT) + "/tts/";
  if (tts::tts_start("br4", dir + "portug.nrl", dir + "portug.exc", dir + "portug.abr",
                     dir + "portug.pro", dir + "portug.dfn") != 1)
    return false;
  tts::tts_set_factors(0.8, 1.0);
  return true;
}

bool start_portuguese() {
  tts::tts_playback p;
  p.play = sink_play;
  p.key_pending = sink_key;
  if (!start_portuguese_with(p)) return false;
  sink = {};
  tts::tts_speak(short_text);  // warm
  return true;
}

// Wall time from speak to the first image handed to playback (the time
// measured) and to the first sound a player would give (the counter
// first_sound_ms, see sink_first_sound), a short text and a warm MBROLA.
void BM_PortugueseFirstSample(benchmark::State& state) {
  if (!start_portuguese()) {
    state.SkipWithError("the Portuguese voice did not start");
    return;
  }
  double sound_s = 0;
  for (auto _ : state) {
    sink = {};
    const auto t0 = clock_type::now();
    tts::tts_speak(short_text);
    if (!sink.sound) {
      state.SkipWithError("no sound");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(sink.first - t0).count());
    sound_s += std::chrono::duration<double>(sink_first_sound() - t0).count();
  }
  state.counters["first_sound_ms"] = 1000.0 * sound_s / static_cast<double>(state.iterations());
  tts::tts_end();
}
BENCHMARK(BM_PortugueseFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PortugueseKeyToSilence(benchmark::State& state) {
  if (!start_portuguese()) {
    state.SkipWithError("the Portuguese voice did not start");
    return;
  }
  for (auto _ : state) {
    sink = {};
    sink.key_after_first = true;
    tts::tts_speak(sample_text + " " + sample_text);
    const auto done = clock_type::now();
    state.SetIterationTime(std::chrono::duration<double>(done - sink.key_at).count());
  }
  tts::tts_end();
}
BENCHMARK(BM_PortugueseKeyToSilence)->UseManualTime()->Unit(benchmark::kMillisecond);

// The key cut of the Portuguese voice as the player meets it: a key arrives
// while a long text is being made (MBROLA is far faster than speech, so the
// moment is counted in chunks handed to the playback: right after the n-th);
// silence is the moment the playback is stopped, by the voice itself or by
// the speech services as soon as the voice returns, whichever comes first.
struct key_cut {
  int images = 0;                 // chunks handed over
  int key_image = 1;              // the key arrives right after this chunk
  clock_type::time_point key_at;  // when it arrives
  clock_type::time_point silent;  // when the playback was stopped
  bool stopped = false;           // the playback was stopped
};
key_cut cut;

void cut_play(const uint8_t*, size_t) {
  if (++cut.images == cut.key_image) cut.key_at = clock_type::now();
}
bool cut_key() {
  return cut.images >= cut.key_image;
}
void cut_stop() {
  if (cut.stopped) return;
  cut.stopped = true;
  cut.silent = clock_type::now();
}

// The value at the fraction q of the sorted values (nearest rank).
double percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// 200 cuts, the key arriving after the 1st to the 40th chunk (the same
// moments every run); p50_ms and p99_ms of key to silence.
void BM_PortugueseKeyCutPercentiles(benchmark::State& state) {
  tts::tts_playback p;
  p.play = cut_play;
  p.key_pending = cut_key;
  p.stop = cut_stop;
  if (!start_portuguese_with(p)) {
    state.SkipWithError("the Portuguese voice did not start");
    return;
  }
  std::mt19937 moments(2026);
  std::uniform_int_distribution<int> chunk(1, 40);
  // About 160 s of speech, some 300 chunks: every key arrives while it is made.
  std::string long_text;
  for (int i = 0; i < 8; ++i) long_text += sample_text + " ";
  std::vector<double> ms;
  for (auto _ : state) {
    cut = {};
    cut.key_image = chunk(moments);
    tts::tts_speak(long_text);
    if (!cut.stopped) cut_stop();
    if (cut.images < cut.key_image) {
      state.SkipWithError("the text ended before the key arrived");
      break;
    }
    const double seconds = std::chrono::duration<double>(cut.silent - cut.key_at).count();
    state.SetIterationTime(seconds);
    ms.push_back(1000.0 * seconds);
  }
  state.counters["p50_ms"] = percentile(ms, 0.50);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  tts::tts_end();
}
BENCHMARK(BM_PortugueseKeyCutPercentiles)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void BM_PortugueseAudioPerCpuSecond(benchmark::State& state) {
  if (!start_portuguese()) {
    state.SkipWithError("the Portuguese voice did not start");
    return;
  }
  double audio = 0, cpu = 0;
  for (auto _ : state) {
    sink = {};
    const int pid = tts::mbrola_child_pid();
    const double c0 = cpu_seconds() + process_cpu_seconds(pid);
    tts::tts_speak(sample_text);
    const double used = cpu_seconds() + process_cpu_seconds(pid) - c0;
    state.SetIterationTime(used);
    cpu += used;
    audio += static_cast<double>(sink.bytes) / 32000.0;
  }
  state.counters["audio_s_per_cpu_s"] = audio / cpu;
  tts::tts_end();
}
BENCHMARK(BM_PortugueseAudioPerCpuSecond)->UseManualTime()->Unit(benchmark::kMillisecond);

// A headless console with the capture output, for the wave playback.
void start_console() {
  static bool started = false;
  if (started) return;
  started = true;
  start_headless_console(platform::audio_backend::capture);
}

size_t captured_bytes() {
  size_t n = 0;
  for (const platform::audio_event& e : platform::audio_capture_events())
    if (e.kind == platform::audio_event_kind::block) n += e.bytes.size();
  return n;
}

void BM_EspeakFirstSample(benchmark::State& state) {
  start_console();
  if (!speech::espeak_engine_start(0, 0, 0, speech::default_speed_step)) {
    state.SkipWithError("espeak-ng did not start");
    return;
  }
  for (auto _ : state) {
    platform::audio_capture_clear();
    const auto t0 = clock_type::now();
    speech::espeak_engine_speak(short_text);  // a short text is queued whole when synthesized
    state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - t0).count());
    if (captured_bytes() == 0) state.SkipWithError("no sound");
    speech::wave_stop();
  }
  speech::espeak_engine_end();
}
BENCHMARK(BM_EspeakFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EspeakKeyToSilence(benchmark::State& state) {
  start_console();
  if (!speech::espeak_engine_start(0, 0, 0, speech::default_speed_step)) {
    state.SkipWithError("espeak-ng did not start");
    return;
  }
  for (auto _ : state) {
    // The key is pending from the start: the synthesis ends at its next
    // piece (at most 100 ms of audio), the worst case of a key typed anywhere.
    console::queue_key('x');
    const auto t0 = clock_type::now();
    speech::espeak_engine_speak(sample_text);
    speech::espeak_engine_busy();
    state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - t0).count());
    while (console::key_available()) console::wait_key();
  }
  speech::espeak_engine_end();
}
BENCHMARK(BM_EspeakKeyToSilence)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EspeakAudioPerCpuSecond(benchmark::State& state) {
  start_console();
  if (!speech::espeak_engine_start(0, 0, 0, speech::default_speed_step)) {
    state.SkipWithError("espeak-ng did not start");
    return;
  }
  double audio = 0, cpu = 0;
  for (auto _ : state) {
    platform::audio_capture_clear();
    const double c0 = cpu_seconds();
    speech::espeak_engine_speak(sample_text);
    const double used = cpu_seconds() - c0;
    state.SetIterationTime(used);
    cpu += used;
    audio += static_cast<double>(captured_bytes()) / (2.0 * 22050.0);
    speech::wave_stop();
  }
  state.counters["audio_s_per_cpu_s"] = audio / cpu;
  speech::espeak_engine_end();
}
BENCHMARK(BM_EspeakAudioPerCpuSecond)->UseManualTime()->Unit(benchmark::kMillisecond);

// Waits at most ms for the condition.
template <typename F>
bool wait_for(F done, int ms) {
  const auto until = clock_type::now() + std::chrono::milliseconds(ms);
  while (clock_type::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

void BM_SpeechdFirstSampleAndSilence(benchmark::State& state) {
  speechd_test::private_daemon daemon;
  if (!daemon.ready()) {
    state.SkipWithError(daemon.why().c_str());
    return;
  }
  if (!speech::speechd_engine_start(0, 0, 0, speech::default_speed_step)) {
    state.SkipWithError("speech-dispatcher did not start");
    return;
  }
  double begin_s = 0, cancel_s = 0;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    speech::speechd_engine_speak(sample_text);
    wait_for(speech::speechd_engine_begun, 5000);
    const auto t1 = clock_type::now();
    const long cancels = speech::speechd_engine_cancels();
    speech::speechd_engine_stop();
    wait_for([&] { return speech::speechd_engine_cancels() > cancels; }, 5000);
    const auto t2 = clock_type::now();
    begin_s += std::chrono::duration<double>(t1 - t0).count();
    cancel_s += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["key_to_cancel_ms"] = 1000.0 * cancel_s / static_cast<double>(state.iterations());
  speech::speechd_engine_end();
}
BENCHMARK(BM_SpeechdFirstSampleAndSilence)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
