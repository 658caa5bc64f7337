// The sound output under the wave playback and the console tone: one small
// interface, one implementation per backend, chosen once at start-up.
//
//   sdl      SDL2 audio; falls back to null (with a one-line note on stderr)
//            when no audio device opens.
//   null     plays nothing, but keeps the designed timing: a queued block is
//            finished once its playing time has passed on the program clock.
//   capture  records every block and every looping sound, with its format, in
//            memory and, when a file is named, into one WAV file; blocks keep
//            the designed timing of null.
//
// The wave playback drives it the way it would drive a waveform output device:
//
//   audio_open(format) -> audio_queue(block, id) ... -> audio_poll() reports
//   the ids of finished blocks -> audio_reset() drops what is queued ->
//   audio_close().
//
// Everything is called on the program's thread. Finished blocks are reported
// only by audio_poll, which the console's message pump calls, so block-done
// notifications reach the wave playback on the program's thread while it
// pumps. Blocks finish in the order they were queued. A block dropped by
// audio_reset or audio_close is reported finished too (as a device returns
// every buffer on reset), at the next audio_poll.
//
// The looping sound (the console tone) is separate from the blocks: it plays
// with or without an open block format, mixed over the blocks, until stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Which implementation serves the interface.
enum class audio_backend { sdl, null, capture };

// PCM format of a block or of the looping sound. 8-bit samples are unsigned
// (128 = silence), 16-bit samples are signed little-endian; stereo frames are
// left then right.
struct audio_format {
  int rate = 11025;  // frames per second, 1 ... 384000
  int bits = 8;      // 8 or 16
  int channels = 1;  // 1 or 2
};

// Results of audio_open; the numbers are those a waveform output device gives,
// so the wave playback's error texts apply unchanged.
constexpr int audio_ok = 0;
constexpr int audio_error = 1;            // unspecified failure
constexpr int audio_error_no_driver = 6;  // no output device
constexpr int audio_error_bad_format = 32;

// Milliseconds on the program clock; see audio_set_clock.
using audio_clock_fn = std::int64_t (*)();

// Starts the sound output with the chosen backend. For capture, capture_file
// names the WAV file to write ("" keeps the record in memory only). Returns
// false only when the capture file cannot be created (the backend is then
// null). An sdl backend without a device becomes null, with a note on stderr,
// and returns true. Starting again first ends the running backend.
bool audio_start(audio_backend which, const std::string& capture_file = "");

// Ends the sound output: stops everything, closes the device, finishes the
// capture file. The backend becomes null with designed timing.
void audio_end();

// The backend in use (after any fall-back).
audio_backend audio_active_backend();
const char* audio_backend_name(audio_backend which);

// Opens the output for blocks of the given format; audio_ok or an error.
// Opening while open changes the format of the blocks queued from now on.
int audio_open(const audio_format& format);
bool audio_is_open();
audio_format audio_current_format();

// Queues a block: the bytes are copied, the id comes back from audio_poll when
// the block has been played. A trailing partial frame is ignored. Fails (false)
// when the output is not open or bytes is 0.
bool audio_queue(const void* samples, std::size_t bytes, std::uint32_t id);

// Moves the ids of finished blocks to done (oldest first) and returns how many.
// Ids not reported yet stay for the next call.
std::size_t audio_poll(std::vector<std::uint32_t>& done);

// Number of queued blocks not yet reported by audio_poll.
std::size_t audio_pending();

// For a wait on a virtual clock: the program time (ms) at which the next queued
// block finishes on the designed timing, or -1 when nothing is queued or the
// backend plays in real time (sdl).
std::int64_t audio_next_finish_ms();

// Drops every queued block at once (each is reported finished).
void audio_reset();

// audio_reset, then closes the block output. The looping sound goes on.
void audio_close();

// Starts the looping sound (stopping one already playing); the samples are
// copied. Returns false for a bad format or an empty image.
bool audio_loop_start(const void* samples, std::size_t bytes, const audio_format& format);
void audio_loop_stop();
bool audio_loop_playing();

// The platform's default beep (byte 7 written to the window console): a short
// ding mixed over whatever plays; it neither waits nor touches the blocks.
void audio_beep();

// The program clock used by the designed timing: clock_ms of platform/clock
// (virtual in the headless display), unless a test sets another; nullptr
// restores clock_ms.
void audio_set_clock(audio_clock_fn now_ms);
std::int64_t audio_clock_ms();

// Playing time of bytes in a format, in microseconds (whole frames only).
std::int64_t audio_duration_us(const audio_format& format, std::size_t bytes);
bool audio_format_valid(const audio_format& format);

// Fades the last `span` of n unsigned 8-bit samples to the silence level 128
// along a half cosine (the whole of them when n is shorter): a sound cut while
// it is still voiced then ends without a click.
void audio_fade_out_u8(std::uint8_t* samples, std::size_t n, std::size_t span);

// Lays n unsigned 8-bit samples `rest` (the sound a cut left out), fading
// out along the same half cosine over n, under the start of `next`: the two
// sounds cross-fade. Each sum is rounded to the nearest step and clamped; a
// sum that is not silent is kept at least one step from the silence level, so
// two quiet sounds joined never round to a stretch of exact silence.
void audio_cross_fade_u8(std::uint8_t* next, const std::uint8_t* rest, std::size_t n);

// --- What the capture backend recorded ---

enum class audio_event_kind {
  block,       // a queued block: format, bytes, id
  reset,       // audio_reset (or close) while blocks were not yet reported finished
  loop_start,  // looping sound started: format, bytes
  loop_stop,   // looping sound stopped
  beep,        // audio_beep
};

struct audio_event {
  audio_event_kind kind = audio_event_kind::block;  // what happened
  audio_format format;                              // format of bytes
  std::vector<std::uint8_t> bytes;                  // the samples (block, loop_start)
  std::uint32_t id = 0;                             // the block's id (block)
  std::int64_t at_ms = 0;                           // program time of the event
};

// The events recorded since the capture backend started (or was cleared).
const std::vector<audio_event>& audio_capture_events();
void audio_capture_clear();

}  // namespace platform
