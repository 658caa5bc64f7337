// The SDL2 sound backend. One SDL audio device is opened at start-up in a
// fixed format (44100 Hz, signed 16-bit, stereo) and kept for the whole run;
// "opening" for a block format only chooses how the next blocks are converted.
// Each block is converted to the device format when it is queued (an
// SDL_AudioStream per block) and handed to SDL's audio thread through the
// callback below, which plays the blocks one after the other and mixes the
// looping sound over them:
//
//   program thread                       SDL audio thread (callback)
//   queue: convert, lock, push back  ->  copy from the front block;
//   poll:  lock, take finished ids   <-  a block fully copied: id to finished
//   reset: lock, all ids to finished     loop image mixed in, wrapping around
//
// The lock is SDL's device lock; it never leaves this file. The device is
// paused while there is nothing to play.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/audio_backend.h"
#include "platform/sdl_library.h"

namespace platform {

namespace {

constexpr int device_rate = 44100;
constexpr int device_channels = 2;
constexpr SDL_AudioFormat device_sample = AUDIO_S16SYS;

// One block converted to the device format.
struct device_block {
  std::uint32_t id = 0;            // the caller's id
  std::vector<std::uint8_t> data;  // samples in the device format
  std::size_t played = 0;          // bytes already handed to the device
};

// The one state record of the SDL backend. The fields below the device id are
// shared with the audio thread and touched only under the device lock.
struct sdl_state {
  bool subsystem = false;               // SDL's audio subsystem initialised here
  SDL_AudioDeviceID device = 0;         // the open device, or 0
  bool paused = true;                   // device paused (nothing to play)
  audio_format format;                  // format of blocks queued now
  std::deque<device_block> queued;      // blocks not yet fully played, oldest first
  std::vector<std::uint32_t> finished;  // played or dropped, not yet reported
  std::vector<std::uint8_t> loop;       // looping image in the device format
  std::size_t loop_at = 0;              // next byte of the loop image to play
  bool loop_on = false;                 // looping image playing
  std::vector<std::uint8_t> ding;       // the beep in the device format (made at start)
  std::size_t ding_left = 0;            // bytes of the beep still to play
};

sdl_state state;

void fill(void*, Uint8* stream, int len) {
  std::memset(stream, 0, static_cast<std::size_t>(len));
  auto want = static_cast<std::size_t>(len);
  std::size_t at = 0;
  while (at < want && !state.queued.empty()) {
    device_block& b = state.queued.front();
    std::size_t n = std::min(want - at, b.data.size() - b.played);
    std::memcpy(stream + at, b.data.data() + b.played, n);
    b.played += n;
    at += n;
    if (b.played == b.data.size()) {
      state.finished.push_back(b.id);
      state.queued.pop_front();
    }
  }
  if (state.ding_left > 0) {
    std::size_t n = std::min(want, state.ding_left);
    sdl2().SDL_MixAudioFormat(stream, state.ding.data() + (state.ding.size() - state.ding_left),
                              device_sample, static_cast<Uint32>(n), SDL_MIX_MAXVOLUME);
    state.ding_left -= n;
  }
  if (state.loop_on && !state.loop.empty()) {
    at = 0;
    while (at < want) {
      std::size_t n = std::min(want - at, state.loop.size() - state.loop_at);
      sdl2().SDL_MixAudioFormat(stream + at, state.loop.data() + state.loop_at, device_sample,
                                static_cast<Uint32>(n), SDL_MIX_MAXVOLUME);
      at += n;
      state.loop_at = (state.loop_at + n) % state.loop.size();
    }
  }
}

SDL_AudioFormat sdl_sample(const audio_format& f) {
  return f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

// Converts whole frames of a block to the device format; empty on failure.
// SDL's stream keeps back the last stretch of its output (its resampler's
// length, 2048 frames in SDL 2.26) even when flushed, so the block goes in
// followed by silence, and the output is cut to the block's own length.
std::vector<std::uint8_t> to_device(const std::uint8_t* samples, std::size_t bytes,
                                    const audio_format& f) {
  std::vector<std::uint8_t> out;
  SDL_AudioStream* stream =
      sdl2().SDL_NewAudioStream(sdl_sample(f), static_cast<Uint8>(f.channels), f.rate,
                                device_sample, device_channels, device_rate);
  if (stream == nullptr) return out;
  const auto frame = static_cast<std::size_t>(f.channels * (f.bits / 8));
  const std::size_t frames = bytes / frame;
  const auto wanted = static_cast<std::size_t>(
      (static_cast<std::int64_t>(frames) * device_rate + f.rate / 2) / f.rate);
  const auto padding = static_cast<std::size_t>(4096LL * f.rate / device_rate + 16);
  std::vector<std::uint8_t> input(samples, samples + frames * frame);
  input.resize(input.size() + padding * frame, f.bits == 8 ? 128 : 0);
  if (sdl2().SDL_AudioStreamPut(stream, input.data(), static_cast<int>(input.size())) == 0 &&
      sdl2().SDL_AudioStreamFlush(stream) == 0) {
    std::uint8_t part[16384];
    for (int got; (got = sdl2().SDL_AudioStreamGet(stream, part, sizeof part)) > 0;) {
      out.insert(out.end(), part, part + got);
    }
  }
  sdl2().SDL_FreeAudioStream(stream);
  const std::size_t device_frame = device_channels * 2;
  if (out.size() > wanted * device_frame) out.resize(wanted * device_frame);
  return out;
}

// The beep: 120 ms of a 660 Hz sine fading out, at half scale.
std::vector<std::uint8_t> make_ding() {
  const int frames = device_rate * 120 / 1000;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(frames * device_channels * 2));
  for (int i = 0; i < frames; ++i) {
    double fade = 1.0 - static_cast<double>(i) / frames;
    auto v =
        static_cast<std::int16_t>(16000.0 * fade * std::sin(2 * M_PI * 660.0 * i / device_rate));
    for (int c = 0; c < device_channels; ++c) {
      std::memcpy(&out[static_cast<std::size_t>((i * device_channels + c) * 2)], &v, 2);
    }
  }
  return out;
}

void set_paused(bool paused) {
  if (state.paused == paused) return;
  sdl2().SDL_PauseAudioDevice(state.device, paused ? 1 : 0);
  state.paused = paused;
}

// Sound libraries under SDL (ALSA in particular) write their own complaints
// on stderr when there is no device: while SDL looks for the device they go to
// /dev/null, and a one-line note says what happened.
int quiet_stderr() {
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null = ::open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
  return saved;
}

void restore_stderr(int saved) {
  if (saved < 0) return;
  dup2(saved, STDERR_FILENO);
  ::close(saved);
}

// Opens SDL's audio and the default device; false when there is none.
bool open_device() {
  if (sdl2().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  state.subsystem = true;
  SDL_AudioSpec want{};
  want.freq = device_rate;
  want.format = device_sample;
  want.channels = device_channels;
  want.samples = 1024;
  want.callback = fill;
  SDL_AudioSpec have{};
  state.device = sdl2().SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  return state.device != 0;
}

bool start(const std::string&) {
  state = sdl_state{};
  if (!sdl2().ready) {
    std::fprintf(stderr, "torvelin: sem som (%s); o programa segue em sil\xc3\xaancio\n",
                 sdl2().error.c_str());
    return false;
  }
  int saved = quiet_stderr();
  bool opened = open_device();
  restore_stderr(saved);
  if (!opened) {
    std::fprintf(stderr, "torvelin: sem som (%s); o programa segue em sil\xc3\xaancio\n",
                 sdl2().SDL_GetError());
    if (state.subsystem) sdl2().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state = sdl_state{};
    return false;
  }
  state.paused = true;
  state.ding = make_ding();
  return true;
}

void end() {
  if (state.device != 0) sdl2().SDL_CloseAudioDevice(state.device);
  if (state.subsystem) sdl2().SDL_QuitSubSystem(SDL_INIT_AUDIO);
  state = sdl_state{};
}

int open(const audio_format& format) {
  state.format = format;
  return audio_ok;
}

bool queue(const std::uint8_t* samples, std::size_t bytes, std::uint32_t id) {
  device_block b;
  b.id = id;
  b.data = to_device(samples, bytes, state.format);
  if (b.data.empty()) return false;
  sdl2().SDL_LockAudioDevice(state.device);
  state.queued.push_back(std::move(b));
  sdl2().SDL_UnlockAudioDevice(state.device);
  set_paused(false);
  return true;
}

void reset() {
  sdl2().SDL_LockAudioDevice(state.device);
  for (const device_block& b : state.queued) state.finished.push_back(b.id);
  state.queued.clear();
  sdl2().SDL_UnlockAudioDevice(state.device);
}

std::size_t poll(std::vector<std::uint32_t>& done) {
  // A device that went away (unplugged) plays nothing more: what it held is
  // dropped, so that no wait for it can hang.
  if (sdl2().SDL_GetAudioDeviceStatus(state.device) == SDL_AUDIO_STOPPED) reset();
  sdl2().SDL_LockAudioDevice(state.device);
  std::size_t n = state.finished.size();
  done.insert(done.end(), state.finished.begin(), state.finished.end());
  state.finished.clear();
  bool idle = state.queued.empty() && !state.loop_on && state.ding_left == 0;
  sdl2().SDL_UnlockAudioDevice(state.device);
  if (idle) set_paused(true);
  return n;
}

std::size_t pending() {
  sdl2().SDL_LockAudioDevice(state.device);
  std::size_t n = state.queued.size() + state.finished.size();
  sdl2().SDL_UnlockAudioDevice(state.device);
  return n;
}

std::int64_t next_finish_ms() {
  return -1;
}

bool loop_start(const std::uint8_t* samples, std::size_t bytes, const audio_format& format) {
  std::vector<std::uint8_t> image = to_device(samples, bytes, format);
  if (image.empty()) return false;
  sdl2().SDL_LockAudioDevice(state.device);
  state.loop = std::move(image);
  state.loop_at = 0;
  state.loop_on = true;
  sdl2().SDL_UnlockAudioDevice(state.device);
  set_paused(false);
  return true;
}

void loop_stop() {
  sdl2().SDL_LockAudioDevice(state.device);
  state.loop_on = false;
  state.loop.clear();
  state.loop_at = 0;
  sdl2().SDL_UnlockAudioDevice(state.device);
}

void beep() {
  sdl2().SDL_LockAudioDevice(state.device);
  state.ding_left = state.ding.size();
  sdl2().SDL_UnlockAudioDevice(state.device);
  set_paused(false);
}

}  // namespace

const audio_ops& audio_sdl_ops() {
  static const audio_ops table{start,          end,        open,      queue, reset, poll, pending,
                               next_finish_ms, loop_start, loop_stop, beep};
  return table;
}

}  // namespace platform
