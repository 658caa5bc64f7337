// wave_player: wave playback through the sound output, four buffers of at most
// 65534 bytes, stopped by a key.
#include "speech/wave_player.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text_streams.h"
#include "platform/regular_file.h"
#include "platform/wav.h"

namespace speech {

namespace {

// The playback state (one for the program).
struct wave_state {
  bool device_open = false;                         // the output is open for blocks
  platform::audio_format format{0, 0, 0};           // format opened with (or last asked)
  int last_buffer = 0;                              // index 1..4 of the buffer used last (0: none)
  int queued = 0;                                   // buffers handed over, not yet returned
  bool busy[wave_buffer_count] = {};                // buffer i+1 is handed over
  std::vector<uint8_t> buffers[wave_buffer_count];  // the data buffers
  std::vector<uint8_t> file_buffer;                 // read buffer of wave_play_file
  std::vector<uint8_t> scratch;                     // a block being compressed
  wave_playback_flags flags;                        // speed_up and compress
  wave_open_fn open_fn = nullptr;                   // replaced output open (tests)
  int cuts = 0;                                     // stops with blocks still queued
};

wave_state& st() {
  static wave_state s = [] {
    wave_state w;
    for (auto& b : w.buffers) b.assign(wave_block_bytes, 128);
    w.file_buffer.assign(wave_block_bytes, 0);
    return w;
  }();
  return s;
}

// Runs in every pump: hands each finished block to wave_block_done.
void on_blocks_done() {
  std::vector<uint32_t> done;
  if (platform::audio_poll(done) == 0) return;
  for (uint32_t id : done) wave_block_done(id, 0);
}

int open_output(const platform::audio_format& f) {
  return st().open_fn ? st().open_fn(f) : platform::audio_open(f);
}

// Opens the output for the current format unless it is open.
int wave_open() {
  wave_state& s = st();
  if (s.device_open) return 0;
  console::set_wave_done_handler(on_blocks_done);
  int result = open_output(s.format);
  for (int attempt = 1; result == 4 && attempt < 100; ++attempt) {
    console::pause_ms(100);
    result = open_output(s.format);
  }
  s.device_open = result == 0;
  return result;
}

int wave_set_format(int rate, int bits, int channels) {
  wave_state& s = st();
  if (rate != s.format.rate || bits != s.format.bits || channels != s.format.channels) {
    while (wave_is_playing()) wave_wait();
    // The output keeps its old format until it closes; close it for the new one.
    if (s.device_open) wave_stop();
    s.format = platform::audio_format{rate, bits, channels};
  }
  return wave_open();
}

// Hands one block to the output; false when it was dropped.
bool wave_queue_block(const uint8_t* samples, size_t n) {
  wave_state& s = st();
  for (int tries = 0; s.queued >= wave_buffer_count && tries < 40; ++tries) {
    console::pump_all_messages();
    console::pause_ms(50);
  }
  if (s.queued >= wave_buffer_count) return false;
  n = std::min(n, wave_block_bytes);
  int index = s.last_buffer % wave_buffer_count + 1;
  for (int k = 0; k < wave_buffer_count && s.busy[index - 1]; ++k)
    index = index % wave_buffer_count + 1;
  s.last_buffer = index;
  std::vector<uint8_t>& buf = s.buffers[index - 1];
  const bool mono8 = s.format.channels == 1 && s.format.bits == 8;
  // Short blocks are padded with the format's silence up to the least length.
  const uint8_t silence = s.format.bits == 8 ? 128 : 0;
  if (n < wave_min_block_bytes)
    std::fill(buf.begin() + n, buf.begin() + wave_min_block_bytes, silence);
  if (n > 0) std::memcpy(buf.data(), samples, n);
  if (mono8 && n > 0 && n != wave_block_bytes) buf[n - 1] = 128;
  const size_t length = std::max(n, wave_min_block_bytes);
  if (!platform::audio_queue(buf.data(), length, static_cast<uint32_t>(index))) return false;
  s.busy[index - 1] = true;
  ++s.queued;
  return true;
}

// The first largest sample among a..b (clamped to the block).
size_t peak(const uint8_t* x, size_t n, size_t a, size_t b) {
  b = std::min(b, n - 1);
  size_t best = a;
  for (size_t i = a; i <= b; ++i)
    if (x[i] > x[best]) best = i;
  return best;
}

// The largest whole number of frames in at most n bytes (n itself when it
// is not above one frame): a block must not split a frame, or every later
// block of a 16-bit stereo sound would start on the wrong channel.
size_t whole_frames(size_t n, int channels, int bits) {
  const size_t frame = static_cast<size_t>(std::max(1, channels) * std::max(1, bits / 8));
  return n > frame ? n - n % frame : n;
}

}  // namespace

wave_playback_flags& wave_flags() {
  return st().flags;
}

const char* wave_error_text(int code) {
  switch (code) {
    case wave_error_bad_handle:
      return "Specified device handle is invalid.";
    case wave_error_no_driver:
      return "No device driver is present.";
    case wave_error_no_memory:
      return "Unable to allocate or lock memory.";
    case wave_error_still_queued:
      return "The data block pointed to by the pwh parameter is still in queue";
    default:
      return "";
  }
}

void wave_block_done(uint32_t id, int result) {
  wave_state& s = st();
  if (id < 1 || id > static_cast<uint32_t>(wave_buffer_count)) return;
  if (result != 0) {
    const std::string text = wave_error_text(result);
    console::console_write(text.data(), text.size());
    char line[256];
    console::console_read_line(line, sizeof line);
  }
  if (s.busy[id - 1]) {
    s.busy[id - 1] = false;
    if (s.queued > 0) --s.queued;
  }
}

bool wave_is_playing() {
  wave_state& s = st();
  console::pump_all_messages();
  if (console::key_available() || s.queued == 0) wave_stop();
  return s.queued != 0;
}

void wave_stop() {
  wave_state& s = st();
  if (!s.device_open) return;
  if (s.queued != 0) {
    platform::audio_reset();
    ++s.cuts;
  }
  console::pump_all_messages();
  platform::audio_close();
  console::pump_all_messages();
  // Whatever the output did not report is returned with the close.
  for (int i = 0; i < wave_buffer_count; ++i) s.busy[i] = false;
  s.queued = 0;
  s.device_open = false;
}

void wave_wait() {
  console::wait_for_message(10);
}

size_t wave_compress(uint8_t* x, size_t n, int bits, int rate) {
  if (bits == 16) {
    for (size_t i = 0; i < n / 2; ++i) x[i] = static_cast<uint8_t>(x[2 * i + 1] ^ 0x80);
    n /= 2;
  }
  if (n < 1000) return n;
  const size_t start = rate == 11025 ? 200 : 800;
  const size_t skip = rate == 11025 ? 80 : 320;
  const size_t window = rate == 11025 ? 50 : 200;
  const size_t span = skip + window;
  size_t cur = peak(x, n, std::min(start, n - 1), start + span);
  size_t out = cur;
  while (cur + 2 * span < n) {
    const size_t p1 = peak(x, n, cur + skip, cur + skip + window);
    const size_t p2 = peak(x, n, p1 + skip, p1 + skip + window);
    std::memmove(x + out, x + p1, p2 - p1 + 1);
    out += p2 - p1 + 1;
    cur = p2;
  }
  while (out < n && cur < n && (x[out] > 148 || x[out] < 108)) x[out++] = x[cur++];
  // The splices are made at peaks and the tail test above reads the sample
  // that is about to be overwritten, so the block usually stops at a peak:
  // its last 4 ms fade out instead.
  platform::audio_fade_out_u8(x, out, static_cast<size_t>(rate / 250));
  return out;
}

int wave_play_pcm(const uint8_t* samples, size_t length, int rate, int channels, int bits) {
  wave_state& s = st();
  // A rate read from a file may be any 32-bit number: the faster rate stays an int.
  if (s.flags.speed_up)
    rate = static_cast<int>(std::clamp(rate * 1.5, -2147483647.0, 2147483647.0));
  const bool mono_compress = s.flags.compress && channels == 1;
  const int device_bits = mono_compress && bits == 16 ? 8 : bits;
  const int result = wave_set_format(rate, device_bits, channels);
  if (result != 0) return result;
  size_t pos = 0;
  while (pos < length) {
    while (s.queued >= wave_buffer_count) {
      if (console::key_available()) {
        wave_stop();
        return 0;
      }
      console::pause_ms(10);
    }
    if (console::key_available()) {
      wave_stop();
      break;
    }
    const size_t n = whole_frames(std::min(length - pos, wave_block_bytes), channels, bits);
    if (mono_compress) {
      s.scratch.assign(samples + pos, samples + pos + n);
      const size_t m = wave_compress(s.scratch.data(), n, bits, rate);
      wave_queue_block(s.scratch.data(), m);
    } else {
      wave_queue_block(samples + pos, n);
    }
    pos += n;
  }
  return 0;
}

void wave_play_image(const uint8_t* image, size_t size) {
  platform::wav_layout layout;
  if (!platform::wav_parse(image, size, layout)) return;
  wave_play_pcm(image + layout.data_offset, layout.data_size, layout.format.rate,
                layout.format.channels, layout.format.bits);
}

int wave_play_file(const std::string& path) {
  wave_state& s = st();
  if (console::key_available()) return 0;
  std::FILE* f = platform::open_regular_file(path, platform::file_limit::sound);
  if (!f) return -1;
  int result = -1;
  uint8_t* buf = s.file_buffer.data();
  platform::wav_layout layout;
  if (platform::wav_read_file_header(f, layout)) {
    const int channels = layout.format.channels;
    const int rate = layout.format.rate;
    const int bits = layout.format.bits;
    size_t r = layout.data_size;
    result = 0;
    while (r > 0) {
      const size_t b =
          whole_frames((r > wave_block_bytes && r < 65790) ? 65278 : std::min(r, wave_block_bytes),
                       channels, bits);
      r -= b;
      const size_t got = std::fread(buf, 1, b, f);
      if (got == 0) {
        result = -1;
        break;
      }
      result = wave_play_pcm(buf, got, rate, channels, bits);
      if (result != 0 || console::key_available()) break;
    }
  }
  std::fclose(f);
  while (wave_is_playing()) wave_wait();
  return result;
}

int wave_cut_count() {
  return st().cuts;
}

int wave_queued() {
  return st().queued;
}

bool wave_device_open() {
  return st().device_open;
}

platform::audio_format wave_current_format() {
  return st().format;
}

void wave_set_open_hook(wave_open_fn fn) {
  st().open_fn = fn;
}

}  // namespace speech
