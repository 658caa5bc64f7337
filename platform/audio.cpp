// The sound output interface: picks the backend at start-up, checks the
// callers' arguments, keeps the open/format/loop state and the program clock,
// and hands the work to the chosen backend's operation table.
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio_backend.h"
#include "platform/clock.h"

namespace platform {

namespace {

// The one state record of the sound output.
struct audio_state {
  audio_backend backend = audio_backend::null;  // the backend in use
  const audio_ops* ops = nullptr;               // its operations (null until started)
  bool open = false;                            // block output open
  audio_format format;                          // format of blocks queued now
  bool loop_playing = false;                    // looping sound on
  audio_clock_fn clock = nullptr;               // program clock; nullptr = clock_ms
};

audio_state state;

// The backend in use, starting null on first use so that every operation is
// valid even before audio_start.
const audio_ops& ops() {
  if (state.ops == nullptr) {
    state.ops = &audio_null_ops();
    state.backend = audio_backend::null;
    state.ops->start("");
  }
  return *state.ops;
}

std::size_t frame_bytes(const audio_format& f) {
  return static_cast<std::size_t>(f.channels * (f.bits / 8));
}

}  // namespace

const char* audio_backend_name(audio_backend which) {
  switch (which) {
    case audio_backend::sdl:
      return "sdl";
    case audio_backend::null:
      return "null";
    case audio_backend::capture:
      return "capture";
  }
  return "?";
}

bool audio_start(audio_backend which, const std::string& capture_file) {
  if (state.ops != nullptr) audio_end();
  const audio_ops* chosen = &audio_null_ops();
  if (which == audio_backend::sdl) chosen = &audio_sdl_ops();
  if (which == audio_backend::capture) chosen = &audio_capture_ops();
  state.open = false;
  state.loop_playing = false;
  if (chosen->start(capture_file)) {
    state.ops = chosen;
    state.backend = which;
    return true;
  }
  state.ops = &audio_null_ops();
  state.backend = audio_backend::null;
  state.ops->start("");
  // An sdl backend without a device is a normal situation (a machine without
  // sound): the program runs silent. A capture file that cannot be made is the
  // caller's error.
  return which == audio_backend::sdl;
}

void audio_end() {
  if (state.ops != nullptr) {
    if (state.loop_playing) state.ops->loop_stop();
    state.ops->end();
  }
  state.ops = nullptr;
  state.backend = audio_backend::null;
  state.open = false;
  state.loop_playing = false;
}

audio_backend audio_active_backend() {
  ops();
  return state.backend;
}

namespace {

// The gain of step k (0-based) of a half-cosine fade-out over span steps.
double fade_out_gain(std::size_t k, std::size_t span) {
  return 0.5 + 0.5 * std::cos(M_PI * static_cast<double>(k + 1) / static_cast<double>(span + 1));
}

}  // namespace

void audio_fade_out_u8(std::uint8_t* samples, std::size_t n, std::size_t span) {
  span = std::min(n, span);
  for (std::size_t k = 0; k < span; ++k) {
    const std::size_t i = n - span + k;
    const double v = (static_cast<double>(samples[i]) - 128.0) * fade_out_gain(k, span);
    samples[i] = static_cast<std::uint8_t>(std::lround(128.0 + v));
  }
}

void audio_cross_fade_u8(std::uint8_t* next, const std::uint8_t* rest, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    const int a = next[k] - 128, b = rest[k] - 128;
    const double v = a + b * fade_out_gain(k, n);
    long step = std::lround(v);
    if (step == 0 && (a != 0 || b != 0)) {
      // Not silent: the smallest step, on the side of the sum (or, where the
      // two cancel exactly, of the sound that goes on).
      step = v > 0 || (v == 0 && (a > 0 || (a == 0 && b > 0))) ? 1 : -1;
    }
    next[k] = static_cast<std::uint8_t>(std::clamp(128L + step, 0L, 255L));
  }
}

bool audio_format_valid(const audio_format& f) {
  return f.rate >= 1 && f.rate <= 384000 && (f.bits == 8 || f.bits == 16) &&
         (f.channels == 1 || f.channels == 2);
}

int audio_open(const audio_format& format) {
  if (!audio_format_valid(format)) return audio_error_bad_format;
  int result = ops().open(format);
  if (result == audio_ok) {
    state.open = true;
    state.format = format;
  }
  return result;
}

bool audio_is_open() {
  return state.open;
}

audio_format audio_current_format() {
  return state.format;
}

bool audio_queue(const void* samples, std::size_t bytes, std::uint32_t id) {
  if (!state.open || samples == nullptr) return false;
  std::size_t frame = frame_bytes(state.format);
  bytes -= bytes % frame;
  if (bytes == 0) return false;
  return ops().queue(static_cast<const std::uint8_t*>(samples), bytes, id);
}

std::size_t audio_poll(std::vector<std::uint32_t>& done) {
  return ops().poll(done);
}

std::size_t audio_pending() {
  return ops().pending();
}

std::int64_t audio_next_finish_ms() {
  return ops().next_finish_ms();
}

void audio_reset() {
  ops().reset();
}

void audio_close() {
  ops().reset();
  state.open = false;
}

bool audio_loop_start(const void* samples, std::size_t bytes, const audio_format& format) {
  if (samples == nullptr || !audio_format_valid(format)) return false;
  bytes -= bytes % frame_bytes(format);
  if (bytes == 0) return false;
  if (state.loop_playing) audio_loop_stop();
  state.loop_playing = ops().loop_start(static_cast<const std::uint8_t*>(samples), bytes, format);
  return state.loop_playing;
}

void audio_loop_stop() {
  if (!state.loop_playing) return;
  ops().loop_stop();
  state.loop_playing = false;
}

bool audio_loop_playing() {
  return state.loop_playing;
}

void audio_beep() {
  ops().beep();
}

void audio_set_clock(audio_clock_fn now_ms) {
  state.clock = now_ms;
}

std::int64_t audio_clock_ms() {
  return state.clock != nullptr ? state.clock() : clock_ms();
}

std::int64_t audio_duration_us(const audio_format& format, std::size_t bytes) {
  if (!audio_format_valid(format)) return 0;
  std::int64_t frames = static_cast<std::int64_t>(bytes / frame_bytes(format));
  return frames * 1000000 / format.rate;
}

}  // namespace platform
