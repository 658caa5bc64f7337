// wave_player: wave playback. Plays PCM sound through the sound output
// (platform/audio.h): whole RIFF wave files, in-memory RIFF images and raw
// sample blocks, through a ring of four buffers of at most 65534 bytes. Its
// block-done handler runs in the console's message pump; playback stops at
// once when a key is queued (the key stays queued). The speed step may speed
// playback up (1.5 x rate) or compress mono sound in time.
//
// A buffer's life:
//
//   free --wave_queue_block--> queued --block done (audio_poll id)--> free
//                                  \--wave_stop (audio_reset)--------/
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio.h"

namespace speech {

// Largest block handed to the output, and the least length of a block.
constexpr size_t wave_block_bytes = 65534;
constexpr size_t wave_min_block_bytes = 256;
constexpr int wave_buffer_count = 4;

// The speed step's playback flags (set by the speech services; click, the
// telephone tones and the text-to-speech switch them off around their sound).
struct wave_playback_flags {
  bool speed_up = false;  // play at 1.5 times the sample rate
  bool compress = false;  // mono sound: 16-bit to 8-bit and pitch-period compression
};
wave_playback_flags& wave_flags();

// Plays a RIFF wave file and waits for its end or a key. 0 when it played
// (or a key was already pending: nothing played), -1 when the file cannot be
// opened or is not a wave file, else the output's open error.
int wave_play_file(const std::string& path);

// Queues the samples of a complete RIFF image of size bytes; returns when the
// last block is queued. An image platform/wav cannot read plays nothing.
void wave_play_image(const uint8_t* image, size_t size);

// Queues raw samples; 0, or the output's open error.
int wave_play_pcm(const uint8_t* samples, size_t length, int rate, int channels, int bits);

// Pumps the messages; a pending key or nothing queued closes the output.
// Answers whether blocks are still queued.
bool wave_is_playing();

// Stops at once and closes the output.
void wave_stop();

// One wait of a playback loop: until an event arrives or 10 ms pass (the
// sound output does not wake the console when a block ends, so a short wait
// keeps the gap between two sounds small).
void wave_wait();

// Time compression of mono samples in place (16-bit turned to 8-bit first);
// returns the new byte count. Blocks under 1000 bytes (after the conversion)
// are not compressed.
size_t wave_compress(uint8_t* samples, size_t n, int bits, int rate);

// The handling of one finished block: result is what releasing it gave
// (0 = fine). A failure writes its text on the console (no line end) and
// waits for Enter; the buffer is freed in every case. Ids outside 1..4 are
// ignored.
void wave_block_done(uint32_t id, int result);
// The release failures that have a text (the numbers of the sound output's
// error codes).
enum wave_error : int {
  wave_error_bad_handle = 5,     // the device handle is invalid
  wave_error_no_driver = 6,      // no device driver
  wave_error_no_memory = 7,      // memory could not be allocated or locked
  wave_error_still_queued = 33,  // the block is still queued
};
// The text written for a release failure ("" for codes without text).
const char* wave_error_text(int code);

// Buffers handed to the output and not yet returned.
int wave_queued();
// How many times playback was cut with blocks still queued (a key, wave_stop).
int wave_cut_count();
// Whether the output is open.
bool wave_device_open();
// The format the output is (or was last) opened with.
platform::audio_format wave_current_format();

// Tests: replaces the output's open call (nullptr restores audio_open), so a
// busy device (result 4) can be simulated.
using wave_open_fn = int (*)(const platform::audio_format& format);
void wave_set_open_hook(wave_open_fn fn);

}  // namespace speech
