// tone: the looping square-wave tone and its wave image (see tone.h).
#include "platform/tone.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/wav.h"

namespace platform {

namespace {

// The tone in progress and who hears of it.
struct tone_state {
  bool playing = false;                 // a looping tone plays
  int frequency = 0;                    // its frequency
  int64_t started = 0;                  // its start on the program clock
  tone_observer_fn observer = nullptr;  // told of each tone at its end
};

tone_state& st() {
  static tone_state s;
  return s;
}

}  // namespace

std::string make_tone_image(int f) {
  f = std::clamp(f, 1, 65535);
  constexpr int rate = 11025;
  std::string buf(44 + rate + 2, static_cast<char>(0x80));
  const int period = rate / f;
  int64_t k = 0;
  int start = 0;
  for (;;) {
    start = static_cast<int>(k * rate / f);
    if (start > rate - period) break;
    const int next = static_cast<int>((k + 1) * rate / f);
    for (int i = start; i < next && i < rate + 2; ++i) {
      buf[44 + i] = static_cast<char>(i - start < period / 2 ? 0x60 : 0xA0);
    }
    ++k;
  }
  const int length = std::min(start, rate + 2);
  if (length > 0) buf[44 + length - 1] = static_cast<char>(0x80);
  buf.resize(44 + length);
  wav_write_header({rate, 8, 1}, static_cast<uint32_t>(length),
                   reinterpret_cast<uint8_t*>(buf.data()));
  return buf;
}

void start_tone(int frequency) {
  tone_state& state = st();
  if (state.playing) stop_tone();
  const std::string image = make_tone_image(frequency);
  audio_format format;
  format.rate = 11025;
  format.bits = 8;
  format.channels = 1;
  audio_loop_start(image.data() + 44, image.size() - 44, format);
  state.playing = true;
  state.frequency = std::clamp(frequency, 1, 65535);
  state.started = clock_ms();
}

void stop_tone() {
  tone_state& state = st();
  if (!state.playing) return;
  audio_loop_stop();
  state.playing = false;
  if (state.observer) state.observer(state.frequency, clock_ms() - state.started);
}

void set_tone_observer(tone_observer_fn observer) {
  st().observer = observer;
}

void tone_reset() {
  tone_state& state = st();
  if (state.playing) audio_loop_stop();
  state = tone_state();
}

}  // namespace platform
